#pragma once

// How the names control reads the values of a set, and writes the values that a names server
// returns: intervals in words, yes/no numbers, texts and octets.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vxctl/control/output.h"
#include "vxctl/snmp/snmp.h"

namespace nncc {

inline constexpr int label_facility = 20;
inline constexpr int unit_facility = 8;

namespace error {
inline constexpr vxutil::ErrorCode no_usable_number{label_facility, 4};
}

/// The unit words of the names control, from the names client's messages.
enum class Unit {
  day,
  days,
  hour,
  hours,
  minute,
  minutes,
  second,
  seconds,
  on,
  off,
  never,   ///< a time of 0
  unused,  ///< loaded, shown nowhere
  word_off,
  word_now,
};
inline constexpr std::size_t unit_count = 14;
inline constexpr int first_unit_message = 700;
/// The longest unit word kept.
inline constexpr std::size_t max_unit_length = 19;

struct Units {
  std::array<std::string, unit_count> texts;

  [[nodiscard]] const std::string& operator[](Unit unit) const {
    return texts[static_cast<std::size_t>(unit)];
  }
};

}  // namespace nncc

/// Each unit word is its message's text, or "*" when there is none.
[[nodiscard]] nncc::Units nncc_load_unit_texts(vxutil_global_context& context);

/// A number at the start of a text: blanks, a sign, then 0x hexadecimal, 0 octal or decimal
/// digits up to the first other character. Nothing when no digit is there.
[[nodiscard]] std::optional<std::int32_t> nncc_read_number(std::string_view text);

/// The centiseconds of an interval given as words: "now", "off", a number of days followed by a
/// day word, hours:minutes:seconds or a number of seconds. `taken` gets the number of arguments
/// read. Raises nncc::error::no_usable_number.
[[nodiscard]] std::int32_t nncc_parse_interval(vxutil_global_context& context,
                                               const nncc::Units& units,
                                               std::span<const std::string_view> arguments,
                                               std::size_t& taken);
/// Raises nncc::error::no_usable_number.
[[nodiscard]] std::int32_t nncc_parse_number(vxutil_global_context& context,
                                             std::string_view argument);

/// Centiseconds as days, hours, minutes and seconds in words.
[[nodiscard]] std::string nncc_format_interval(const nncc::Units& units,
                                               std::uint32_t centiseconds);

/// A reply's value behind the label of its statistic, on a line of its own. Nothing without a
/// binding. Raises nmp::error::bad_value for a value that has no text.
void nncc_print_labelled(vxutil_global_context& context, const nncc::Units& units,
                         vxctl::Output& output, const nmp_variable* binding,
                         const nmp_variable& slot);
/// A reply's value alone, as a get hands it to its host.
void nncc_print_value(vxutil_global_context& context, const nncc::Units& units,
                      vxctl::Output& output, const nmp_variable* binding, const nmp_variable& slot);
