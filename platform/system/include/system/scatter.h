#pragma once

#include <sys/uio.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sys {

/// Moves past the first `count` bytes of a list of areas, as a partial sendmsg or recvmsg leaves
/// it, so that the next call takes up the rest. Areas that are done leave the list.
inline void consume(std::span<iovec>& parts, std::size_t count) {
  while (!parts.empty() && count >= parts.front().iov_len) {
    count -= parts.front().iov_len;
    parts = parts.subspan(1);
  }
  if (!parts.empty()) {
    parts.front().iov_base = static_cast<std::uint8_t*>(parts.front().iov_base) + count;
    parts.front().iov_len -= count;
  }
}

/// The areas that are not empty, as a list for sendmsg or recvmsg; the count of those listed, at
/// most N.
template <std::size_t N>
std::size_t gather(std::span<const std::span<std::uint8_t>> areas, std::array<iovec, N>& parts) {
  std::size_t count = 0;
  for (const auto area : areas) {
    if (area.empty() || count == N) continue;
    parts[count++] = iovec{area.data(), area.size()};
  }
  return count;
}

}  // namespace sys
