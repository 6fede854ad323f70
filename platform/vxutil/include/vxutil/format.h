#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace vxutil {

/// An argument of a message: a number, or a view of a text.
struct Argument {
  template <std::integral T>
  Argument(T value) : number(static_cast<std::int64_t>(value)), is_number(true) {}
  Argument(std::string_view value) : text(value) {}
  Argument(const std::string& value) : text(value) {}
  Argument(const char* value) : text(value != nullptr ? value : "") {}

  std::string_view text;
  std::int64_t number = 0;
  bool is_number = false;
};

using Arguments = std::initializer_list<Argument>;

/// printf for formats that come from a file, which no compiler can check. It knows d, i, u, o, x, X
/// and s with their flags and widths. An argument of the other kind than its directive is printed
/// as what it is, and a missing one as nothing.
[[nodiscard]] std::string format(std::string_view pattern, std::span<const Argument> arguments);

[[nodiscard]] inline std::string format(std::string_view pattern, Arguments arguments) {
  return format(pattern, std::span(arguments.begin(), arguments.size()));
}

/// Copies as much of `text` as fits into a C caller's buffer with its NUL; gives that length.
std::size_t copy_cut(std::string_view text, char* buffer, std::size_t size) noexcept;

}  // namespace vxutil

/// "KTP version 2.3.3.0.0 for Linux". A version word packs its five numbers into 8, 4, 8, 4 and 8
/// bits.
[[nodiscard]] std::string vxutil_version_banner(std::string_view component, std::uint32_t version);

namespace vxutil {
inline constexpr std::uint32_t product_version = 0x02303000;
}  // namespace vxutil
