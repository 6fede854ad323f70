#include "vxutil/format.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "vxbas35w/vxbas35w.h"

namespace vxutil {
namespace {

constexpr std::size_t max_width = 256;

struct Directive {
  bool left_justified = false;
  bool zero_padded = false;
  std::size_t width = 0;
  std::size_t precision = std::string_view::npos;
  char conversion = '\0';
};

std::string_view take_run(std::string_view& pattern, std::string_view characters) {
  const std::string_view run = pattern.substr(0, pattern.find_first_not_of(characters));
  pattern.remove_prefix(run.size());
  return run;
}

std::size_t take_count(std::string_view& pattern) {
  const auto count = vxbas35w::leading_number(take_run(pattern, "0123456789")).value_or(0);
  return std::min<std::size_t>(count, max_width);
}

Directive take_directive(std::string_view& pattern) {
  Directive directive;
  const std::string_view flags = take_run(pattern, "-0+ #");
  directive.left_justified = flags.find('-') != std::string_view::npos;
  directive.zero_padded = flags.find('0') != std::string_view::npos;
  directive.width = take_count(pattern);
  if (!take_run(pattern, ".").empty()) directive.precision = take_count(pattern);
  take_run(pattern, "hlLz");
  if (!pattern.empty()) {
    directive.conversion = pattern.front();
    pattern.remove_prefix(1);
  }
  return directive;
}

std::string digits_of(std::int64_t number, char conversion) {
  const int base = conversion == 'o' ? 8 : conversion == 'x' || conversion == 'X' ? 16 : 10;
  std::array<char, 24> digits{};
  std::to_chars(digits.begin(), digits.end() - 1, number, base);
  return conversion == 'X' ? vxbas35w::to_upper(digits.data()) : digits.data();
}

std::string field(const Directive& directive, const Argument& argument) {
  std::string text = argument.is_number ? digits_of(argument.number, directive.conversion)
                                        : std::string(argument.text.substr(0, directive.precision));
  const std::size_t padding = directive.width - std::min(directive.width, text.size());
  if (directive.left_justified) return text.append(padding, ' ');
  if (!directive.zero_padded || !argument.is_number) return text.insert(0, padding, ' ');
  return text.insert(argument.number < 0 ? 1 : 0, padding, '0');
}

}  // namespace

std::string format(std::string_view pattern, std::span<const Argument> arguments) {
  std::string text;
  for (auto sign = pattern.find('%'); sign != std::string_view::npos; sign = pattern.find('%')) {
    text += pattern.substr(0, sign);
    pattern.remove_prefix(sign + 1);
    const Directive directive = take_directive(pattern);
    if (directive.conversion == '%') {
      text += '%';
    } else if (!arguments.empty()) {
      text += field(directive, arguments.front());
      arguments = arguments.subspan(1);
    }
  }
  return text.append(pattern);
}

std::size_t copy_cut(std::string_view text, char* buffer, std::size_t size) noexcept {
  if (buffer == nullptr || size == 0) return 0;
  const std::size_t length = text.copy(buffer, size - 1);
  buffer[length] = '\0';
  return length;
}

}  // namespace vxutil

std::string vxutil_version_banner(std::string_view component, std::uint32_t version) {
  return vxutil::format("%s version %u.%u.%u.%u.%u for Linux",
                        {component, version >> 24, version >> 20 & 0xF, version >> 12 & 0xFF,
                         version >> 8 & 0xF, version & 0xFF});
}
