#pragma once

// The record types of name-server records, and how queries and records refer to them.

#include <cstdint>
#include <string_view>

#include "vxlink/names/values.h"

/// Codes of record types that the names client knows by number.
enum : std::uint8_t {
  nncp_any_type = 0,  ///< a query for it accepts every record
  nncp_a_type = 1,
  nncp_cname_type = 2,
  nncp_meta_type = 3,
  nncp_ns_type = 4,
  nncp_related_type = 6,
  nncp_named_type = 7,  ///< the reference carries the type's name
};

/// A record type: its code, and its name when the code is nncp_named_type.
struct nncp_type_ref {
  std::uint8_t code = nncp_any_type;
  nng_counted_name name;
};

/// The code of a type's name: the number of a known type, else nncp_named_type.
[[nodiscard]] std::uint8_t nncp_type_code(std::string_view name);

/// Fills `reference` from a type's name; an empty name is the any-type. False, with the reference
/// as it was, when the name is no valid domain name.
[[nodiscard]] bool nncp_parse_type(vxutil_global_context& context, std::string_view name,
                                   nncp_type_ref& reference);

/// The text of a type, as traces and answers show it.
[[nodiscard]] const char* nncp_type_name(const nncp_type_ref& reference);
