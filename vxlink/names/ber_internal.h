#pragma once

// What the parts of the BER codec share among themselves.

#include <cstdint>

#include "vxlink/names/ber_codec.h"

/// The descriptor that an operation works with: the caller's, or the universal one of the
/// operation's type when there is none, with the form set, checked as npl_check_element does.
/// `own_type` is the universal tag of an operation that has a type of its own, else 0.
[[nodiscard]] int npl_element_template(npl_context& context, npl_element* caller,
                                       std::uint16_t universal_tag, std::uint16_t form,
                                       std::uint16_t own_type, npl_element& element);

/// Copies the fields that `to` flags from a header.
void npl_copy_element(const npl_element& from, npl_element* to) noexcept;

/// Makes a buffer hold `need` octets; raises `no_memory` with the room when memory runs out.
/// Gives npl::error::longer_than_buffers when the need and the slack exceed 16 bits.
[[nodiscard]] int npl_ensure_buffer(npl_context& context, npl_buffer& buffer, std::uint32_t need,
                                    vxutil::ErrorCode no_memory);

/// Whether the owner traces at the level of the codec's dumps.
[[nodiscard]] bool npl_tracing(const npl_context& context) noexcept;
void npl_trace_header(npl_context& context, const npl_element& header,
                      std::span<const std::uint8_t> octets);
void npl_dump_node(npl_context& context, const npl_node& node, int depth);
