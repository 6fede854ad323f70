#pragma once

#include <sys/socket.h>

#include "system/wait.h"

namespace vxxport {

enum class Reached { yes, failed, timed_out, interrupted };

struct Reach {
  Reached outcome = Reached::yes;
  int system_error = 0;  ///< of a failure
};

/// Connects a socket that does not block, waiting at most until `deadline`.
[[nodiscard]] Reach connect_before(int descriptor, const sockaddr* address, socklen_t length,
                                   sys::Deadline deadline);

/// Makes the socket block again, as the session layer expects.
[[nodiscard]] bool make_blocking(int descriptor);

}  // namespace vxxport
