#pragma once

// What the parts of the BER codec share among themselves.

#include <cstdint>

#include "vxlink/names/ber_codec.h"

[[nodiscard]] bool npl_is_known_universal_tag(std::uint16_t tag) noexcept;
/// Records why a descriptor cannot be used, and gives the number.
[[nodiscard]] int npl_refuse_element(npl_context& context, const npl_element& element,
                                     std::uint16_t own_type);

/// The descriptor that an operation works with: the caller's, or the universal one of the
/// operation's type when there is none, with the form set and the class cut to its bits.
/// `own_type` is the universal tag of an operation that has a type of its own, else 0. Inline,
/// since every element of every message comes this way.
[[nodiscard]] inline int npl_element_template(npl_context& context, npl_element* caller,
                                              std::uint16_t universal_tag, std::uint16_t form,
                                              std::uint16_t own_type, npl_element& element) {
  // Field by field: a caller has often just built its descriptor, and a copy of the whole record
  // would wait for those writes.
  if (caller != nullptr) {
    element.flags = static_cast<std::uint16_t>(caller->flags | npl_has_form);
    element.element_class = caller->element_class & npl_private;
    element.tag = caller->tag;
    caller->element_class = element.element_class;
    caller->form = form;
    caller->flags = element.flags;
  } else {
    element.flags = npl_has_class | npl_has_form | npl_has_tag;
    element.element_class = npl_universal;
    element.tag = universal_tag;
  }
  element.form = form;
  element.header_length = 0;
  element.content_length = 0;
  const bool described =
      (element.flags & (npl_has_class | npl_has_tag)) == (npl_has_class | npl_has_tag);
  if (described && element.tag <= npl::max_tag &&
      (element.element_class != npl_universal ||
       ((own_type == 0 || element.tag == own_type) && npl_is_known_universal_tag(element.tag)))) {
    return 0;
  }
  return npl_refuse_element(context, element, own_type);
}

/// Copies the fields that `to` flags from a header.
inline void npl_copy_element(const npl_element& from, npl_element* to) noexcept {
  if (to == nullptr) return;
  if ((to->flags & npl_has_class) != 0) to->element_class = from.element_class;
  if ((to->flags & npl_has_form) != 0) to->form = from.form;
  if ((to->flags & npl_has_tag) != 0) to->tag = from.tag;
  if ((to->flags & npl_has_header_length) != 0) to->header_length = from.header_length;
  if ((to->flags & npl_has_content_length) != 0) to->content_length = from.content_length;
}

/// Makes a buffer hold `need` octets; raises `no_memory` with the room when memory runs out.
/// Gives npl::error::longer_than_buffers when the need and the slack exceed 16 bits.
[[nodiscard]] int npl_ensure_buffer(npl_context& context, npl_buffer& buffer, std::uint32_t need,
                                    vxutil::ErrorCode no_memory);

/// Whether the owner traces at the level of the codec's dumps.
[[nodiscard]] bool npl_tracing(const npl_context& context) noexcept;
void npl_trace_header(npl_context& context, const npl_element& header,
                      std::span<const std::uint8_t> octets);
void npl_dump_node(npl_context& context, const npl_node& node, int depth);
