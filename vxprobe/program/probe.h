#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vxprobe/stdio_window.h"
#include "vxutil/context.h"

namespace vxprobe {

/// The numbers that the ping program raises, in the facility of the network substrate.
namespace probe {
inline constexpr int facility = 4;
inline constexpr vxutil::ErrorCode name_too_long{facility, 3504};
inline constexpr vxutil::ErrorCode name_not_resolved{facility, 3505};
inline constexpr vxutil::ErrorCode descriptor_unreadable{facility, 3506};
inline constexpr vxutil::ErrorCode descriptor_without_address{facility, 3507};
inline constexpr vxutil::ErrorCode address_too_long{facility, 3508};
/// No failure: the format of the time figure, which takes one 32-bit number of milliseconds.
inline constexpr vxutil::ErrorCode time_figure{facility, 3509};
/// The window cannot be opened, written or read, or the user interrupted the output. The run then
/// ends without a word, since nothing more can be shown.
inline constexpr vxutil::ErrorCode window_failed{facility, 3510};

/// A service name is shorter than this.
inline constexpr std::size_t name_limit = 255;
/// Room for the connect descriptor of a name, and for any address with its NUL.
inline constexpr std::size_t descriptor_room = 4096;
}  // namespace probe

/// What the program is told when it starts.
struct ProbeArguments {
  /// An address, "(" and all, or a service name; empty to prompt for both values.
  std::string address;
  /// How many pings, in decimal; empty for one.
  std::string count;
  /// The window that stands in for standard input and output.
  const snlfiw_block* window = nullptr;
};

/// The window of the ping program, with the lines of its About box.
[[nodiscard]] const snlfiw_block& probe_window();

/// The program's arguments from its command line: the first word is the address and the words
/// after it, joined by blanks, the count.
[[nodiscard]] ProbeArguments probe_arguments(int count, const char* const* words);

/// The number of pings that a count text asks for: its decimal value after blanks and tabs, with
/// one sign, up to the first other character, in 16 bits; anything below 1 is one ping.
[[nodiscard]] std::int16_t ping_count(std::string_view text);

/// The address to ping for what the user gave: text that begins with "(" as it stands, otherwise
/// the first address of the service's connect descriptor. Raises 3504 to 3508.
[[nodiscard]] std::string probe_address(vxutil_global_context& context, std::string_view text);

/// The whole run. Gives the exit status: 1 when it ended in a failure, 0 otherwise.
[[nodiscard]] int vxprobe_main(const ProbeArguments& arguments);

}  // namespace vxprobe
