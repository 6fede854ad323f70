#pragma once

#include <cstdint>
#include <string>

// A small 16-bit Windows library, laid out by hand after the published NE format: a DOS header,
// the NE header at 0x80, then its tables, the non-resident names last.
namespace test {

struct NeImageOptions {
  bool resources = true;
  std::string description = "Demo library 1.0";  ///< empty for an empty non-resident table
};

[[nodiscard]] std::string ne_image(const NeImageOptions& options = {});

/// Where the segment table of ne_image() starts in the file.
inline constexpr std::size_t ne_segment_table = 0x80 + 0x40;

}  // namespace test
