#pragma once

#include <string>
#include <vector>

#include "vxbas35w/vxbas35w.h"
#include "vxobj/classes/pattern.h"

// The rules that the protocol address classes share, each over the addresses of its own class.
namespace vxobj {

/// 1075, 1076 and 1077, which the base class checks, derives and lists.
[[nodiscard]] bool is_base_attribute(Attribute attribute);

[[nodiscard]] std::vector<Id> addresses_on_node(vxstore_handle store, Class class_id, Id node);
/// Whether all addresses of the node that have the attribute have the same text in it.
[[nodiscard]] bool is_node_wide(vxstore_handle store, Class class_id, Id node, Attribute attribute);
[[nodiscard]] bool used_elsewhere_on_node(vxstore_handle store, Class class_id, Id address, Id node,
                                          Attribute attribute);
[[nodiscard]] bool used_twice_in_store(vxstore_handle store, Class class_id, Id address,
                                       Attribute attribute);
/// Writes the address's value into every address of the class on the node.
void propagate(vxstore_handle store, Class class_id, Id address, Id node, Attribute attribute);
/// One more than the largest number that follows `base` and a separator in `values`; 1 for none.
[[nodiscard]] std::int32_t next_number(const std::vector<std::string>& values,
                                       const std::string& base);
/// vxobjaddn: the default host name of the related object's node; 1 when it stored one.
std::int16_t vxobjaddn(vxstore_handle store, Id related, Id address, Attribute attribute,
                       bool full_name, std::size_t longest);
/// A name for an address of the related service's node: the node's simple name, "_", the kind of
/// service (INT, LSNR or SRV) and one more than the largest number that the class's addresses on
/// that node use, as "%s_%ld". False, and nothing stored, when the node has no name.
bool store_service_address_name(const Derivation& d, Class class_id, Attribute attribute);

/// The full name: `prefix` and the attribute's text; nothing for an empty attribute.
void set_prefixed_name(vxstore_handle store, Id address, const char* prefix, Attribute attribute);

/// What makes one protocol class: its own rules and defaults, and its full name.
struct Protocol {
  Class class_id;
  std::span<const Check> rules;
  std::span<const Default> defaults;
  void (*name)(vxstore_handle store, Id address);
  /// Whether a validation rebuilds the full name; null: after every check but a failed whole one.
  bool (*renames)(const Validation& v, std::int16_t answer) = nullptr;
  /// The answer of a whole check that passed, for a class that answers with one attribute's check.
  std::int16_t (*whole_answer)(const Validation& v) = nullptr;
};

/// The slots v, d and l of a protocol class: the base attributes go to the base class.
std::int16_t validate_address(const Protocol& protocol, const Validation& v,
                              std::int16_t* at_fault);
std::int16_t derive_address(const Protocol& protocol, const Derivation& d);
std::int16_t list_address(const Listing& out, void* host, vxstore_handle store, Id object,
                          Attribute attribute, std::uint16_t flags);

}  // namespace vxobj

// Defines the slots v, d, l and s of a protocol class from its description.
#define VXOBJ_PROTOCOL_SLOTS(module, protocol)                                                     \
  std::int16_t module##v(void* host, vxstore_handle store, int32_t object, int32_t related,        \
                         int16_t attribute, int16_t* at_fault, uint16_t flags) {                   \
    return validate_address(protocol, {host, store, object, related, attribute, flags}, at_fault); \
  }                                                                                                \
  std::int16_t module##d(void* host, vxstore_handle store, int32_t object, int32_t related,        \
                         int16_t attribute, uint16_t flags) {                                      \
    return derive_address(protocol, {host, store, object, related, attribute, flags});             \
  }                                                                                                \
  std::int16_t module##l(void* host, vxstore_handle store, int32_t object, int16_t attribute,      \
                         char*** names, int32_t** ids, uint16_t* count, uint16_t flags) {          \
    return list_address({names, ids, count}, host, store, object, attribute, flags);               \
  }                                                                                                \
  void module##s(void*, vxstore_handle store, int32_t object, int16_t operation) {                 \
    apply_current(store, (protocol).class_id, object, operation);                                  \
  }
