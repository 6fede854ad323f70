#include "vxprobe/print_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace vxprobe {
namespace {

constexpr std::size_t precision_limit = 32;
constexpr std::size_t width_limit = 32767;  // what a 16-bit width can ask for

struct Directive {
  bool left_justified = false;
  bool zero_padded = false;
  bool plus = false;
  bool blank = false;
  bool alternate = false;
  std::size_t width = 0;
  std::optional<std::size_t> precision;
  bool wide = false;  // "l" or "L": 32-bit integers
  char conversion = '\0';
};

/// Takes the arguments in order; a missing one is nothing.
class ArgumentList {
 public:
  explicit ArgumentList(std::span<const PrintArgument> arguments) : rest_(arguments) {}
  const PrintArgument* take() {
    if (rest_.empty()) return nullptr;
    const PrintArgument* argument = &rest_.front();
    rest_ = rest_.subspan(1);
    return argument;
  }
  /// A width or precision given by an asterisk: a 16-bit number.
  std::optional<std::int16_t> take_number() {
    const PrintArgument* argument = take();
    if (argument == nullptr || argument->kind != PrintArgument::Kind::integer) return std::nullopt;
    return static_cast<std::int16_t>(argument->integer);
  }

 private:
  std::span<const PrintArgument> rest_;
};

std::size_t take_digits(std::string_view& format) {
  std::size_t value = 0;
  while (!format.empty() && format.front() >= '0' && format.front() <= '9') {
    value = std::min(value * 10 + static_cast<std::size_t>(format.front() - '0'), width_limit);
    format.remove_prefix(1);
  }
  return value;
}

/// Reads a directive after its "%"; false when the format ends inside it.
bool take_directive(std::string_view& format, ArgumentList& arguments, Directive& directive) {
  for (; !format.empty(); format.remove_prefix(1)) {
    const char c = format.front();
    if (c == '-')
      directive.left_justified = true;
    else if (c == '0')
      directive.zero_padded = true;
    else if (c == '+')
      directive.plus = true;
    else if (c == ' ')
      directive.blank = true;
    else if (c == '#')
      directive.alternate = true;
    else
      break;
  }
  if (format.starts_with('*')) {
    format.remove_prefix(1);
    const int width = arguments.take_number().value_or(0);
    if (width < 0) directive.left_justified = true;
    directive.width = static_cast<std::size_t>(width < 0 ? -width : width);
  } else {
    directive.width = take_digits(format);
  }
  if (format.starts_with('.')) {
    format.remove_prefix(1);
    if (format.starts_with('*')) {
      format.remove_prefix(1);
      const int precision = arguments.take_number().value_or(-1);
      if (precision >= 0) directive.precision = static_cast<std::size_t>(precision);
    } else {
      directive.precision = take_digits(format);
    }
    if (directive.precision) directive.precision = std::min(*directive.precision, precision_limit);
  }
  if (!format.empty() && (format.front() == 'l' || format.front() == 'L')) {
    directive.wide = true;
    format.remove_prefix(1);
  } else if (format.starts_with('h')) {
    format.remove_prefix(1);
  }
  if (format.empty()) return false;
  directive.conversion = format.front();
  format.remove_prefix(1);
  return true;
}

/// Pads any field to its width; zeros go after the sign, and also in front of a text.
std::string pad(const Directive& directive, std::string text, std::size_t sign_length = 0) {
  if (text.size() >= directive.width) return text;
  const std::size_t padding = directive.width - text.size();
  if (directive.left_justified) return text.append(padding, ' ');
  if (directive.zero_padded) return text.insert(sign_length, padding, '0');
  return text.insert(0, padding, ' ');
}

std::string integer_field(const Directive& directive, std::int64_t value) {
  const char conversion = directive.conversion;
  const bool is_signed = conversion == 'd' || conversion == 'i';
  std::int64_t number = 0;
  if (is_signed) {
    number = directive.wide ? static_cast<std::int32_t>(value) : static_cast<std::int16_t>(value);
  } else {
    number = directive.wide ? static_cast<std::uint32_t>(value) : static_cast<std::uint16_t>(value);
  }
  const unsigned base = conversion == 'o' ? 8 : conversion == 'x' || conversion == 'X' ? 16 : 10;
  const char* digit_set = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  std::uint64_t magnitude =
      number < 0 ? static_cast<std::uint64_t>(-number) : static_cast<std::uint64_t>(number);
  std::string digits;
  for (; magnitude != 0; magnitude /= base)
    digits.insert(digits.begin(), digit_set[magnitude % base]);
  const std::size_t minimum = directive.precision.value_or(1);
  if (digits.size() < minimum) digits.insert(0, minimum - digits.size(), '0');

  std::string prefix;
  if (number < 0)
    prefix = "-";
  else if (is_signed && directive.plus)
    prefix = "+";
  else if (is_signed && directive.blank)
    prefix = " ";
  if (directive.alternate && base == 8 && !digits.starts_with('0')) digits.insert(0, "0");
  if (directive.alternate && base == 16 && number != 0) prefix += conversion == 'X' ? "0X" : "0x";
  const std::size_t sign_length = prefix.size();
  return pad(directive, prefix + digits, sign_length);
}

std::string real_field(const Directive& directive, long double value) {
  char conversion = directive.conversion;
  if (std::strchr("eEfgG", conversion) == nullptr) conversion = 'g';
  std::string spec = "%";
  if (directive.left_justified) spec += '-';
  if (directive.zero_padded) spec += '0';
  if (directive.plus) spec += '+';
  if (directive.blank) spec += ' ';
  if (directive.alternate) spec += '#';
  spec += std::to_string(directive.width);
  if (directive.precision) spec += '.' + std::to_string(*directive.precision);
  spec += 'L';
  spec += conversion;
  // The format is built here from checked parts, and the value is the one it names.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int length = std::snprintf(nullptr, 0, spec.c_str(), value);
  std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
  std::snprintf(text.data(), text.size(), spec.c_str(), value);
#pragma GCC diagnostic pop
  text.pop_back();
  return text;
}

std::string text_field(const Directive& directive, const char* text) {
  if (text == nullptr) text = "(null)";
  const std::size_t length =
      directive.precision ? strnlen(text, *directive.precision) : std::strlen(text);
  return pad(directive, std::string(text, length));
}

std::string address_field(const Directive& directive, std::uint64_t address) {
  Directive hexadecimal = directive;
  hexadecimal.conversion = 'X';
  hexadecimal.wide = true;
  std::string digits;
  for (; address != 0; address /= 16)
    digits.insert(digits.begin(), "0123456789ABCDEF"[address % 16]);
  if (digits.empty()) digits = "0";
  return pad(hexadecimal, digits);
}

/// The text of a directive for its argument, which may be of another kind than it expects.
std::string field(const Directive& directive, const PrintArgument& argument) {
  const char conversion = directive.conversion;
  switch (argument.kind) {
    case PrintArgument::Kind::integer:
      if (conversion == 'c')
        return pad(directive, std::string(1, static_cast<char>(argument.integer)));
      if (conversion == 'p')
        return address_field(directive, static_cast<std::uint32_t>(argument.integer));
      if (std::strchr("eEfgG", conversion) != nullptr)
        return real_field(directive, static_cast<long double>(argument.integer));
      if (std::strchr("diuoxX", conversion) != nullptr)
        return integer_field(directive, argument.integer);
      {
        Directive decimal = directive;
        decimal.conversion = 'd';
        decimal.wide = true;
        return integer_field(decimal, argument.integer);
      }
    case PrintArgument::Kind::real: return real_field(directive, argument.real);
    case PrintArgument::Kind::text: return text_field(directive, argument.text);
    case PrintArgument::Kind::address:
      return address_field(directive, reinterpret_cast<std::uintptr_t>(argument.address));
    case PrintArgument::Kind::count: return {};
  }
  return {};
}

constexpr std::string_view conversions_with_argument = "diuoxXpcsneEfgG";

/// Collects what the format produces and hands it on in pieces.
class Staging {
 public:
  explicit Staging(const PieceWriter& write) : write_(write) {}
  /// False once a write has failed; the failure is then the result.
  bool add(std::string_view text) {
    while (!text.empty()) {
      const std::size_t room = print_piece - buffer_.size();
      buffer_.append(text.substr(0, room));
      produced_ += static_cast<std::int32_t>(std::min(room, text.size()));
      text.remove_prefix(std::min(room, text.size()));
      if (buffer_.size() == print_piece && !flush()) return false;
    }
    return true;
  }
  bool flush() {
    if (buffer_.empty()) return true;
    failure_ = write_(buffer_);
    buffer_.clear();
    return failure_ >= 0;
  }
  [[nodiscard]] std::int32_t produced() const { return produced_; }
  [[nodiscard]] std::int32_t result() const { return failure_ < 0 ? failure_ : produced_; }

 private:
  const PieceWriter& write_;
  std::string buffer_;
  std::int32_t produced_ = 0;
  int failure_ = 0;
};

}  // namespace

std::int32_t print_formatted(std::string_view format, std::span<const PrintArgument> arguments,
                             const PieceWriter& write) {
  Staging staging(write);
  ArgumentList list(arguments);
  while (!format.empty()) {
    const std::size_t sign = format.find('%');
    if (!staging.add(format.substr(0, sign))) return staging.result();
    if (sign == std::string_view::npos) break;
    format.remove_prefix(sign + 1);

    Directive directive;
    if (!take_directive(format, list, directive)) break;
    if (conversions_with_argument.find(directive.conversion) == std::string_view::npos) {
      if (!staging.add(std::string_view(&directive.conversion, 1))) return staging.result();
      continue;
    }
    const PrintArgument* argument = list.take();
    if (argument == nullptr) continue;
    if (directive.conversion == 'n') {
      if (argument->kind == PrintArgument::Kind::count && argument->count != nullptr) {
        *argument->count = static_cast<std::int16_t>(staging.produced());
      }
      continue;
    }
    if (!staging.add(field(directive, *argument))) return staging.result();
  }
  staging.flush();
  return staging.result();
}

}  // namespace vxprobe
