#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace vxprobe {

/// Keys that arrive while the program is busy, kept in order for its next read.
template <class Key>
class TypeAhead {
 public:
  static constexpr std::size_t capacity = 256;

  /// False when the queue is full; the key is then lost.
  [[nodiscard]] bool store(const Key& key) {
    if (size_ == capacity) return false;
    keys_[(first_ + size_) % capacity] = key;
    ++size_;
    return true;
  }

  [[nodiscard]] std::optional<Key> take() {
    if (size_ == 0) return std::nullopt;
    const Key key = keys_[first_];
    first_ = (first_ + 1) % capacity;
    --size_;
    return key;
  }

  [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
  [[nodiscard]] std::size_t size() const noexcept { return size_; }

 private:
  std::array<Key, capacity> keys_{};
  std::size_t first_ = 0;
  std::size_t size_ = 0;
};

}  // namespace vxprobe
