#pragma once

#include <sys/uio.h>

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

}  // namespace sys
