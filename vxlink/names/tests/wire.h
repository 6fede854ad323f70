#pragma once

// Octets in memory behind a codec, for the tests of the codec and of the message layer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vxlink/names/ber_codec.h"

namespace names_test {

/// What the codec writes is kept; what it reads is given beforehand.
struct Wire {
  static constexpr int end_of_file = 12537;

  std::vector<std::uint8_t> written;
  std::vector<std::uint8_t> incoming;
  std::size_t position = 0;
  std::vector<std::uint16_t> reads;  ///< the count that each read asked for
  int flushes = 0;
  int failure = 0;  ///< when not 0, what every function gives

  [[nodiscard]] vxutil::Owned<npl_context> codec(vxutil_global_context& context);
};

/// "02 01 7f" as octets.
[[nodiscard]] std::vector<std::uint8_t> octets(std::string_view hex);
/// Octets as "02 01 7f".
[[nodiscard]] std::string hex(const std::vector<std::uint8_t>& octets);

}  // namespace names_test
