#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The schema of the network model: its classes, its attributes, the lists that the store keeps in
// step with a reference, and the objects that every model starts with. schema.cpp holds the
// tables; docs/vxstore.md shows them as one table for people.
namespace vxstore {

struct ClassInfo {
  std::int16_t id;
  std::string_view name;     ///< what _NMOCIN looks up
  std::string_view display;  ///< what _NMOCDNI gives, and what default names are made of
  std::int16_t super;        ///< the direct superclass, -1 for none
};

/// How an attribute without a value reads. References read as no object and lists as empty, so
/// that the class library can tell "not set" from "cannot be read" only where it matters.
enum class Unset { not_set, none_id, empty_list };

struct AttributeInfo {
  std::int16_t id;
  std::uint16_t type;      ///< a VXSTORE_ type, 0 for a value of any type
  std::int16_t refers_to;  ///< the class of what a reference or list names, 0 for none
};

/// Two attributes that show one relation from both ends: writing `attribute` of X keeps X in
/// `mirror` of every object that it names, and the other way round. A mirror that is `derived` is
/// never stored; it is read from the references themselves.
struct Relation {
  std::int16_t attribute;
  bool attribute_is_list;
  std::int16_t mirror;
  bool mirror_is_list;
  bool derived;
};

/// A record of the class list: the classes whose changes its objects react to.
struct DependencyInfo {
  std::int16_t class_id;
  std::int16_t on[6];
  std::int16_t count;
};

/// An attribute value of a predefined object.
struct PredefinedValue {
  std::int16_t attribute;
  std::uint16_t type;
  std::int32_t number;
  std::string_view text;
};

struct PredefinedObject {
  std::int32_t id;
  std::int16_t class_id;
  std::string_view full_name;
  std::string_view simple_name;  ///< empty: none
  PredefinedValue extra[7];      ///< type 0 ends them
};

[[nodiscard]] std::span<const ClassInfo> classes();
[[nodiscard]] std::span<const AttributeInfo> attributes();
[[nodiscard]] std::span<const Relation> relations();
[[nodiscard]] std::span<const DependencyInfo> dependencies();
[[nodiscard]] std::span<const PredefinedObject> predefined_objects();

[[nodiscard]] const ClassInfo* find_class(std::int16_t id);
[[nodiscard]] Unset unset_reading(std::uint16_t type);

}  // namespace vxstore
