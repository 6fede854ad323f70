// BER elements from outside: decoding never crashes or reads beyond what it was given, and what
// decodes encodes back to the same octets, or to shorter ones when the input used a longer form
// of a tag or length than needed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "vxlink/names/ber_codec.h"
#include "vxlink/names/tests/wire.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"

namespace {

// Turns input octets into a tree of elements, writes the tree out again and aborts if the two
// disagree. Decoding and encoding mirror each other by recursion: a primitive element carries
// content, a constructed one carries children. Each pass over a whole input makes its own wire and
// codec, so nothing but the tree and the octets passes from one to the next. The entry point
// decodes, encodes, compares sizes and octets, then decodes its own output and compares the trees.
struct Element {
  npl_element header;
  std::string content;  ///< of a primitive element
  std::vector<Element> children;

  // Only class, form, tag, content and children count. Other header fields, such as the flags, are
  // left out.
  friend bool operator==(const Element& a, const Element& b) {
    return a.header.element_class == b.header.element_class && a.header.form == b.header.form &&
           a.header.tag == b.header.tag && a.content == b.content && a.children == b.children;
  }
};

bool decode(npl_context* codec, Element& element) {
  // The form has to be known before reading, since primitive and constructed elements are read by
  // different calls.
  npl_element next{.flags = npl_has_all};
  if (npl_peek_element(codec, &next) != 0) return false;
  // Only class and tag are carried over from the peek. encode later chooses its branch by this
  // header's form, so the form must be right once the reading calls below return.
  element.header = npl_tagged(next.element_class, next.tag);
  if (next.form == npl_primitive) {
    vxutil::Bytes content;
    if (npl_read_element(codec, &element.header, 0, npl_primitive, &content) != 0) return false;
    element.content.assign(vxutil::as_text(content));
    return true;
  }
  if (npl_get_seq_begin(codec, &element.header) != 0) return false;
  while (!npl_at_seq_end(codec)) {
    // The child is added before it is decoded, so a failure leaves a partial tree; decode_all
    // drops the whole outermost element then.
    if (!decode(codec, element.children.emplace_back())) return false;
  }
  return npl_get_seq_end(codec) == 0;
}

bool encode(npl_context* codec, const Element& element) {
  // A copy, because the codec calls take a header they may change while the element is const. The
  // same copy must go to the opening and the closing call.
  npl_element header = element.header;
  if (element.header.form == npl_constructed) {
    if (npl_put_seq_begin(codec, &header) != 0) return false;
    for (const Element& child : element.children) {
      if (!encode(codec, child)) return false;
    }
    return npl_put_seq_end(codec, &header) == 0;
  }
  std::span<std::uint8_t> area;
  if (npl_write_element(codec, &header, 0, npl_primitive,
                        static_cast<std::uint32_t>(element.content.size()), &area) != 0) {
    return false;
  }
  // The codec hands out room for exactly the content, which must be filled before the element is
  // closed.
  std::copy(element.content.begin(), element.content.end(), area.begin());
  return npl_close_element(codec, &header) == 0;
}

// The outermost elements at the start of `octets`, and how many octets they took.
std::vector<Element> decode_all(vxutil_global_context& context,
                                const std::vector<std::uint8_t>& octets, std::size_t& used) {
  names_test::Wire wire;
  wire.incoming = octets;
  const auto codec = wire.codec(context);
  names_test::require_setup(codec != nullptr, context, "the codec cannot be made");
  std::vector<Element> elements;
  used = 0;
  while (wire.position < octets.size() && elements.size() < 64) {
    Element element;
    const int result = vxutil::protect(context, vxutil::error::no_memory,
                                       [&] { return decode(codec.get(), element) ? 0 : 1; });
    if (result != 0) break;
    elements.push_back(std::move(element));
    // Moves only after a complete element. If 3 good octets are followed by a broken element, used
    // stays 3 however far the wire was read.
    used = wire.position;
  }
  return elements;
}

std::vector<std::uint8_t> encode_all(vxutil_global_context& context,
                                     const std::vector<Element>& elements) {
  names_test::Wire wire;
  const auto codec = wire.codec(context);
  names_test::require_setup(codec != nullptr, context, "the codec cannot be made");
  for (const Element& element : elements) {
    const int result = vxutil::protect(context, vxutil::error::no_memory,
                                       [&] { return encode(codec.get(), element) ? 0 : 1; });
    if (result != 0) std::abort();  // whatever decodes can be encoded
  }
  return wire.written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vxutil_global_context context;
  const std::vector<std::uint8_t> input(data, data + size);
  std::size_t used = 0;
  const std::vector<Element> elements = decode_all(context, input, used);
  if (elements.empty()) return 0;

  const std::vector<std::uint8_t> encoded = encode_all(context, elements);
  // Compared with used, not with the input size, because a tail that did not decode is not in the
  // tree. Shorter is allowed: a length of 5 may arrive as 0x81 0x05, one octet more than the plain
  // 0x05.
  if (encoded.size() > used) std::abort();
  // With equal sizes no longer form was shortened, so the octets must match. used never exceeds
  // the input, which keeps the comparison inside it.
  if (encoded.size() == used && !std::equal(encoded.begin(), encoded.end(), input.begin())) {
    std::abort();
  }
  std::size_t again_used = 0;
  // The decode must stay the left operand: it sets again_used, which the right one reads. The
  // 64-element limit cannot cut this pass short, as the first pass was held to it too.
  if (decode_all(context, encoded, again_used) != elements || again_used != encoded.size()) {
    std::abort();
  }
  return 0;
}
