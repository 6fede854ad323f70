#pragma once

#include <sys/uio.h>

#include <cstdint>
#include <mutex>
#include <span>

#include "system/wait.h"
#include "vxsess/connection.h"
#include "vxsess/frames.h"
#include "vxutil/memory.h"
#include "vxxport/transport.h"

struct vxsess_context;

namespace vxsess {

/// Reads a connection's socket, waiting until a deadline.
class SocketSource final : public ByteSource {
 public:
  explicit SocketSource(int descriptor) : descriptor_(descriptor) {}

  void wait_until(sys::Deadline deadline) { deadline_ = deadline; }

  [[nodiscard]] long read(std::span<std::uint8_t> into) override {
    return read_scattered({&into, 1});
  }
  [[nodiscard]] long read_scattered(std::span<const std::span<std::uint8_t>> areas) override;

  int system_error = 0;  ///< errno behind the last failure

 private:
  int descriptor_;
  sys::Deadline deadline_ = sys::Deadline::never();
};

/// A failure of the line: a session number and the errno behind it.
struct LineFailure {
  std::uint16_t number = 0;
  int system_error = 0;
};

/// The state of one connected line. Sends may come from another thread than receives, as a break
/// does while a receive waits, so sending takes a lock.
class Line {
 public:
  Line(vxutil_global_context* global, vxxport::Channel channel, std::uint16_t buffer_size);

  /// Buffers data; whole frames go out as they fill, and everything at once with `push`.
  [[nodiscard]] LineFailure send_data(std::span<const std::uint8_t> data, bool push);
  /// Sends what is buffered, then the marker.
  [[nodiscard]] LineFailure send_marker(std::uint8_t kind);
  [[nodiscard]] LineFailure flush();
  /// Sends one frame of another type than data, its payload in two parts.
  [[nodiscard]] LineFailure send_frame(FrameType type, std::span<const std::uint8_t> first,
                                       std::span<const std::uint8_t> second);
  /// Data frames from now on carry at most `size` bytes, no more than the line was made for.
  void agree(std::uint16_t size);

  /// Sends what is buffered, then receives as FrameReader::read does, until `deadline`. With
  /// `markers_only` data is dropped.
  [[nodiscard]] LineFailure receive(std::span<std::uint8_t> into, Frame& frame,
                                    sys::Deadline deadline, bool markers_only);

  /// Whether a receive would find something without waiting.
  [[nodiscard]] bool has_unread() const { return reader_.has_unread(); }
  [[nodiscard]] int descriptor() const { return channel_.descriptor.get(); }
  [[nodiscard]] std::uint16_t buffer_size() const { return buffer_size_; }
  [[nodiscard]] vxxport::Protocol protocol() const { return channel_.protocol; }
  [[nodiscard]] const std::string& peer() const { return channel_.peer; }

  vxutil_global_context* global;       ///< for trace lines
  vxsess_connection* owner = nullptr;  ///< whose event byte a wait sets
  vxsess_context* watcher = nullptr;   ///< the session whose waits watch this line, if any

 private:
  [[nodiscard]] LineFailure flush_locked();
  [[nodiscard]] LineFailure write_all(std::span<iovec> parts);

  vxxport::Channel channel_;
  std::uint16_t buffer_size_;
  FrameReader reader_;
  SocketSource source_;
  std::mutex sending_;
  vxutil::Vector<std::uint8_t> pending_;  ///< a data frame's header, then the data buffered
  std::size_t pending_data_ = 0;
  LineFailure sending_failed_;  ///< once a send failed, the line takes no more
};

/// The call timeout of a context's parameters.
[[nodiscard]] sys::Deadline::Clock::duration call_timeout(const vxutil_global_context& context);

/// Sets the error record from a failure and gives -1.
int record(vxsess_error& error, LineFailure failure, std::uint16_t secondary = 0);

}  // namespace vxsess
