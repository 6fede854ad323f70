#pragma once

#include <cstdint>

#include "vxutil/name_value.h"

/// A protocol adapter that the transport layer knows, as the status reporter lists it.
struct vxxport_adapter_entry {
  const char* name;         ///< the PROTOCOL of its addresses, such as "tcp"; null ends the table
  const char* description;  ///< what the adapter is, for a version line
  const char* library;      ///< base name of the library that holds it, found as lib/libNAME.so
};

/// Every adapter, in the order of their numbers from 1, then a row whose name is null.
extern const vxxport_adapter_entry vxxport_adapter_table[];

/// How many rows of vxxport_adapter_table are adapters.
extern const std::uint16_t vxxport_adapter_count;

/// 0 when `node` is an ADDRESS that an adapter can call; otherwise 12533 (an element is missing or
/// unusable) or 12538 (no adapter has that PROTOCOL). Nothing is looked up on the network.
[[nodiscard]] int vxxport_address_node_handler(const vxutil::Binding& node);

/// 0 when `node` is a SERVICE_LIST with at least one child and every child is an ADDRESS that
/// vxxport_address_node_handler accepts; otherwise the number of the first child that fails, or
/// 12533 for an empty list or a node of another name.
[[nodiscard]] int vxxport_service_list_node_handler(const vxutil::Binding& node);
