#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The server's end of the two paths to a local client.
namespace echo {

/// One client, reached by messages.
class Link {
 public:
  virtual ~Link() = default;
  /// The next message, or a part of the stream; false once the client is gone.
  [[nodiscard]] virtual bool receive(std::string& message) = 0;
  [[nodiscard]] virtual bool send(std::string_view message) = 0;
};

/// Waits for the client of the named-pipe path.
[[nodiscard]] std::unique_ptr<Link> accept_pipe_client();
/// Waits for the start event of the shared-memory path and answers the handshake.
[[nodiscard]] std::unique_ptr<Link> accept_memory_client();

}  // namespace echo
