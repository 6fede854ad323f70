#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "vxprobe/print_argument.h"

namespace vxprobe {

/// Hands formatted text on in pieces of at most this many characters.
inline constexpr std::size_t print_piece = 255;

/// Gives 0 or a negative failure.
using PieceWriter = std::function<int(std::string_view piece)>;

/// Formats in the manner of C's printf, where an integer is 16 bits wide unless "l" makes it 32,
/// and hands the text to `write` in pieces. Gives the count of characters produced, or the first
/// negative result of `write`, which ends the call.
[[nodiscard]] std::int32_t print_formatted(std::string_view format,
                                           std::span<const PrintArgument> arguments,
                                           const PieceWriter& write);

}  // namespace vxprobe
