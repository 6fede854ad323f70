#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vxutil {

using Bytes = std::span<const std::uint8_t>;

[[nodiscard]] inline Bytes as_bytes(std::string_view text) noexcept {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

[[nodiscard]] inline std::string_view as_text(Bytes bytes) noexcept {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// Reads bytes that come from outside. A read beyond the end gives nothing and moves nothing.
class ByteCursor {
 public:
  explicit ByteCursor(Bytes bytes) noexcept : rest_(bytes) {}

  [[nodiscard]] std::optional<Bytes> take(std::size_t count) noexcept {
    if (count > rest_.size()) return std::nullopt;
    const Bytes taken = rest_.first(count);
    rest_ = rest_.subspan(count);
    return taken;
  }
  [[nodiscard]] std::optional<std::uint8_t> byte() noexcept { return big_endian<std::uint8_t>(); }

  template <class Unsigned>
  [[nodiscard]] std::optional<Unsigned> big_endian() noexcept {
    const auto bytes = take(sizeof(Unsigned));
    if (!bytes) return std::nullopt;
    return fold<Unsigned>(bytes->begin(), bytes->end());
  }

  template <class Unsigned>
  [[nodiscard]] std::optional<Unsigned> little_endian() noexcept {
    const auto bytes = take(sizeof(Unsigned));
    if (!bytes) return std::nullopt;
    return fold<Unsigned>(bytes->rbegin(), bytes->rend());
  }

 private:
  template <class Unsigned, class Iterator>
  static Unsigned fold(Iterator byte, Iterator end) noexcept {
    std::uint64_t value = 0;
    for (; byte != end; ++byte) value = value << 8 | *byte;
    return static_cast<Unsigned>(value);
  }

  Bytes rest_;
};

}  // namespace vxutil
