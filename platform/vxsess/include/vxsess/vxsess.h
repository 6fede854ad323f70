#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "vxsess/connection.h"
#include "vxsess/error.h"
#include "vxsess/frames.h"
#include "vxutil/context.h"
#include "vxutil/memory.h"

// The session layer: calls to addresses, the data and markers on them, and waits for events. A
// failing operation returns -1 (or a negative count) and leaves its numbers in the error record of
// the connection, see error.h. Nothing here raises.

/// How long vxsess_event_wait waits.
struct vxsess_wait_params {
  std::int32_t timeout_seconds = 0;  ///< -1 without limit, 0 not at all
};

/// The session layer's state for one user of a global context. It belongs to one thread.
struct vxsess_context {
  explicit vxsess_context(vxutil_global_context& context) : global(&context) {}

  vxutil_global_context* global;          ///< for parameters, trace and messages
  vxsess_wait_params wait;                ///< of vxsess_event_wait, set by vxsess_event_setup
  vxutil::Vector<vxsess::Line*> watched;  ///< the lines that an event wait watches
};

namespace vxsess {

/// The data operations of vxsess_data_op.
enum class DataOp : std::uint8_t {
  send = 67,            ///< `data` bytes, `*count` of them; no data and no count sends nothing more
  receive = 68,         ///< into `data`, up to `*count` bytes; `*count` becomes the bytes received
  send_buffer = 84,     ///< `data` is a vxsess_buffer; its used part goes out at once
  receive_buffer = 85,  ///< `data` is a vxsess_buffer; `used` becomes the bytes received
};

/// Flags of vxsess_data_op.
namespace data_flag {
inline constexpr std::uint16_t push = 0x0002;    ///< send what is buffered, now
inline constexpr std::uint16_t turn = 0x0020;    ///< the caller turns to receive: send it now too
inline constexpr std::uint16_t urgent = 0x0100;  ///< a break or interrupt marker
}  // namespace data_flag

/// Flags of vxsess_disconnect.
namespace disconnect_flag {
inline constexpr std::uint16_t abandon = 0x0004;  ///< close at once, whatever is buffered
inline constexpr std::uint16_t force = 0x0040;    ///< close at once, whatever is buffered
}  // namespace disconnect_flag

/// Operations of vxsess_conn_mode.
enum class ModeOp : std::uint16_t {
  get = 1,      ///< `mode` receives the mode word
  restore = 2,  ///< the mode word becomes `mode`, as an earlier get gave it
  set = 3,      ///< the mode word becomes `mode`
};

/// What vxsess_adapter_info tells of an adapter.
enum class AdapterItem : std::uint16_t {
  name = 1,     ///< the PROTOCOL keyword, such as "tcp"
  library = 2,  ///< the base name of its library
  version = 3,  ///< its version line
};

/// Ends a session context.
struct EndSession {
  void operator()(vxsess_context* session) const noexcept;
};
using SessionUse = std::unique_ptr<vxsess_context, EndSession>;

/// vxsess_init for C++; null when memory runs out.
[[nodiscard]] SessionUse open_session(vxutil_global_context& context);

}  // namespace vxsess

/// Makes a session context for `context`; null when memory runs out. End it with vxsess_term.
[[nodiscard]] vxsess_context* vxsess_init(vxutil_global_context& context);

/// Accepts null.
void vxsess_term(vxsess_context* session) noexcept;

/// Places a call on `connection`, which must not be connected, to the address in `address`: an
/// ADDRESS, or an ADDRESS_LIST, DESCRIPTION or DESCRIPTION_LIST whose addresses are tried in turn
/// while the failure could be helped by another; NULs at the end of the text are not part of it.
/// The far end receives `connect_data` (none when null). What it replies, accepting or refusing,
/// goes into `reply` when one is given, cut to its size and closed with a NUL. `info`, when given,
/// receives the buffer size agreed. Failures go into `error`, or into the connection's own record
/// when that is null; 12564 is a refusal. Every wait of the call ends after TARVIX.CALL_TIMEOUT
/// seconds.
[[nodiscard]] int vxsess_connect(vxsess_context& session, vxsess_connection& connection,
                                 const nri_buffer& address, const nri_buffer* connect_data,
                                 nri_buffer* reply, vxsess_connect_info* info, vxsess_error* error);

/// Ends the call. With flags 0 what is buffered goes out first, and when that fails the line stays
/// and the result is -1, so that the caller can force; vxsess::disconnect_flag bits close at once.
/// A connection that is not connected gives 0.
int vxsess_disconnect(vxsess_connection& connection, std::uint16_t flags);

/// Moves data or a marker; see vxsess::DataOp. A send buffers what is less than a frame until a
/// push, a marker or a receive; a `packet_type` of 17 sends a marker, whose kind is the first byte.
/// A receive gives `*packet_type` 1 for data and 17 for a marker (its kind in the first byte); it
/// first sends what is buffered. 0, or -1 with the numbers in the connection's error record.
[[nodiscard]] int vxsess_data_op(vxsess_connection& connection, vxsess::DataOp operation,
                                 void* data, std::uint16_t* count, std::uint8_t* packet_type,
                                 std::uint16_t flags);

/// Buffers `count` bytes of data to send; gives the count, or -1.
[[nodiscard]] long vxsess_send_raw(vxsess_connection& connection, const void* data,
                                   std::size_t count);

/// TARVIX.CALL_TIMEOUT of the context: how long a call, or the rest of a control answer, may take.
[[nodiscard]] std::chrono::steady_clock::duration vxsess_call_timeout(
    const vxutil_global_context& context);

/// Receives up to `count` bytes of data, at least one, waiting at most TARVIX.CALL_TIMEOUT: the
/// rest of a control answer. Markers are passed over. Gives the count, 0 at the end of the line,
/// or -1.
[[nodiscard]] long vxsess_receive_raw(vxsess_connection& connection, void* data, std::size_t count);
/// The same, waiting at most until `deadline`: for an answer whose every wait shares one deadline.
/// Once the deadline has passed, only what has already arrived is taken; then -1 with 12535.
[[nodiscard]] long vxsess_receive_raw(vxsess_connection& connection, void* data, std::size_t count,
                                      std::chrono::steady_clock::time_point deadline);

/// Makes a connection's send or receive area of `size` bytes. 0, or -1 when memory runs out, with
/// the area's data null.
[[nodiscard]] int vxsess_buffer_create(vxsess_context& session, vxsess_buffer& buffer,
                                       std::uint16_t size);

/// Frees an area and clears its descriptor. Accepts one whose data is null.
void vxsess_buffer_destroy(vxsess_context& session, vxsess_buffer& buffer) noexcept;

/// Adds `connections` to those that vxsess_event_wait watches without being given one (none leaves
/// them as they are) and takes `params` for the next waits. 0, or -1 with the numbers in `result`
/// (when given) for a connection that is not connected.
[[nodiscard]] int vxsess_event_setup(vxsess_context& session,
                                     std::span<vxsess_connection* const> connections,
                                     const vxsess_wait_params& params, vxsess_error* result);

/// Waits for data, a marker or the end on `connection`, or when that is null on any watched
/// connection, as long as the wait parameters say. Each ready connection's event byte becomes
/// non-zero; all stay 0 when the time ran out. 0, or -1 with the numbers in the connection's error
/// record (the first watched one's when none is given): 12552 when a signal interrupted the wait.
[[nodiscard]] int vxsess_event_wait(vxsess_context& session, vxsess_connection* connection);

/// TARVIX.KEEPALIVE_MINUTES: how often a client probes an idle line; 0 is off.
[[nodiscard]] std::uint16_t vxsess_dcd_interval(vxsess_context& session);

/// Tells of adapter `index`, counted from 1 up to vxxport_adapter_count. 0; 12558 with an empty
/// text for an adapter that is not installed; 12562 past the last one.
[[nodiscard]] int vxsess_adapter_info(vxsess_context& session, std::uint16_t index,
                                      vxsess::AdapterItem item, std::string& text);

/// Reads or sets the connection's mode word; see vxsess::mode. 0, or -1 for an operation that is
/// not a vxsess::ModeOp.
int vxsess_conn_mode(vxsess_connection& connection, vxsess::ModeOp operation, std::uint16_t& mode);

/// Fills `status` from the connection. 0, also for a connection that is not connected.
int vxsess_conn_info(const vxsess_connection& connection, vxsess::Status& status);

/// Brings the security services of the line back in step after a reset. The line carries no such
/// service (see TARVIX.ENCRYPTION_CLIENT), so there is nothing to do and the result is 0.
int vxsess_sec_control(vxsess_connection& connection, int service, int value, int operation);
