#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vxobj/ids.h"
#include "vxobj/vxobj.h"

// How the classes read and write the store. Every call goes through the store's interface; these
// helpers only own the records that it hands out.
namespace vxobj {

using Id = std::int32_t;
inline constexpr Id none = vxstore_none_id;

/// What a read gave: the store's status and, when that is 0, the value.
template <class T>
struct Read {
  std::int16_t status = 0;
  T value{};

  explicit operator bool() const { return status == 0; }
};

[[nodiscard]] Read<Id> get_id(vxstore_handle store, Id object, Attribute attribute);
/// A text; a text without characters reads as "".
[[nodiscard]] Read<std::string> get_text(vxstore_handle store, Id object, Attribute attribute);
/// An integer, boolean or enumeration.
[[nodiscard]] Read<std::int32_t> get_number(vxstore_handle store, Id object, Attribute attribute);
[[nodiscard]] Read<std::vector<Id>> get_ids(vxstore_handle store, Id object, Attribute attribute);

/// The id, or the none id when it cannot be read.
[[nodiscard]] Id id_or_none(vxstore_handle store, Id object, Attribute attribute);
/// The list, or an empty one when it cannot be read.
[[nodiscard]] std::vector<Id> ids_or_empty(vxstore_handle store, Id object, Attribute attribute);
/// Whether the attribute can be read and is filled (_VXOBJCUFN).
[[nodiscard]] bool is_filled(vxstore_handle store, Id object, Attribute attribute);
/// Whether a boolean is set and true.
[[nodiscard]] bool is_on(vxstore_handle store, Id object, Attribute attribute);

std::int16_t set_id(vxstore_handle store, Id object, Attribute attribute, Id id);
std::int16_t set_text(vxstore_handle store, Id object, Attribute attribute, std::string_view text);
std::int16_t set_number(vxstore_handle store, Id object, Attribute attribute, std::int32_t number);
std::int16_t set_boolean(vxstore_handle store, Id object, Attribute attribute, bool on);
std::int16_t set_ids(vxstore_handle store, Id object, Attribute attribute,
                     const std::vector<Id>& ids);

[[nodiscard]] Class class_of(vxstore_handle store, Id object);
/// Whether `class_id` is `ancestor` or one of its subclasses.
[[nodiscard]] bool is_a(vxstore_handle store, Class class_id, Class ancestor);
[[nodiscard]] bool object_is_a(vxstore_handle store, Id object, Class ancestor);

/// A listing that holds more instances than the store's 16-bit count can tell. It is a kind of
/// running out of memory, so that every method that answers for that answers for this too;
/// validation answers it with VXSTORE_TOO_LONG, never as if the class had no instances.
struct TooManyInstances : std::bad_alloc {
  [[nodiscard]] const char* what() const noexcept override { return "too many instances"; }
};

/// The instances of a class and its subclasses. Throws TooManyInstances.
[[nodiscard]] std::vector<Id> instances(vxstore_handle store, Class class_id);
/// Those that `keep` accepts.
[[nodiscard]] std::vector<Id> instances_where(vxstore_handle store, Class class_id,
                                              const std::function<bool(Id)>& keep);
/// The instance with that full name, or the none id.
[[nodiscard]] Id named(vxstore_handle store, Class class_id, const std::string& full_name);

/// The out arguments of slot l.
struct Listing {
  char*** names;
  std::int32_t** ids;
  std::uint16_t* count;
};

/// Fills a listing with the instances that `keep` accepts (all of them without it), sorted by
/// name when bit 0 of `flags` is set. Answers 0, as slot l does.
std::int16_t list_where(vxstore_handle store, Class class_id, const Listing& out,
                        std::uint16_t flags, const std::function<bool(Id)>& keep = {});
/// An empty listing.
std::int16_t list_nothing(const Listing& out);

/// The row of the class table that serves a class.
[[nodiscard]] const vxobj_class_entry& methods_of(Class class_id);
[[nodiscard]] inline const vxobj_class_entry& methods_of_object(vxstore_handle store, Id object) {
  return methods_of(class_of(store, object));
}

/// A status of the store, except that running out of memory becomes std::bad_alloc.
std::int16_t checked(std::int16_t status);

/// Whether `list` holds `id`.
[[nodiscard]] bool holds(const std::vector<Id>& list, Id id);

}  // namespace vxobj
