#pragma once

#include <sys/socket.h>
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

/// Receives into the areas: a single one with recv, several with recvmsg, which costs the kernel
/// more for the list it has to copy in. The count, 0 at the end, or -1 with errno set.
inline long receive_parts(int socket, std::span<iovec> parts) {
  if (parts.size() == 1) return ::recv(socket, parts[0].iov_base, parts[0].iov_len, 0);
  msghdr message{};
  message.msg_iov = parts.data();
  message.msg_iovlen = parts.size();
  return ::recvmsg(socket, &message, 0);
}

/// Sends the areas in the same way, without raising SIGPIPE. The count sent, or -1 with errno set.
inline long send_parts(int socket, std::span<iovec> parts) {
  if (parts.size() == 1) return ::send(socket, parts[0].iov_base, parts[0].iov_len, MSG_NOSIGNAL);
  msghdr message{};
  message.msg_iov = parts.data();
  message.msg_iovlen = parts.size();
  return ::sendmsg(socket, &message, MSG_NOSIGNAL);
}

}  // namespace sys
