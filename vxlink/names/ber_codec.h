#pragma once

// The BER codec of the names client: ASN.1 elements in the definite-length form, read and written
// through three functions of its user. It knows nothing of streams.
//
// Beyond or apart from X.690: tags up to 16383; lengths of at most 4 length octets; at most 10
// constructed elements open at once; contents held in 16-bit buffers; signed INTEGERs in sign and
// magnitude. Every operation but npl_create gives 0 or an error of facility NPL; a failure of
// memory is raised to the innermost protected region of the owner.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vxutil/bytes.h"
#include "vxutil/format.h"
#include "vxutil/memory.h"
#include "vxutil/result.h"
#include "vxutil/vxutil.h"

namespace npl {

inline constexpr int facility = 6;

namespace error {
using vxutil::ErrorCode;
inline constexpr ErrorCode no_message_file{facility, 100};
inline constexpr ErrorCode no_context{facility, 101};
inline constexpr ErrorCode missing_function{facility, 102};
inline constexpr ErrorCode in_error_state{facility, 103};
inline constexpr ErrorCode nested_too_deeply{facility, 301};
inline constexpr ErrorCode tag_too_large{facility, 302};
inline constexpr ErrorCode no_class{facility, 303};
inline constexpr ErrorCode no_tag{facility, 304};
inline constexpr ErrorCode unsupported_universal_tag{facility, 305};
inline constexpr ErrorCode no_open_sequence_to_end{facility, 307};
inline constexpr ErrorCode wrong_class{facility, 308};
inline constexpr ErrorCode wrong_tag{facility, 309};
inline constexpr ErrorCode no_open_sequence_to_leave{facility, 310};
inline constexpr ErrorCode sequence_not_used_up{facility, 311};
inline constexpr ErrorCode wrong_universal_type{facility, 312};
inline constexpr ErrorCode wrong_form{facility, 313};
inline constexpr ErrorCode integer_out_of_range{facility, 314};
inline constexpr ErrorCode integer_too_long{facility, 410};
inline constexpr ErrorCode null_with_content{facility, 411};
inline constexpr ErrorCode tag_too_long{facility, 414};
inline constexpr ErrorCode indefinite_length{facility, 415};
inline constexpr ErrorCode reserved_length_octet{facility, 416};
inline constexpr ErrorCode length_too_long{facility, 417};
inline constexpr ErrorCode longer_than_parent{facility, 421};
inline constexpr ErrorCode longer_than_buffers{facility, 422};
inline constexpr ErrorCode no_memory_for_context{facility, 1001};
inline constexpr ErrorCode no_memory_for_headers{facility, 1002};
inline constexpr ErrorCode no_memory_for_caller_buffer{facility, 1007};
inline constexpr ErrorCode no_memory_for_child_list{facility, 1010};
inline constexpr ErrorCode no_memory_to_grow_child_list{facility, 1011};
inline constexpr ErrorCode no_memory_for_content{facility, 1014};
}  // namespace error

inline constexpr std::uint16_t max_tag = 16383;
inline constexpr int max_depth = 10;
/// A content buffer keeps this much room beyond what an element needs, and cannot exceed 16 bits.
inline constexpr std::uint32_t buffer_slack = 20;
inline constexpr std::uint32_t max_buffer = 0xFFFF;

}  // namespace npl

/// Which fields of an element descriptor are filled.
enum : std::uint16_t {
  npl_has_class = 1,
  npl_has_form = 2,
  npl_has_tag = 4,
  npl_has_header_length = 8,
  npl_has_content_length = 16,
  npl_has_all = 0x1F,
};

/// The class bits of an identifier octet.
enum : std::uint16_t {
  npl_universal = 0x00,
  npl_application = 0x40,
  npl_context_specific = 0x80,
  npl_private = 0xC0,
};

enum : std::uint16_t { npl_primitive = 0x00, npl_constructed = 0x20 };

/// The universal tags that the codec knows.
enum : std::uint16_t {
  npl_boolean = 1,
  npl_integer = 2,
  npl_bit_string = 3,
  npl_octet_string = 4,
  npl_null = 5,
  npl_object_identifier = 6,
  npl_sequence = 16,
  npl_ia5_string = 22,
  npl_generalized_time = 24,
  npl_general_string = 27,
};

/// How a caller names an element, and learns about one.
struct npl_element {
  std::uint16_t flags = 0;
  std::uint16_t element_class = 0;
  std::uint16_t form = 0;
  std::uint16_t tag = 0;
  std::uint16_t header_length = 0;  ///< identifier and length octets
  std::uint32_t content_length = 0;
};

/// An element of class and tag given, which leaves the form to the operation.
[[nodiscard]] constexpr npl_element npl_tagged(std::uint16_t element_class, std::uint16_t tag) {
  return {.flags = npl_has_class | npl_has_tag, .element_class = element_class, .tag = tag};
}

/// The user's side: each gets the user value first and gives 0 or an error number, which the
/// codec hands back unchanged. A failed read or write puts the codec into its error state.
using npl_read_function = int (*)(void* user, std::uint8_t* buffer, std::uint16_t count);
using npl_write_function = int (*)(void* user, const std::uint8_t* buffer, std::uint16_t count);
using npl_flush_function = int (*)(void* user);

/// Octets held with a 16-bit room that grows by what is needed plus npl::buffer_slack.
struct npl_buffer {
  std::uint16_t length = 0;
  std::uint16_t room = 0;
  vxutil::Vector<std::uint8_t> data;
};

/// An element of the encoder's tree.
struct npl_node {
  enum Kind : std::uint16_t { none = 0, buffered = 1, constructed = 2, inline_octets = 3 };
  static constexpr std::size_t max_header = 8;  // 3 identifier octets, 5 length octets

  Kind kind = none;
  npl_element header;
  npl_buffer content;  ///< kind buffered
  /// Kind constructed; the first child_count used. A list may move as it grows: only the open
  /// elements, which are never in a list that grows, are pointed at.
  vxutil::Vector<npl_node> children;
  std::uint16_t child_count = 0;
  std::uint16_t child_room = 0;
  std::array<std::uint8_t, 4> octets{};  ///< kind inline_octets
  npl_node* parent = nullptr;
  std::array<std::uint8_t, max_header> encoded{};
  std::uint8_t encoded_length = 0;
};

/// One codec, as a stream has it. Nodes and buffers are kept from one element to the next.
struct npl_context {
  enum State : std::uint16_t { failed = 1, header_read = 2 };

  npl_read_function read = nullptr;
  npl_write_function write = nullptr;
  npl_flush_function flush = nullptr;
  void* user = nullptr;
  vxutil_global_context* owner = nullptr;
  std::uint16_t state = 0;

  // The encoder.
  int encoder_depth = 0;
  npl_node* current_constructed = nullptr;
  npl_node* current = nullptr;
  npl_node root;
  vxutil::Vector<std::uint8_t> output;  ///< the encoding of the outermost element

  // The decoder. open[0..decoder_depth) are the entered elements, whose content lengths count
  // down what is still to be read of them; `next` is the element whose header was read last.
  int decoder_depth = 0;
  std::array<npl_element, npl::max_depth> open{};
  npl_element next;
  std::array<std::uint8_t, npl_node::max_header> next_octets{};
  std::uint8_t next_octet_count = 0;
  npl_buffer content;
  std::uint16_t remaining = 0;  ///< octets of `content` not yet taken
  std::uint16_t position = 0;   ///< where the next of them lies
};

/// Makes a codec over the three functions, registering the facility's messages.
[[nodiscard]] int npl_create(vxutil_global_context& owner, npl_read_function read,
                             npl_write_function write, npl_flush_function flush, void* user,
                             vxutil::Owned<npl_context>& context);

/// Frees a codec and all that it holds; accepts none.
void npl_destroy(vxutil::Owned<npl_context>& context) noexcept;

/// Records why a context cannot be used, and gives the number.
[[nodiscard]] int npl_refuse_context(npl_context* context);
/// 0, npl::error::no_context (not recorded) or npl::error::in_error_state.
[[nodiscard]] inline int npl_check_ctx(npl_context* context) {
  if (context != nullptr && (context->state & npl_context::failed) == 0) return 0;
  return npl_refuse_context(context);
}
/// Records an error of the facility, without arguments, and gives its number.
[[gnu::cold]] int npl_error(npl_context& context, vxutil::ErrorCode code,
                            vxutil::Arguments arguments = {});

[[nodiscard]] int npl_flush(npl_context* context);

/// Forgets an outermost element that is half written or half read, so that the next one starts
/// afresh. A caller that gives up on a message mid-way calls this.
void npl_abandon(npl_context* context) noexcept;

// Encoding. A descriptor may be null: the operation then uses the universal class and its own tag.
[[nodiscard]] int npl_put_seq_begin(npl_context* context, npl_element* element);
[[nodiscard]] int npl_put_seq_end(npl_context* context, npl_element* element);
[[nodiscard]] int npl_put_null(npl_context* context, npl_element* element);
/// Sign and magnitude; the most negative value has no such form and is refused.
[[nodiscard]] int npl_put_int(npl_context* context, npl_element* element, std::int32_t value);
[[nodiscard]] int npl_put_uint(npl_context* context, npl_element* element, std::uint32_t value);
[[nodiscard]] int npl_put_octets(npl_context* context, npl_element* element, vxutil::Bytes octets);
[[nodiscard]] int npl_put_ia5(npl_context* context, npl_element* element, std::string_view text);

/// Begins an element of `content_length` octets and gives where its content goes; close it with
/// npl_close_element. The building block of the puts, for codecs of further types.
[[nodiscard]] int npl_write_element(npl_context* context, npl_element* element,
                                    std::uint16_t universal_tag, std::uint16_t form,
                                    std::uint32_t content_length, std::span<std::uint8_t>* content);
[[nodiscard]] int npl_close_element(npl_context* context, npl_element* element);

// Decoding.
[[nodiscard]] int npl_get_seq_begin(npl_context* context, npl_element* element);
[[nodiscard]] int npl_get_seq_end(npl_context* context);
/// Whether the innermost entered element has no content left; false when none is entered.
[[nodiscard]] inline bool npl_at_seq_end(npl_context* context) {
  return context != nullptr && (context->state & npl_context::failed) == 0 &&
         context->decoder_depth > 0 &&
         context->open[context->decoder_depth - 1].content_length == 0;
}
/// Reads the header of the next element into `element`, as flagged, and leaves it to be taken.
[[nodiscard]] int npl_peek_element(npl_context* context, npl_element* element);
[[nodiscard]] int npl_get_null(npl_context* context, npl_element* element);
[[nodiscard]] int npl_get_int(npl_context* context, npl_element* element, std::int32_t& value);
[[nodiscard]] int npl_get_uint(npl_context* context, npl_element* element, std::uint32_t& value);
/// The content replaces `octets`.
[[nodiscard]] int npl_get_octets(npl_context* context, npl_element* element, std::string& octets);
[[nodiscard]] int npl_get_ia5(npl_context* context, npl_element* element, std::string& text);

/// Takes the next element, checks its class, tag and form against `element` and gives a view of a
/// primitive's content, valid until the next read. The building block of the gets.
[[nodiscard]] int npl_read_element(npl_context* context, npl_element* element,
                                   std::uint16_t universal_tag, std::uint16_t form,
                                   vxutil::Bytes* content);
