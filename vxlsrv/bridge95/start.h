#pragma once

#include <cstdint>
#include <optional>

#include "system/process.h"

namespace vxlsrv::bridge95 {

/// Results of the start, which the call reports as its own errors.
enum StartFailure : int {
  error_system_call = 102,    ///< a system call failed, or the starter refused the command
  error_name_too_long = 103,  ///< a program or instance name of 512 characters or more
  error_refused = 9270,       ///< the starter refused for another reason
};

struct Started {
  std::uint32_t process_id = 0;
  std::uint32_t thread_id = 0;
  std::optional<sys::Process> server;  ///< the started server, held to wait on until it ends
};

/// Starts the program of a shared-memory connection. `arguments` is the list of NUL-terminated
/// strings, `second_argument` its second string or null; both may be rewritten. 0 or a
/// StartFailure.
[[nodiscard]] int start_server(const char* program, std::uint32_t program_length, char* arguments,
                               const char* second_argument, Started& started);

}  // namespace vxlsrv::bridge95
