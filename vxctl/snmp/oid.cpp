// Object identifiers: their order, their dotted text and their BER form.
#include <algorithm>
#include <array>

#include "vxctl/snmp/snmp.h"
#include "vxutil/errors.h"

namespace {

constexpr std::uint32_t arcs_of_first_subidentifier = 40;
constexpr std::size_t max_subidentifier_octets = 4;
constexpr std::uint8_t more_octets = 0x80;
constexpr std::uint8_t seven_bits = 0x7F;

// One arc of a dotted text: decimal, hexadecimal after 0x, octal after a leading 0. What follows
// the digits up to the dot is ignored. False when there are no digits or the number overflows.
bool read_arc(std::string_view text, std::uint32_t& arc) {
  unsigned base = 10;
  std::size_t at = 0;
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    at = 2;
  } else if (!text.empty() && text[0] == '0') {
    base = 8;
  }
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (; at < text.size(); ++at, ++digits) {
    const char c = text[at];
    unsigned digit = base;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    if (digit >= base) break;
    value = value * base + digit;
    if (value > UINT32_MAX) return false;
  }
  arc = static_cast<std::uint32_t>(value);
  return digits > 0;
}

}  // namespace

int nmp_oid_compare(const nmp_oid& a, const nmp_oid& b, int* last_equal) {
  const std::size_t common = std::min(a.arcs.size(), b.arcs.size());
  int order = 0;
  std::size_t at = 0;
  for (; at < common; ++at) {
    if (a.arcs[at] != b.arcs[at]) {
      order = a.arcs[at] < b.arcs[at] ? -1 : 1;
      break;
    }
  }
  if (order == 0 && a.arcs.size() != b.arcs.size()) order = a.arcs.size() < b.arcs.size() ? -1 : 1;
  if (last_equal != nullptr) *last_equal = static_cast<int>(at) - 1;
  return order;
}

nmp_oid nmp_oid_copy(vxutil_global_context& context, const nmp_oid& source) {
  return vxutil::raising_on_no_memory(context, npl::error::no_memory_for_oid_copy,
                                      [&] { return nmp_oid{source.arcs}; });
}

bool nmp_text_to_oid(vxutil_global_context& context, std::string_view text, bool reverse,
                     nmp_oid& oid) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  if (text.find('\0') != std::string_view::npos || text.find("..") != std::string_view::npos) {
    return false;
  }
  std::array<std::uint32_t, nmp::max_arcs> arcs{};
  std::size_t count = 0;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t dot = std::min(text.find('.', start), text.size());
    if (count == arcs.size() || !read_arc(text.substr(start, dot - start), arcs[count])) {
      return false;
    }
    ++count;
    start = dot + 1;
  }
  if (reverse) std::reverse(arcs.begin(), arcs.begin() + static_cast<std::ptrdiff_t>(count));
  vxutil::raising_on_no_memory(context, npl::error::no_memory_for_oid_text, [&] {
    oid.arcs.assign(arcs.begin(), arcs.begin() + static_cast<std::ptrdiff_t>(count));
  });
  return true;
}

bool nmp_oid_to_text(const nmp_oid& oid, std::size_t room, bool reverse, std::string& text) {
  if (oid.arcs.empty()) return true;
  text.clear();
  const std::size_t limit = room > 0 ? room - 1 : 0;
  for (std::size_t index = 0; index < oid.arcs.size(); ++index) {
    const std::uint32_t arc = oid.arcs[reverse ? oid.arcs.size() - 1 - index : index];
    const std::string next = (index > 0 ? "." : "") + std::to_string(arc);
    if (text.size() + next.size() > limit) return false;
    text += next;
  }
  return true;
}

int npl_put_oid(npl_context* codec, npl_element* element, const nmp_oid& oid) {
  // The first two arcs share the first sub-identifier, which can exceed 32 bits.
  vxutil::Vector<std::uint64_t> subidentifiers;
  if (!oid.arcs.empty()) {
    std::uint64_t first = std::uint64_t{oid.arcs[0]} * arcs_of_first_subidentifier;
    if (oid.arcs.size() > 1) first += oid.arcs[1];
    subidentifiers.push_back(first);
    const std::size_t rest = std::min<std::size_t>(2, oid.arcs.size());
    subidentifiers.insert(subidentifiers.end(),
                          oid.arcs.begin() + static_cast<std::ptrdiff_t>(rest), oid.arcs.end());
  }
  vxutil::Vector<std::uint8_t> content;
  for (std::uint64_t value : subidentifiers) {
    std::array<std::uint8_t, 10> groups{};
    std::size_t count = 0;
    do {
      groups[count++] = static_cast<std::uint8_t>(value & seven_bits);
      value >>= 7;
    } while (value != 0);
    while (count > 0) {
      --count;
      content.push_back(static_cast<std::uint8_t>(groups[count] | (count > 0 ? more_octets : 0)));
    }
  }
  return nmp_put_primitive(codec, element, npl_object_identifier, content);
}

int npl_get_oid(npl_context* codec, npl_element* element, nmp_oid& oid) {
  vxutil::Bytes content;
  if (const int read =
          npl_read_element(codec, element, npl_object_identifier, npl_primitive, &content)) {
    return read;
  }
  if (content.empty()) {
    oid.arcs.assign(1, 0);
    return 0;
  }
  if ((content.back() & more_octets) != 0) return npl_error(*codec, npl::error::oid_unterminated);
  const auto subidentifiers = static_cast<std::size_t>(
      std::count_if(content.begin(), content.end(),
                    [](std::uint8_t octet) { return (octet & more_octets) == 0; }));
  if (subidentifiers + 1 > nmp::max_arcs) {
    return npl_error(*codec, npl::error::oid_too_many_arcs, {subidentifiers + 1});
  }
  vxutil::Vector<std::uint32_t> arcs;
  vxutil::raising_on_no_memory(*codec->owner, npl::error::no_memory_for_oid,
                               [&] { arcs.reserve(subidentifiers + 1); });
  std::uint32_t value = 0;
  std::size_t octets = 0;
  for (const std::uint8_t octet : content) {
    if (++octets > max_subidentifier_octets) return npl_error(*codec, npl::error::oid_arc_too_long);
    value = (value << 7) | (octet & seven_bits);
    if ((octet & more_octets) != 0) continue;
    if (arcs.empty()) {
      const std::uint32_t top = std::min<std::uint32_t>(value / arcs_of_first_subidentifier, 2);
      arcs.push_back(top);
      arcs.push_back(value - top * arcs_of_first_subidentifier);
    } else {
      arcs.push_back(value);
    }
    value = 0;
    octets = 0;
  }
  oid.arcs = std::move(arcs);
  return 0;
}
