#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vxutil/stream.h"

namespace vxutil {

/// The trace of a context: where it goes, and which lines.
struct Tracer {
  static constexpr int max_level = 16;
  static constexpr std::uint32_t all_levels = ~std::uint32_t{0};

  int level = 0;                       ///< lines up to this level are written; 0 is off
  std::uint32_t mask = all_levels;     ///< bit n lets the lines of level n through
  std::vector<std::string> functions;  ///< when not empty, only these functions write
  Stream stream;
};

}  // namespace vxutil
