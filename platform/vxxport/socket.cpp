#include "platform/vxxport/socket.h"

#include <fcntl.h>

#include <cerrno>

namespace vxxport {

Reach connect_before(int descriptor, const sockaddr* address, socklen_t length,
                     sys::Deadline deadline) {
  if (::connect(descriptor, address, length) == 0) return {};
  // A connect that a signal breaks off goes on in the background, as if it had not returned.
  if (errno != EINPROGRESS && errno != EINTR) return {Reached::failed, errno};
  sys::Watch watch{.descriptor = descriptor, .for_writing = true};
  switch (sys::wait_for_any({&watch, 1}, deadline)) {
    case sys::Waited::ready: break;
    case sys::Waited::timed_out: return {Reached::timed_out, 0};
    case sys::Waited::interrupted: return {Reached::interrupted, 0};
    case sys::Waited::failed: return {Reached::failed, errno};
  }
  int result = 0;
  socklen_t size = sizeof result;
  if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &result, &size) != 0) {
    return {Reached::failed, errno};
  }
  return {result == 0 ? Reached::yes : Reached::failed, result};
}

bool make_blocking(int descriptor) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  return flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace vxxport
