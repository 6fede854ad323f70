#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

namespace vxprobe {

/// One argument of a formatted write, which knows its kind: a directive that expects another kind
/// prints it as what it is, and one that finds no argument prints nothing. So a format from a file
/// cannot reach beyond the arguments that the caller gave.
struct PrintArgument {
  enum class Kind { integer, real, text, address, count };

  template <std::integral T>
  PrintArgument(T value) : kind(Kind::integer), integer(static_cast<std::int64_t>(value)) {}
  template <std::floating_point T>
  PrintArgument(T value) : kind(Kind::real), real(static_cast<long double>(value)) {}
  /// A null text prints as "(null)".
  PrintArgument(const char* value) : kind(Kind::text), text(value) {}
  PrintArgument(std::nullptr_t) : kind(Kind::text) {}
  PrintArgument(const void* value) : kind(Kind::address), address(value) {}
  /// Where a %n directive stores how many characters were produced before it.
  PrintArgument(std::int16_t* value) : kind(Kind::count), count(value) {}

  Kind kind;
  std::int64_t integer = 0;
  long double real = 0;
  const char* text = nullptr;
  const void* address = nullptr;
  std::int16_t* count = nullptr;
};

}  // namespace vxprobe
