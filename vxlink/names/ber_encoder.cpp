// The encoder: a tree of the outermost element, whose lengths are summed as its elements close,
// written in one pass when it is complete.
#include <algorithm>
#include <cstring>

#include "vxlink/names/ber_internal.h"
#include "vxutil/errors.h"

namespace error = npl::error;

namespace {

constexpr std::uint16_t child_list_step = 5;

// Out of the way of the common case, which finds room.
[[gnu::noinline]] void grow_child_list(npl_context& context, npl_node& parent) {
  const bool first = parent.child_room == 0;
  const std::size_t room = parent.child_room + child_list_step;
  try {
    parent.children.resize(room);
  } catch (const std::bad_alloc&) {
    vxutil_err_raise(*context.owner,
                     first ? error::no_memory_for_child_list : error::no_memory_to_grow_child_list,
                     {room * sizeof(npl_node)});
  }
  parent.child_room = static_cast<std::uint16_t>(room);
}

// The record for the next element: the root, or the next child of the open constructed element.
npl_node& next_node(npl_context& context) {
  npl_node* parent = context.current_constructed;
  if (parent == nullptr) return context.root;
  if (parent->child_count == parent->child_room) grow_child_list(context, *parent);
  return parent->children[parent->child_count++];
}

void npl_encode_header(npl_node& node) {
  const npl_element& header = node.header;
  std::uint8_t* out = node.encoded.data();
  const auto identifier = static_cast<std::uint8_t>(header.element_class | header.form);
  if (header.tag < 31) {
    *out++ = static_cast<std::uint8_t>(identifier | header.tag);
  } else {
    *out++ = static_cast<std::uint8_t>(identifier | 31);
    if (header.tag > 127) *out++ = static_cast<std::uint8_t>(header.tag >> 7 | 0x80);
    *out++ = static_cast<std::uint8_t>(header.tag & 0x7F);
  }
  const std::uint32_t length = header.content_length;
  if (length <= 127) {
    *out++ = static_cast<std::uint8_t>(length);
  } else {
    int octets = 1;
    while (octets < 4 && length >> (8 * octets) != 0) ++octets;
    *out++ = static_cast<std::uint8_t>(0x80 | octets);
    for (int shift = 8 * (octets - 1); shift >= 0; shift -= 8) {
      *out++ = static_cast<std::uint8_t>(length >> shift);
    }
  }
  node.encoded_length = static_cast<std::uint8_t>(out - node.encoded.data());
  node.header.header_length = node.encoded_length;
}

// Puts the encoding of a node, depth first, at `out`; gives where it ends.
// Small parts are copied whole, in one move each: the output has room for that beyond its end.
std::uint8_t* npl_emit_node(const npl_node& node, std::uint8_t* out) {
  std::memcpy(out, node.encoded.data(), node.encoded.size());
  out += node.encoded_length;
  switch (node.kind) {
    case npl_node::buffered: return std::copy_n(node.content.data.data(), node.content.length, out);
    case npl_node::inline_octets:
      std::memcpy(out, node.octets.data(), node.octets.size());
      return out + node.header.content_length;
    case npl_node::constructed:
      for (std::uint16_t index = 0; index < node.child_count; ++index) {
        out = npl_emit_node(node.children[index], out);
      }
      return out;
    case npl_node::none: break;
  }
  return out;
}

// Writes the outermost element, in pieces of what a 16-bit count can say.
int write_root(npl_context& context) {
  const std::uint64_t size =
      std::uint64_t{context.root.encoded_length} + context.root.header.content_length;
  try {
    context.output.resize(size + npl_node::max_header);
  } catch (const std::bad_alloc&) {
    vxutil_err_raise(*context.owner, error::no_memory_for_content, {size});
  }
  npl_emit_node(context.root, context.output.data());
  const std::uint8_t* next = context.output.data();
  for (std::size_t left = size; left > 0;) {
    const auto count = static_cast<std::uint16_t>(std::min<std::size_t>(left, npl::max_buffer));
    if (const int result = context.write(context.user, next, count)) {
      context.state |= npl_context::failed;
      return result;
    }
    next += count;
    left -= count;
  }
  return 0;
}

// Begins an element of a checked descriptor.
int begin_element(npl_context& context, const npl_element& header, std::uint32_t content_length,
                  std::span<std::uint8_t>* content) {
  const std::uint16_t form = header.form;
  if (form == npl_primitive && content_length > npl::max_buffer) {
    return npl_error(context, error::longer_than_buffers, {content_length});
  }
  if (form == npl_constructed && context.encoder_depth >= npl::max_depth) {
    return npl_error(context, error::nested_too_deeply, {npl::max_depth});
  }
  npl_node& node = next_node(context);
  node.parent = context.current_constructed;
  context.current = &node;
  std::span<std::uint8_t> area;
  if (form == npl_constructed) {
    node.kind = npl_node::constructed;
    node.child_count = 0;
    ++context.encoder_depth;
    context.current_constructed = &node;
    content_length = 0;
  } else if (content_length <= node.octets.size()) {
    node.kind = npl_node::inline_octets;
    area = std::span(node.octets).first(content_length);
  } else {
    node.kind = npl_node::buffered;
    if (const int ensured = npl_ensure_buffer(context, node.content, content_length,
                                              error::no_memory_for_content)) {
      return ensured;
    }
    node.content.length = static_cast<std::uint16_t>(content_length);
    area = std::span(node.content.data).first(content_length);
  }
  node.header = {.flags = npl_has_all,
                 .element_class = header.element_class,
                 .form = form,
                 .tag = header.tag,
                 .content_length = content_length};
  if (content != nullptr) *content = area;
  return 0;
}

// Ends the element that has just been closed: writes it when it is the outermost one, else adds
// its length to the element that holds it.
int close_node(npl_context& context, npl_node& closed, npl_element* element) {
  npl_encode_header(closed);
  if (closed.kind != npl_node::constructed) context.current = context.current_constructed;
  if (context.encoder_depth == 0) {
    if (npl_tracing(context)) npl_dump_node(context, context.root, 0);
    context.current = nullptr;
    // What no reader would take is not sent: the far end would refuse it, and nothing was sent yet.
    if (closed.header.content_length > npl::max_buffer - npl::buffer_slack) {
      return npl_error(context, error::longer_than_buffers, {closed.header.content_length});
    }
    return write_root(context);
  }
  context.current_constructed->header.content_length +=
      closed.header.header_length + closed.header.content_length;
  npl_copy_element(closed.header, element);
  return 0;
}

int close_constructed(npl_context& context, npl_element* element) {
  npl_node* closed = context.current_constructed;
  if (closed == nullptr) return npl_error(context, error::no_open_sequence_to_end);
  --context.encoder_depth;
  context.current = context.encoder_depth == 0 ? &context.root : closed->parent;
  context.current_constructed = closed->parent;
  return close_node(context, *closed, element);
}

// Writes one primitive element of the given content.
int put_primitive(npl_context* context, npl_element* element, std::uint16_t universal_tag,
                  std::uint16_t own_type, vxutil::Bytes octets) {
  if (const int checked = npl_check_ctx(context)) return checked;
  if (octets.size() > npl::max_buffer) {
    return npl_error(*context, error::longer_than_buffers, {octets.size()});
  }
  npl_element template_element;
  if (const int checked = npl_element_template(*context, element, universal_tag, npl_primitive,
                                               own_type, template_element)) {
    return checked;
  }
  std::span<std::uint8_t> area;
  if (const int begun = begin_element(*context, template_element,
                                      static_cast<std::uint32_t>(octets.size()), &area)) {
    return begun;
  }
  if (area.size() <= 4) {
    // Most contents are a few octets of an integer: spelled out, as a call to copy them costs more.
    switch (area.size()) {
      case 4: area[3] = octets[3]; [[fallthrough]];
      case 3: area[2] = octets[2]; [[fallthrough]];
      case 2: area[1] = octets[1]; [[fallthrough]];
      case 1: area[0] = octets[0]; [[fallthrough]];
      default: break;
    }
  } else {
    std::ranges::copy(octets, area.begin());
  }
  return close_node(*context, *context->current, context->encoder_depth > 0 ? element : nullptr);
}

}  // namespace

int npl_write_element(npl_context* context, npl_element* element, std::uint16_t universal_tag,
                      std::uint16_t form, std::uint32_t content_length,
                      std::span<std::uint8_t>* content) {
  if (const int checked = npl_check_ctx(context)) return checked;
  npl_element header;
  if (const int checked = npl_element_template(*context, element, universal_tag, form, 0, header)) {
    return checked;
  }
  return begin_element(*context, header, content_length, content);
}

int npl_close_element(npl_context* context, npl_element* element) {
  if (const int checked = npl_check_ctx(context)) return checked;
  if (element != nullptr && element->form == npl_constructed) {
    return close_constructed(*context, element);
  }
  if (context->current == nullptr) return npl_error(*context, error::no_open_sequence_to_end);
  return close_node(*context, *context->current, element);
}

// The typed operations are flattened: every element of every message passes through one of them,
// and the steps beneath cost more as calls than as code.
[[gnu::flatten]] int npl_put_seq_begin(npl_context* context, npl_element* element) {
  if (const int checked = npl_check_ctx(context)) return checked;
  npl_element header;
  if (const int checked =
          npl_element_template(*context, element, npl_sequence, npl_constructed, 0, header)) {
    return checked;
  }
  return begin_element(*context, header, 0, nullptr);
}

[[gnu::flatten]] int npl_put_seq_end(npl_context* context, npl_element* element) {
  if (const int checked = npl_check_ctx(context)) return checked;
  if (context->encoder_depth == 0) return npl_error(*context, error::no_open_sequence_to_end);
  return close_constructed(*context, context->encoder_depth > 1 ? element : nullptr);
}

[[gnu::flatten]] int npl_put_null(npl_context* context, npl_element* element) {
  return put_primitive(context, element, npl_null, npl_null, {});
}

[[gnu::flatten]] int npl_put_int(npl_context* context, npl_element* element, std::int32_t value) {
  if (const int checked = npl_check_ctx(context)) return checked;
  // Sign and magnitude, not two's complement: names servers read it this way. The most negative
  // value has a magnitude that needs the sign bit, so it has no such form.
  if (value == INT32_MIN) return npl_error(*context, error::integer_out_of_range, {value});
  const std::uint32_t magnitude = value < 0 ? static_cast<std::uint32_t>(-value) : value;
  std::size_t count = 1;
  while (count < 4 && magnitude >= std::uint32_t{1} << (8 * count - 1)) ++count;
  std::array<std::uint8_t, 4> octets{};
  for (std::size_t index = 0; index < count; ++index) {
    octets[index] = static_cast<std::uint8_t>(magnitude >> (8 * (count - 1 - index)));
  }
  if (value < 0) octets[0] |= 0x80;
  return put_primitive(context, element, npl_integer, npl_integer, std::span(octets).first(count));
}

[[gnu::flatten]] int npl_put_uint(npl_context* context, npl_element* element, std::uint32_t value) {
  std::array<std::uint8_t, 5> octets{};
  std::size_t count = 5;
  if ((value & 0x80000000U) == 0) {
    count = 1;
    while (count < 4 && value >= std::uint32_t{1} << (8 * count - 1)) ++count;
  }
  for (std::size_t index = 0; index < count && index < 4; ++index) {
    octets[count - 1 - index] = static_cast<std::uint8_t>(value >> (8 * index));
  }
  return put_primitive(context, element, npl_integer, npl_integer, std::span(octets).first(count));
}

[[gnu::flatten]] int npl_put_octets(npl_context* context, npl_element* element,
                                    vxutil::Bytes octets) {
  return put_primitive(context, element, npl_octet_string, 0, octets);
}

[[gnu::flatten]] int npl_put_ia5(npl_context* context, npl_element* element,
                                 std::string_view text) {
  return put_primitive(context, element, npl_ia5_string, 0, vxutil::as_bytes(text));
}
