// The decoder: the header of an outermost element octet by octet from the read function, then its
// whole content in one read, from which every nested element is taken.
#include <algorithm>

#include "vxlink/names/ber_internal.h"
#include "vxutil/errors.h"

namespace error = npl::error;

namespace {

// A failure after which the decoder has lost its place in the octets.
[[gnu::cold]] int fail(npl_context& context, vxutil::ErrorCode code,
                       vxutil::Arguments arguments = {}) {
  context.state |= npl_context::failed;
  return npl_error(context, code, arguments);
}

int read_from_user(npl_context& context, std::uint8_t* buffer, std::uint32_t count) {
  if (count == 0) return 0;
  const int result = context.read(context.user, buffer, static_cast<std::uint16_t>(count));
  if (result != 0) context.state |= npl_context::failed;
  return result;
}

// The next octet of a header: from the content of the enclosing element, or from the user when
// this is the header of an outermost element.
int next_octet(npl_context& context, std::uint8_t& octet) {
  if (context.remaining > 0) {
    octet = context.content.data[context.position++];
    --context.remaining;
  } else if (context.decoder_depth > 0) {
    return fail(context, error::longer_than_parent);
  } else if (const int result = read_from_user(context, &octet, 1)) {
    return result;
  }
  context.next_octets[context.next_octet_count++] = octet;
  return 0;
}

int read_identifier(npl_context& context, npl_element& header) {
  std::uint8_t octet = 0;
  if (const int result = next_octet(context, octet)) return result;
  header.element_class = octet & npl_private;
  header.form = octet & npl_constructed;
  header.tag = octet & 0x1F;
  if (header.tag != 0x1F) return 0;
  if (const int result = next_octet(context, octet)) return result;
  header.tag = octet & 0x7F;
  if ((octet & 0x80) == 0) return 0;
  if (const int result = next_octet(context, octet)) return result;
  if ((octet & 0x80) != 0) return npl_error(context, error::tag_too_long);
  header.tag = static_cast<std::uint16_t>(header.tag << 7 | (octet & 0x7F));
  return 0;
}

int read_length(npl_context& context, npl_element& header) {
  std::uint8_t octet = 0;
  if (const int result = next_octet(context, octet)) return result;
  if (octet == 0x80) return fail(context, error::indefinite_length);
  if (octet == 0xFF) return fail(context, error::reserved_length_octet, {octet});
  if (octet < 0x80) {
    header.content_length = octet;
    return 0;
  }
  const int count = octet & 0x7F;
  if (count > 4) return fail(context, error::length_too_long, {octet});
  header.content_length = 0;
  for (int index = 0; index < count; ++index) {
    if (const int result = next_octet(context, octet)) return result;
    header.content_length = header.content_length << 8 | octet;
  }
  return 0;
}

// The header of most elements inside another: one identifier octet and a short length, taken
// straight from the content. False when the next header has another form.
bool read_short_header(npl_context& context, npl_element& header) {
  if (context.remaining < 2) return false;
  const std::uint8_t* at = context.content.data.data() + context.position;
  if ((at[0] & 0x1F) == 0x1F || at[1] >= 0x80) return false;
  header.element_class = at[0] & npl_private;
  header.form = at[0] & npl_constructed;
  header.tag = at[0] & 0x1F;
  header.content_length = at[1];
  context.next_octets[0] = at[0];
  context.next_octets[1] = at[1];
  context.next_octet_count = 2;
  context.position = static_cast<std::uint16_t>(context.position + 2);
  context.remaining = static_cast<std::uint16_t>(context.remaining - 2);
  return true;
}

int npl_read_header(npl_context& context) {
  npl_element& header = context.next;
  header.flags = npl_has_all;
  if (!read_short_header(context, header)) {
    context.next_octet_count = 0;
    if (const int result = read_identifier(context, header)) return result;
    if (const int result = read_length(context, header)) return result;
  }
  header.header_length = context.next_octet_count;

  // Checked before anything is allocated or read for the element: its length comes from outside.
  const std::uint64_t size = std::uint64_t{header.header_length} + header.content_length;
  if (context.decoder_depth > 0) {
    npl_element& parent = context.open[context.decoder_depth - 1];
    // The header's own octets have been taken from the parent already.
    if (size > parent.content_length || header.content_length > context.remaining) {
      return fail(context, error::longer_than_parent, {size});
    }
    parent.content_length -= static_cast<std::uint32_t>(size);
  } else if (header.content_length > npl::max_buffer - npl::buffer_slack) {
    return fail(context, error::longer_than_buffers, {header.content_length});
  }
  context.state |= npl_context::header_read;
  if (npl_tracing(context)) {
    npl_trace_header(context, header,
                     std::span(context.next_octets).first(context.next_octet_count));
  }
  return 0;
}

int ensure_header(npl_context& context) {
  if ((context.state & npl_context::header_read) != 0) return 0;
  return npl_read_header(context);
}

// Takes the next element, whose expected descriptor has been checked.
int take_element(npl_context& context, const npl_element& expected, vxutil::Bytes* content) {
  if (const int result = ensure_header(context)) return result;
  const npl_element& header = context.next;

  if (context.remaining == 0 && context.decoder_depth == 0) {
    if (const int ensured = npl_ensure_buffer(context, context.content, header.content_length,
                                              error::no_memory_for_content)) {
      context.state |= npl_context::failed;
      return ensured;
    }
    if (const int result =
            read_from_user(context, context.content.data.data(), header.content_length)) {
      return result;
    }
    context.remaining = static_cast<std::uint16_t>(header.content_length);
    context.position = 0;
  }

  if (header.form == npl_constructed) {
    if (context.decoder_depth == npl::max_depth) {
      return fail(context, error::nested_too_deeply, {npl::max_depth});
    }
    context.open[context.decoder_depth++] = header;
  } else {
    const auto length = static_cast<std::uint16_t>(header.content_length);
    if (content != nullptr) {
      *content = vxutil::Bytes(context.content.data).subspan(context.position, length);
    }
    context.position = static_cast<std::uint16_t>(context.position + length);
    context.remaining = static_cast<std::uint16_t>(context.remaining - length);
  }
  context.state &= ~npl_context::header_read;

  if (header.element_class != expected.element_class) {
    return npl_error(context, error::wrong_class, {expected.element_class, header.element_class});
  }
  if (header.tag != expected.tag) {
    return npl_error(context, error::wrong_tag, {expected.tag, header.tag});
  }
  if (header.form != expected.form) {
    return npl_error(context, error::wrong_form, {expected.form, header.form});
  }
  return 0;
}

// Takes a primitive element's content as it is.
int get_primitive(npl_context* context, npl_element* element, std::uint16_t universal_tag,
                  std::uint16_t own_type, vxutil::Bytes& content) {
  if (const int checked = npl_check_ctx(context)) return checked;
  npl_element expected;
  if (const int checked = npl_element_template(*context, element, universal_tag, npl_primitive,
                                               own_type, expected)) {
    return checked;
  }
  const int taken = take_element(*context, expected, &content);
  if (taken == 0) npl_copy_element(context->next, element);
  return taken;
}

}  // namespace

int npl_read_element(npl_context* context, npl_element* element, std::uint16_t universal_tag,
                     std::uint16_t form, vxutil::Bytes* content) {
  if (const int checked = npl_check_ctx(context)) return checked;
  npl_element expected;
  if (const int checked =
          npl_element_template(*context, element, universal_tag, form, 0, expected)) {
    return checked;
  }
  const int taken = take_element(*context, expected, content);
  if (taken == 0) npl_copy_element(context->next, element);
  return taken;
}

// The typed operations are flattened: every element of every message passes through one of them,
// and the steps beneath cost more as calls than as code.
[[gnu::flatten]] int npl_peek_element(npl_context* context, npl_element* element) {
  if (const int checked = npl_check_ctx(context)) return checked;
  if (const int result = ensure_header(*context)) return result;
  npl_copy_element(context->next, element);
  return 0;
}

[[gnu::flatten]] int npl_get_seq_begin(npl_context* context, npl_element* element) {
  return npl_read_element(context, element, npl_sequence, npl_constructed, nullptr);
}

[[gnu::flatten]] int npl_get_seq_end(npl_context* context) {
  if (const int checked = npl_check_ctx(context)) return checked;
  if (context->decoder_depth == 0) return npl_error(*context, error::no_open_sequence_to_leave);
  const std::uint32_t left = context->open[context->decoder_depth - 1].content_length;
  if (left != 0) return npl_error(*context, error::sequence_not_used_up, {left});
  --context->decoder_depth;
  return 0;
}

[[gnu::flatten]] int npl_get_null(npl_context* context, npl_element* element) {
  vxutil::Bytes content;
  if (const int taken = get_primitive(context, element, npl_null, npl_null, content)) return taken;
  if (!content.empty()) return npl_error(*context, error::null_with_content, {content.size()});
  return 0;
}

namespace {

// The content of an INTEGER of at most `longest` octets.
int get_integer(npl_context* context, npl_element* element, std::size_t longest,
                vxutil::Bytes& content) {
  if (const int taken = get_primitive(context, element, npl_integer, npl_integer, content)) {
    return taken;
  }
  if (content.size() > longest) {
    return npl_error(*context, error::integer_too_long, {content.size()});
  }
  return 0;
}

}  // namespace

[[gnu::flatten]] int npl_get_int(npl_context* context, npl_element* element, std::int32_t& value) {
  value = 0;
  vxutil::Bytes content;
  if (const int taken = get_integer(context, element, 4, content)) return taken;
  if (content.empty()) return 0;
  // Sign and magnitude: the top bit is the sign, the rest the magnitude.
  std::uint32_t magnitude = content[0] & 0x7FU;
  for (const std::uint8_t octet : content.subspan(1)) magnitude = magnitude << 8 | octet;
  const auto signed_magnitude = static_cast<std::int32_t>(magnitude);
  value = (content[0] & 0x80) != 0 ? -signed_magnitude : signed_magnitude;
  return 0;
}

[[gnu::flatten]] int npl_get_uint(npl_context* context, npl_element* element,
                                  std::uint32_t& value) {
  value = 0;
  vxutil::Bytes content;
  if (const int taken = get_integer(context, element, 5, content)) return taken;
  // A fifth octet only makes room for a top bit that is set.
  if (content.size() == 5 && content[0] != 0) {
    return npl_error(*context, error::integer_too_long, {content.size()});
  }
  for (const std::uint8_t octet : content) value = value << 8 | octet;
  return 0;
}

namespace {

int get_string(npl_context* context, npl_element* element, std::uint16_t universal_tag,
               std::string& out) {
  vxutil::Bytes content;
  if (const int taken = get_primitive(context, element, universal_tag, 0, content)) return taken;
  try {
    out.assign(vxutil::as_text(content));
  } catch (const std::bad_alloc&) {
    vxutil_err_raise(*context->owner, error::no_memory_for_caller_buffer, {content.size()});
  }
  return 0;
}

}  // namespace

[[gnu::flatten]] int npl_get_octets(npl_context* context, npl_element* element,
                                    std::string& octets) {
  return get_string(context, element, npl_octet_string, octets);
}

[[gnu::flatten]] int npl_get_ia5(npl_context* context, npl_element* element, std::string& text) {
  return get_string(context, element, npl_ia5_string, text);
}
