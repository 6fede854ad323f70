#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vxobj/access.h"

// What the class methods share: the common slot methods, default names and values, unique
// numbers, zone renames, the filters of listings and the profile of a node.
namespace vxobj {

/// The longest full name, as its buffer of 202 bytes allowed.
inline constexpr std::size_t longest_full_name = 201;

/// The text without its trailing blanks; its first character stays.
[[nodiscard]] std::string without_trailing_blanks(std::string_view text);

/// An attribute and the value that it takes by default.
struct NumberDefault {
  Attribute attribute;
  std::int32_t value;
};

/// vxobjcdefname: stores "<Unnamed Class id>" as the simple name and, below a zone with a parent,
/// the full name made from it.
void vxobjcdefname(vxstore_handle store, Id object);
/// vxobjcc4space: trims and stores a text; whether a blank is left inside.
bool vxobjcc4space(vxstore_handle store, Id object, Attribute attribute, std::string_view text);
/// vxobjcucs: a reference from the current object of `referenced`, or the only instance; 1 when
/// it stored one.
std::int16_t vxobjcucs(vxstore_handle store, Id object, Attribute attribute, Class referenced);
/// vxobjcuis, vxobjcubs: the default of a table; 1 when the attribute is in it.
std::int16_t vxobjcuis(vxstore_handle store, Id object, Attribute attribute,
                       std::span<const NumberDefault> table);
std::int16_t vxobjcubs(vxstore_handle store, Id object, Attribute attribute,
                       std::span<const NumberDefault> table);
/// vxobjcudsi: one more than the largest unique number of the numbered services.
[[nodiscard]] std::uint16_t vxobjcudsi(vxstore_handle store);
/// vxobjcuvsi: 403 when another numbered service has the object's unique number.
[[nodiscard]] std::int16_t vxobjcuvsi(vxstore_handle store, std::int32_t number);
/// vxobjcuva: validates each object of a list whole, with `object` as the related object; the
/// first failure, and its index in `at`.
std::int16_t vxobjcuva(void* host, vxstore_handle store, Id object, Attribute list,
                       std::int16_t* at, std::uint16_t flags);
/// vxobjcuzc_ChangeZoneName: the reaction of an object named in a zone to a change of it.
std::int16_t vxobjcuzc_ChangeZoneName(vxstore_handle store, Id object, Id changed,
                                      Class changed_class, std::uint16_t change,
                                      std::uint16_t options);
/// vxobjcuKill_Net_Addresses: removes the service's addresses.
std::int16_t vxobjcuKill_Net_Addresses(void* host, vxstore_handle store, Id object);
/// vxobjcuRemove_from_list: drops every entry `id` of a list.
void vxobjcuRemove_from_list(vxstore_handle store, Id object, Attribute list, Id id);
/// vxobjcuLoc_Profile_Create: makes the profile of a node; the none id when it cannot.
Id vxobjcuLoc_Profile_Create(void* host, vxstore_handle store, Id node);
/// vxobjcuName_Zone_Check: -2 when the zone part of the full name is not the zone's full name.
[[nodiscard]] std::int16_t vxobjcuName_Zone_Check(vxstore_handle store, Id object, Id zone);

/// The filters of listings.
[[nodiscard]] bool has_parent_zone(vxstore_handle store, Id zone);         // vxobjcuZone_Filter
[[nodiscard]] bool is_local_zone(vxstore_handle store, Id zone);           // vxobjcu2Zone_Filter
[[nodiscard]] bool is_in_local_zone(vxstore_handle store, Id node);        // vxobjcuNode
[[nodiscard]] bool is_on_node(vxstore_handle store, Id address, Id node);  // vxobjcSame_Node

/// A name made from a format and its arguments, cut to fit a buffer of `size` bytes.
[[nodiscard]] std::string printed(std::size_t size, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

/// The common kill and the service kill, slot k.
std::int16_t vxobjcnuk(void* host, vxstore_handle store, int32_t object);
std::int16_t vxobjcsrk(void* host, vxstore_handle store, int32_t object);

}  // namespace vxobj
