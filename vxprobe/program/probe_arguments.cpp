// What the ping program takes from its command line.

#include <cstdint>

#include "vxprobe/program/probe.h"

namespace vxprobe {

const snlfiw_block& probe_window() {
  static const snlfiw_block block{
      .class_base_name = "VXPROBE",
      .title = "VXPROBE",
      .about = {{"KTP Ping Utility for Windows", "Version 2.3.3.0.0",
                 "Tells whether a listener answers", "and how quickly"}}};
  return block;
}

ProbeArguments probe_arguments(int count, const char* const* words) {
  ProbeArguments arguments;
  if (count > 1) arguments.address = words[1];
  for (int i = 2; i < count; ++i) {
    // The words after the address are joined by blanks into one text, so the words 5 and 6 give "5
    // 6", of which ping_count reads only the 5.
    if (!arguments.count.empty()) arguments.count += ' ';
    arguments.count += words[i];
  }
  return arguments;
}

// Skips leading blanks, takes one sign and stops at the first character that is not a digit. The
// result lies between 1 and 32767, and text without digits gives 1. Only the low 16 bits count:
// 65541 gives 5, while 40000 turns into -25536 and so gives 1.
std::int16_t ping_count(std::string_view text) {
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string_view::npos) return 1;
  const bool negative = text[at] == '-';
  if (text[at] == '-' || text[at] == '+') ++at;
  // Unsigned arithmetic keeps the low 16 bits of any number of digits.
  std::uint16_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = static_cast<std::uint16_t>(value * 10U + static_cast<unsigned>(text[at] - '0'));
  }
  if (negative) value = static_cast<std::uint16_t>(0U - value);
  const auto pings = static_cast<std::int16_t>(value);
  return pings < 1 ? std::int16_t{1} : pings;
}

}  // namespace vxprobe
