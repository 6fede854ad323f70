// INTEGERs in two's complement, and the primitive elements that the engine writes itself.
#include <array>

#include "vxctl/snmp/snmp.h"

namespace {
constexpr std::size_t max_integer_octets = 4;
}

int nmp_put_primitive(npl_context* codec, npl_element* element, std::uint16_t universal_tag,
                      vxutil::Bytes content) {
  std::span<std::uint8_t> area;
  if (const int begun = npl_write_element(codec, element, universal_tag, npl_primitive,
                                          static_cast<std::uint32_t>(content.size()), &area)) {
    return begun;
  }
  std::copy(content.begin(), content.end(), area.begin());
  return npl_close_element(codec, element);
}

int nmp_put_integer(npl_context* codec, npl_element* element, std::int32_t value) {
  std::array<std::uint8_t, max_integer_octets> octets{};
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t index = 0; index < octets.size(); ++index) {
    octets[index] = static_cast<std::uint8_t>(bits >> (8 * (octets.size() - 1 - index)));
  }
  // Leading octets that only repeat the sign of the next are dropped.
  std::size_t first = 0;
  while (first + 1 < octets.size() &&
         ((octets[first] == 0x00 && (octets[first + 1] & 0x80) == 0) ||
          (octets[first] == 0xFF && (octets[first + 1] & 0x80) != 0))) {
    ++first;
  }
  return nmp_put_primitive(codec, element, npl_integer, vxutil::Bytes(octets).subspan(first));
}

int nmp_get_integer(npl_context* codec, npl_element* element, std::int32_t& value) {
  vxutil::Bytes content;
  if (const int read = npl_read_element(codec, element, npl_integer, npl_primitive, &content)) {
    return read;
  }
  if (content.size() > max_integer_octets) {
    return npl_error(*codec, npl::error::integer_too_long, {content.size()});
  }
  std::uint32_t bits = !content.empty() && (content[0] & 0x80) != 0 ? UINT32_MAX : 0;
  for (const std::uint8_t octet : content) bits = (bits << 8) | octet;
  value = static_cast<std::int32_t>(bits);
  return 0;
}
