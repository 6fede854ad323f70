/*
 * Compares, converts and trims text by ASCII rules alone, and reads a millisecond clock. Both
 * caseless comparisons share one loop, and text_to_long checks the shape of the whole text before
 * it leaves the conversion to leading_number. The clock functions count modulo 2^32.
 */
#include "vxbas35w/vxbas35w.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <limits>

namespace {

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool take_minus(std::string_view& text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  return negative;
}

}  // namespace

int vxbas35w_compare_nocase(std::string_view a, std::string_view b) noexcept {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Going through unsigned char makes bytes above 127 sort after ASCII, whether or not char is
    // signed.
    const int order =
        static_cast<unsigned char>(lower(a[i])) - static_cast<unsigned char>(lower(b[i]));
    if (order != 0) return order;
  }
  // When the common part is equal the longer text sorts last: "ab" against "ABC" gives 0 - 1 = -1.
  return static_cast<int>(a.size() > common) - static_cast<int>(b.size() > common);
}

int vxbas35w_compare_n_nocase(std::string_view a, std::string_view b, std::size_t count) noexcept {
  return vxbas35w_compare_nocase(a.substr(0, count), b.substr(0, count));
}

int vxbas35w_compare_counted(std::string_view a, std::string_view b, std::size_t count) noexcept {
  return a.substr(0, count).compare(b.substr(0, count));
}

std::optional<std::int32_t> vxbas35w_text_to_long(std::string_view text) noexcept {
  std::string_view digits = text;
  take_minus(digits);
  // This also turns away blanks and trailing characters, which leading_number would accept. An
  // empty text or a lone sign passes here and is refused below for want of a digit.
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const auto number = vxbas35w::leading_number(text);
  // The narrowing must give the same number back: 2147483648 becomes -2147483648, which differs,
  // so the result is nothing.
  if (!number || *number != static_cast<std::int32_t>(*number)) return std::nullopt;
  return static_cast<std::int32_t>(*number);
}

namespace vxbas35w {

std::string_view trim(std::string_view text) noexcept {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

std::string to_lower(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), lower);
  return result;
}

std::string to_upper(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), upper);
  return result;
}

std::optional<std::int64_t> leading_number(std::string_view text, Base base) noexcept {
  text = trim(text);
  const bool negative = take_minus(text);
  int radix = 10;
  if (base == Base::by_prefix && text.starts_with('0')) {
    // "0x1F" is read in base 16 as 31 and "017" in base 8 as 15. A bare "0x" has no digit after
    // the prefix, so it is read as octal and gives 0.
    radix = text.size() > 2 && lower(text[1]) == 'x' ? 16 : 8;
    if (radix == 16) text.remove_prefix(2);
  }

  constexpr std::uint64_t largest = std::numeric_limits<std::int64_t>::max();
  std::uint64_t magnitude = largest;  // from_chars leaves it alone when the number is too large
  const auto read = std::from_chars(text.data(), text.data() + text.size(), magnitude, radix);
  if (read.ec == std::errc::invalid_argument) return std::nullopt;
  // The cap keeps both the cast and the negation below within the signed range.
  const auto number = static_cast<std::int64_t>(std::min(magnitude, largest));
  return negative ? -number : number;
}

}  // namespace vxbas35w

std::uint32_t vxbas35w_clock() noexcept {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::uint32_t vxbas35w_clock_elapsed(std::uint32_t start) noexcept {
  // A start of 4294967290 and a reading of 10 give 16, so one wrap of the clock does no harm.
  return vxbas35w_clock() - start;  // modulo 2^32, like the readings
}
