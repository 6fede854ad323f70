#pragma once

// The tags of the elements of name-server messages, for the writer and the reader.

#include <cstdint>

#include "vxlink/names/ber_codec.h"
#include "vxlink/names/messages.h"

[[nodiscard]] constexpr npl_element nngt_application(std::uint16_t tag) {
  return npl_tagged(npl_application, tag);
}
[[nodiscard]] constexpr npl_element nngt_context(std::uint16_t tag) {
  return npl_tagged(npl_context_specific, tag);
}

/// [APPLICATION n] of a Name, a Record and a time to live; values are tagged with their data type.
inline constexpr std::uint16_t nngt_name_tag = 7;
inline constexpr std::uint16_t nngt_record_tag = 120;
inline constexpr std::uint16_t nngt_ttl_tag = 121;

/// Whether a message keeps the rules of the protocol: of return codes and sections for requests
/// and responses, of the types that a query asks for, and of what an update may replace.
[[nodiscard]] bool nngt_follows_rules(const nngt_msg& message);
