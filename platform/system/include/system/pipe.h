#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "system/descriptor.h"
#include "system/wait.h"

namespace sys {

/// The place of the named pipe `name`: pipe/NAME in the runtime directory. Empty when the runtime
/// directory is unusable or the path would be too long for a socket.
[[nodiscard]] std::string pipe_path(std::string_view name);

/// The server end of a named pipe: a Unix stream socket that takes one client. The name goes away
/// with this object, or at once when a client is taken.
class PipeServer {
 public:
  /// Nothing, with last_error() set, when the pipe cannot be made.
  [[nodiscard]] static std::optional<PipeServer> create(std::string_view name);

  PipeServer(PipeServer&&) noexcept = default;
  PipeServer& operator=(PipeServer&&) noexcept = default;
  ~PipeServer();

  /// The pipe to the client that opened it; an empty descriptor when none did before the deadline.
  [[nodiscard]] Descriptor accept(Deadline deadline);

 private:
  PipeServer(Descriptor socket, std::string path)
      : socket_(std::move(socket)), path_(std::move(path)) {}

  Descriptor socket_;
  std::string path_;
};

/// Opens the client end of a named pipe; an empty descriptor when no server has made it, or it
/// takes no client.
[[nodiscard]] Descriptor open_pipe(std::string_view name);

/// How many bytes can be read from a pipe without waiting; nothing when it cannot be asked.
[[nodiscard]] std::optional<std::size_t> bytes_waiting(int descriptor);

/// Reads up to `size` bytes, again after a signal. The count, 0 at the end, or -1.
[[nodiscard]] long read_some(int descriptor, void* buffer, std::size_t size);

/// Writes all of `size` bytes without raising SIGPIPE, again after a signal. False on failure.
[[nodiscard]] bool write_all_bytes(int descriptor, const void* bytes, std::size_t size);

}  // namespace sys
