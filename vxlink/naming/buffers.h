#pragma once

#include <cstdint>
#include <string_view>

#include "vxutil/name_value.h"
#include "vxutil/vxutil.h"

namespace nnf {

/// The most answers that an answer list, and blocks that a message memory, can hold: their counts
/// are 16 bits wide.
inline constexpr std::uint16_t most_answers = 0xFFFF;
inline constexpr std::uint16_t most_blocks = 0xFFFF;

/// The record types of a name-to-address lookup, in the order asked for.
inline constexpr const char* address_types[] = {"A.SMD", "V1ADDR.NPD.OMD"};
inline constexpr std::uint16_t address_type_count = 2;

/// A caller's text and its length, where a length of 0 means one that ends with its NUL.
[[nodiscard]] std::string_view text_of(const char* text, std::uint16_t length);

/// Whether two texts are the same, case aside.
[[nodiscard]] bool same_name(std::string_view left, std::string_view right);

/// Copies a text and a NUL into a caller's buffer; 404, recorded, when it does not fit, and the
/// buffer is left as it was.
int copy_to_buffer(vxutil_global_context& context, char* buffer, std::uint16_t size,
                   std::string_view text);

/// Whether an address tree is of the first version, whose descriptor is its V1CONNECT value.
[[nodiscard]] bool is_version_one(const vxutil_nv_binding& tree);

/// The text of an ADDR answer as the caller is given it: the V1CONNECT value of a version-1 address
/// without its quotes, otherwise the text itself. Nothing, with 406 recorded for `name`, when the
/// text is malformed. The trace lines begin with `prefix`.
[[nodiscard]] bool translate_address(vxutil_global_context& context, std::string_view text,
                                     std::string_view name, const char* function,
                                     const char* prefix, std::string& address);

}  // namespace nnf
