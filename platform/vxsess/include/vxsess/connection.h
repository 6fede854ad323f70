#pragma once

#include <cstdint>
#include <memory>

#include "vxsess/error.h"
#include "vxxport/transport.h"

namespace vxsess {

/// The line under a connection: its channel, buffers and frame reader. Only the session layer
/// looks inside.
class Line;
struct EndLine {
  void operator()(Line* line) const noexcept;
};

/// What a connection is for. A control connection carries requests and their answers, and each of
/// its receives waits at most TARVIX.CALL_TIMEOUT; a data connection's receives wait without limit.
enum class Role : std::uint8_t { data = 0, control = 2 };

/// The event byte that a wait leaves in a connection.
enum class Event : std::uint8_t {
  none = 0,      ///< the wait ran out, or the connection was not ready
  incoming = 1,  ///< data or a marker waits to be received
  ended = 2,     ///< the far end closed the line or it failed: a receive says how
};

/// Bits of vxsess_connection::line_state.
namespace line {
inline constexpr std::uint16_t more_data = 0x0001;  ///< a receive stopped short; more may follow
inline constexpr std::uint16_t retry = 0x0002;      ///< for the caller's own receive loops
inline constexpr std::uint16_t turned = 0x0040;     ///< the far end asks for the line; never set,
                                                    ///< since the line is full duplex
}  // namespace line

/// Bits of vxsess_connection::session_flags.
namespace flag {
/// Set while the caller drains for a reset marker: receives then drop data and give markers only.
inline constexpr std::uint16_t drop_data = 0x0400;
}  // namespace flag

/// Values of the mode word; see vxsess_conn_mode.
namespace mode {
inline constexpr std::uint16_t normal = 0;
/// The caller drains the line after a break: every receive waits at most TARVIX.CALL_TIMEOUT.
inline constexpr std::uint16_t drain = 2;
}  // namespace mode

}  // namespace vxsess

/// One connection of the session layer. Its caller owns it and may move it; the line ends with it.
/// Only the session layer writes its fields, except where a field says otherwise.
struct vxsess_connection {
  vxsess_connection() = default;
  vxsess_connection(vxsess_connection&& other) noexcept;
  vxsess_connection& operator=(vxsess_connection&& other) noexcept;
  ~vxsess_connection();

  /// Of a data operation: in, the type of what is sent; out, the vxsess::FrameType received.
  std::uint8_t packet_type = 0;
  vxsess::Role role = vxsess::Role::data;     ///< set by the caller before the connect
  std::uint8_t event = 0;                     ///< a vxsess::Event, left by vxsess_event_wait
  std::uint16_t line_state = 0;               ///< vxsess::line bits; the caller may set retry
  std::uint16_t mode = vxsess::mode::normal;  ///< read and set through vxsess_conn_mode
  std::uint16_t session_flags = 0;  ///< vxsess::flag bits; the caller sets and clears them
  std::unique_ptr<vxsess::Line, vxsess::EndLine> line;  ///< null unless connected

  /// Where a failure on this connection leaves its numbers when the caller names no other record.
  vxsess_error error;

  [[nodiscard]] bool connected() const { return line != nullptr; }
};

/// A text area as the routing code and the session connect pass it.
struct nri_buffer {
  std::uint16_t length = 0;  ///< bytes in use, without a closing NUL
  std::uint16_t size = 0;    ///< room in `text`
  char* text = nullptr;      ///< owned by whoever filled the descriptor
};

/// A send or receive area of a connection, made by vxsess_buffer_create.
struct vxsess_buffer {
  std::uint8_t* data = nullptr;
  std::uint16_t size = 0;
  std::uint16_t used = 0;  ///< bytes to send, or bytes received
};

/// Options of a call, handed by the caller through the routing code to vxsess_connect.
struct vxsess_connect_info {
  std::uint16_t buffer_size = 0;     ///< out: the size of a data frame that the far end agreed
  std::uint16_t options = 0;         ///< in and out, vxsess::option bits
  std::uint16_t stream_options = 0;  ///< set to 15 by callers that keep streams open
  std::uint16_t dead_connection_minutes = 0;  ///< probe an idle line this often; see enabled
  std::uint16_t dead_connection_enabled = 0;  ///< 1 when the minutes are to be used
  std::uint32_t call_flags = 0;               ///< vxsess::call bits
};

namespace vxsess {

/// Bits of vxsess_connect_info::options.
namespace option {
/// Reported when a call completes only in part and the caller must finish it; a call here always
/// completes, so it is never set.
inline constexpr std::uint16_t asynchronous = 0x0002;
}  // namespace option

/// Bits of vxsess_connect_info::call_flags that callers set. They ask for nothing that a call of
/// this layer does not do anyway, and are kept for the caller.
namespace call {
inline constexpr std::uint32_t client = 0x0010;   ///< a client's own call
inline constexpr std::uint32_t control = 0x0040;  ///< a control request
}  // namespace call

/// What vxsess_conn_info reports of a connection.
struct Status {
  bool connected = false;
  bool interrupt_allowed = false;  ///< an interrupt marker may be sent
  std::uint16_t buffer_size = 0;   ///< the size agreed for data frames
  vxxport::Protocol protocol = vxxport::Protocol::tcp;
};

}  // namespace vxsess
