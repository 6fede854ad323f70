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
/// The full name: `prefix` and the attribute's text; nothing for an empty attribute.
void set_prefixed_name(vxstore_handle store, Id address, const char* prefix, Attribute attribute);

}  // namespace vxobj
