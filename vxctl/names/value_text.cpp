// The value texts of the names control.
#include "vxctl/names/value_text.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>

#include "vxbas35w/vxbas35w.h"
#include "vxutil/errors.h"
#include "vxutil/format.h"
#include "vxutil/messages.h"

using nncc::Unit;

namespace {

constexpr std::int64_t centiseconds_per_second = 100;
constexpr std::int64_t seconds_per_day = 86400;
constexpr std::uint32_t centiseconds_per_day = 8640000;
constexpr std::uint32_t centiseconds_per_hour = 360000;
constexpr std::uint32_t centiseconds_per_minute = 6000;
/// The most octets that the hexadecimal form of a value shows.
constexpr std::size_t max_octets_shown = 510;

bool is_word(std::string_view argument, const std::string& unit, std::string_view word) {
  return vxbas35w::equal_nocase(argument, unit) || vxbas35w::equal_nocase(argument, word);
}

[[noreturn]] void refuse(vxutil_global_context& context, std::string_view argument) {
  vxutil_err_raise(context, nncc::error::no_usable_number, {argument});
}

// Whether a text is one number as nncc_read_number reads it, with nothing after it.
bool is_whole_number(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::string_view digits = text.substr(at);
  int radix = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    radix = 16;
    digits.remove_prefix(2);
  } else if (digits.starts_with('0')) {
    radix = 8;
  }
  const auto is_digit = [radix](char c) {
    const int value = std::isdigit(static_cast<unsigned char>(c)) != 0 ? c - '0'
                      : std::isxdigit(static_cast<unsigned char>(c)) != 0
                          ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                          : radix;
    return value < radix;
  };
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), is_digit);
}

// A part of hours:minutes:seconds: a number as every other is read, with nothing after it, or
// nothing at all.
std::optional<std::int64_t> read_clock_part(std::string_view part) {
  if (part.empty()) return 0;
  if (!is_whole_number(part)) return std::nullopt;
  return nncc_read_number(part);
}

// The seconds of hours:minutes:seconds, when the text has that form.
std::optional<std::int64_t> read_clock(std::string_view text) {
  const std::size_t first = text.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto hours = read_clock_part(text.substr(0, first));
  const auto minutes = read_clock_part(text.substr(first + 1, second - first - 1));
  const auto seconds = read_clock_part(text.substr(second + 1));
  if (!hours || !minutes || !seconds) return std::nullopt;
  return *hours * 3600 + *minutes * 60 + *seconds;
}

std::int32_t centiseconds(vxutil_global_context& context, std::string_view argument,
                          std::int64_t seconds) {
  const std::int64_t value = seconds * centiseconds_per_second;
  if (seconds < 0 || value > INT32_MAX) refuse(context, argument);
  return static_cast<std::int32_t>(value);
}

const std::string& yes_no(const nncc::Units& units, std::uint32_t value) {
  return units[value != 0 ? Unit::on : Unit::off];
}

std::string octets_text(const nmp_variable& binding, const nmp_variable& slot) {
  if ((slot.flags & nmp_flag_text) != 0) {
    return binding.octets.empty() ? std::string("\"\"") : binding.octets;
  }
  std::string text = "[ ";
  for (const char octet : std::string_view(binding.octets).substr(0, max_octets_shown)) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02x ", static_cast<unsigned char>(octet));
    text += pair;
  }
  return text + "]";
}

std::string ticks_text(const nncc::Units& units, std::uint32_t ticks) {
  return ticks == 0 ? units[Unit::never] : nncc_format_interval(units, ticks);
}

// How the printers show a value of each syntax.
enum class Shown { nothing, number, octets, ticks };

// Raises nmp::error::bad_value for a syntax that has no text.
Shown shown_as(vxutil_global_context& context, nmp_syntax syntax) {
  switch (syntax) {
    case nmp_number:
    case nmp_counter:
    case nmp_gauge: return Shown::number;
    case nmp_octet_string: return Shown::octets;
    case nmp_time_ticks: return Shown::ticks;
    case nmp_null:
    case nmp_received_null:
    case nmp_ip_address:
    case nmp_opaque:
    case nmp_abstract: return Shown::nothing;
    default: vxutil_err_raise(context, nmp::error::bad_value);
  }
}

}  // namespace

nncc::Units nncc_load_unit_texts(vxutil_global_context& context) {
  nncc::Units units;
  for (std::size_t index = 0; index < nncc::unit_count; ++index) {
    const auto text = vxutil_msg_text(
        context, {nncc::unit_facility, nncc::first_unit_message + static_cast<int>(index)});
    units.texts[index] = text ? text->substr(0, nncc::max_unit_length) : "*";
  }
  return units;
}

std::optional<std::int32_t> nncc_read_number(std::string_view text) {
  const auto number = vxbas35w::leading_number(text, vxbas35w::Base::by_prefix);
  if (!number) return std::nullopt;
  // Beyond 32 bits the number stops at the nearest end of the range, as the C library's does.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(*number, INT32_MIN, INT32_MAX));
}

std::int32_t nncc_parse_number(vxutil_global_context& context, std::string_view argument) {
  const auto number = nncc_read_number(argument);
  if (!number) refuse(context, argument);
  return *number;
}

std::int32_t nncc_parse_interval(vxutil_global_context& context, const nncc::Units& units,
                                 std::span<const std::string_view> arguments, std::size_t& taken) {
  taken = 0;
  if (arguments.empty()) refuse(context, {});
  const std::string_view first = arguments[0];
  if (is_word(first, units[Unit::word_now], "now")) {
    taken = 1;
    return 1;
  }
  if (is_word(first, units[Unit::word_off], "off")) {
    taken = 1;
    return 0;
  }
  std::int64_t day_seconds = 0;
  bool days_given = false;
  if (arguments.size() >= 2 && (is_word(arguments[1], units[Unit::day], "day") ||
                                is_word(arguments[1], units[Unit::days], "days"))) {
    const auto days = nncc_read_number(first);
    if (!days) refuse(context, first);
    day_seconds = std::int64_t{*days} * seconds_per_day;
    days_given = true;
    taken = 2;
  }
  if (taken < arguments.size()) {
    const std::string_view next = arguments[taken];
    if (const auto clock = read_clock(next)) {
      ++taken;
      return centiseconds(context, first, *clock + day_seconds);
    }
    if (const auto seconds = nncc_read_number(next)) {
      ++taken;
      return centiseconds(context, first, *seconds + day_seconds);
    }
  }
  if (days_given) return centiseconds(context, first, day_seconds);
  refuse(context, first);
}

std::string nncc_format_interval(const nncc::Units& units, std::uint32_t value) {
  if (value == 0) return "0 " + units[Unit::seconds];
  const std::uint32_t days = value / centiseconds_per_day;
  const std::uint32_t hours = value % centiseconds_per_day / centiseconds_per_hour;
  const std::uint32_t minutes = value % centiseconds_per_hour / centiseconds_per_minute;
  const std::uint32_t seconds = value % centiseconds_per_minute / 100;
  const std::uint32_t hundredths = value % 100;

  std::string text;
  const auto part = [&](std::uint32_t count, Unit one, Unit several) {
    if (count == 0) return;
    if (!text.empty()) text += ' ';
    text += std::to_string(count) + ' ' + units[count == 1 ? one : several];
  };
  part(days, Unit::day, Unit::days);
  part(hours, Unit::hour, Unit::hours);
  part(minutes, Unit::minute, Unit::minutes);
  if (seconds != 0 || hundredths != 0) {
    if (!text.empty()) text += ' ';
    text += std::to_string(seconds);
    if (hundredths != 0) {
      char fraction[8];
      std::snprintf(fraction, sizeof fraction, ".%02" PRIu32, hundredths);
      text += fraction;
    }
    text += ' ';
    text += units[seconds == 1 && hundredths == 0 ? Unit::second : Unit::seconds];
  }
  return text;
}

void nncc_print_labelled(vxutil_global_context& context, const nncc::Units& units,
                         vxctl::Output& output, const nmp_variable* binding,
                         const nmp_variable& slot) {
  if (binding == nullptr) return;
  const auto label = vxutil_msg_text(context, {nncc::label_facility, slot.statistic_id});
  // Without its text a statistic is shown by its number.
  const std::string pattern =
      label ? *label : "statistic " + std::to_string(slot.statistic_id) + ": %s";
  std::string line;
  switch (shown_as(context, binding->syntax)) {
    case Shown::number:
      if ((slot.flags & nmp_flag_yes_no) != 0) {
        line = vxutil::format(pattern, {yes_no(units, binding->number)});
      } else if (binding->syntax == nmp_number) {
        line = vxutil::format(pattern, {static_cast<std::int32_t>(binding->number)});
      } else {
        line = vxutil::format(pattern, {binding->number});
      }
      break;
    case Shown::octets: line = vxutil::format(pattern, {octets_text(*binding, slot)}); break;
    case Shown::ticks: line = vxutil::format(pattern, {ticks_text(units, binding->number)}); break;
    case Shown::nothing: return;
  }
  output.append(line);
  output.append("\n");
}

void nncc_print_value(vxutil_global_context& context, const nncc::Units& units,
                      vxctl::Output& output, const nmp_variable* binding,
                      const nmp_variable& slot) {
  if (binding == nullptr) return;
  switch (shown_as(context, binding->syntax)) {
    case Shown::number:
      output.append((slot.flags & nmp_flag_yes_no) != 0 ? yes_no(units, binding->number)
                                                        : std::to_string(binding->number));
      return;
    case Shown::octets: output.append(octets_text(*binding, slot) + "\n"); return;
    case Shown::ticks: output.append(ticks_text(units, binding->number) + "\n"); return;
    case Shown::nothing: return;
  }
}
