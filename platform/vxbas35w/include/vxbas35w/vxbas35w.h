#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The core library: texts and numbers. Case is that of ASCII, whatever the locale.

/// Negative, zero or positive, as `a` sorts before, with or after `b` when case is ignored.
[[nodiscard]] int vxbas35w_compare_nocase(std::string_view a, std::string_view b) noexcept;

/// The same over the first `count` characters of each.
[[nodiscard]] int vxbas35w_compare_n_nocase(std::string_view a, std::string_view b,
                                            std::size_t count) noexcept;

/// Negative, zero or positive, as the first `count` characters of `a` sort before, with or after
/// those of `b`, case counting.
[[nodiscard]] int vxbas35w_compare_counted(std::string_view a, std::string_view b,
                                           std::size_t count) noexcept;

/// The number that the whole text spells in decimal; nothing for other text or beyond 32 bits.
[[nodiscard]] std::optional<std::int32_t> vxbas35w_text_to_long(std::string_view text) noexcept;

/// A reading of the core library's clock: milliseconds from an arbitrary start, modulo 2^32.
[[nodiscard]] std::uint32_t vxbas35w_clock() noexcept;

/// The milliseconds from `start`, a reading of vxbas35w_clock, to now.
[[nodiscard]] std::uint32_t vxbas35w_clock_elapsed(std::uint32_t start) noexcept;

namespace vxbas35w {

[[nodiscard]] inline bool equal_nocase(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && vxbas35w_compare_nocase(a, b) == 0;
}

[[nodiscard]] inline bool starts_with_nocase(std::string_view text,
                                             std::string_view prefix) noexcept {
  return equal_nocase(text.substr(0, prefix.size()), prefix);
}

[[nodiscard]] constexpr bool is_space(char c) noexcept {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

/// `text` without the white space around it.
[[nodiscard]] std::string_view trim(std::string_view text) noexcept;

[[nodiscard]] std::string to_lower(std::string_view text);
[[nodiscard]] std::string to_upper(std::string_view text);

enum class Base {
  decimal,
  by_prefix,  ///< 0x is hexadecimal, a leading 0 octal
};

/// The number at the start of a text: blanks, a sign, then digits up to the first other character.
/// Nothing when there is no digit. A number beyond 64 bits becomes the nearest that fits.
[[nodiscard]] std::optional<std::int64_t> leading_number(std::string_view text,
                                                         Base base = Base::decimal) noexcept;

}  // namespace vxbas35w
