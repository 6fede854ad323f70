// Data and markers on a connected line, and the end of the call.
#include <algorithm>

#include "platform/vxsess/line.h"
#include "vxsess/vxsess.h"

namespace vxsess {
namespace {

// A connection without a line reports the same number as one whose far end has closed, so callers
// handle both alike.
int not_connected(vxsess_connection& connection) {
  return record(connection.error, {error::end_of_file, 0});
}

/// A client's own data waits as long as it takes; answers to control requests and a drain after a
/// break do not.
sys::Deadline receive_deadline(const vxsess_connection& connection) {
  // The timeout is read through the line, so the connection must have one; the operations below
  // check that first.
  if (connection.role == Role::control || connection.mode == mode::drain) {
    return sys::Deadline::after(call_timeout(*connection.line->global));
  }
  return sys::Deadline::never();
}

int send(vxsess_connection& connection, std::span<const std::uint8_t> data,
         std::uint8_t packet_type, std::uint16_t flags, bool push) {
  Line& line = *connection.line;
  LineFailure failure;
  if (packet_type == static_cast<std::uint8_t>(FrameType::marker)) {
    // A marker carries exactly one byte, taken from the front of the data. Further bytes are
    // ignored, and with none there is nothing to send.
    if (data.empty()) return record(connection.error, {error::malformed, 0});
    failure = line.send_marker(data[0]);
  } else {
    // Either flag asks for a push, as does the caller's own argument; without them the line is
    // told that it need not push.
    push = push || (flags & (data_flag::push | data_flag::turn)) != 0;
    failure = line.send_data(data, push);
  }
  return failure.number != 0 ? record(connection.error, failure) : 0;
}

int receive(vxsess_connection& connection, std::span<std::uint8_t> into, std::size_t& received,
            std::uint8_t* packet_type) {
  Frame frame;
  // While the caller drains for a reset marker, the line is asked for markers only.
  const bool markers_only = (connection.session_flags & flag::drop_data) != 0;
  const LineFailure failure =
      connection.line->receive(into, frame, receive_deadline(connection), markers_only);
  // The count and the type are handed out before the failure is looked at, so they are set even
  // when the receive fails.
  received = frame.stored;
  if (packet_type != nullptr) *packet_type = static_cast<std::uint8_t>(frame.type);
  connection.packet_type = static_cast<std::uint8_t>(frame.type);
  if (failure.number != 0) return record(connection.error, failure);
  // A data receive that leaves room in the area sets more_data: 500 bytes into an area of 2048 set
  // it, while a full area or a marker clears it. The other bits of the line state stay as they
  // are.
  const bool short_of_data = frame.type == FrameType::data && received < into.size();
  connection.line_state =
      static_cast<std::uint16_t>(short_of_data ? connection.line_state | line::more_data
                                               : connection.line_state & ~line::more_data);
  return 0;
}

}  // namespace
}  // namespace vxsess

int vxsess_data_op(vxsess_connection& connection, vxsess::DataOp operation, void* data,
                   std::uint16_t* count, std::uint8_t* packet_type, std::uint16_t flags) {
  using namespace vxsess;
  if (!connection.line) return not_connected(connection);
  const std::uint8_t type = packet_type != nullptr ? *packet_type : 1;
  auto* bytes = static_cast<std::uint8_t*>(data);
  auto* buffer = static_cast<vxsess_buffer*>(data);
  switch (operation) {
    case DataOp::send: {
      // With no data area the size is 0 and push is set, so for a data type such a call only
      // pushes what the line holds.
      const std::size_t size = bytes != nullptr && count != nullptr ? *count : 0;
      return send(connection, {bytes, size}, type, flags, bytes == nullptr);
    }
    case DataOp::send_buffer:
      if (buffer == nullptr) return record(connection.error, {error::malformed, 0});
      // A buffer is sent as a finished unit and so is pushed whatever the flags say.
      return send(connection, {buffer->data, buffer->used}, type, flags, true);
    case DataOp::receive: {
      // The count gives the room on the way in and the bytes stored on the way out, so a receive
      // cannot do without it.
      if (bytes == nullptr || count == nullptr)
        return record(connection.error, {error::malformed, 0});
      std::size_t received = 0;
      const int result = receive(connection, {bytes, *count}, received, packet_type);
      *count = static_cast<std::uint16_t>(received);
      return result;
    }
    case DataOp::receive_buffer: {
      if (buffer == nullptr) return record(connection.error, {error::malformed, 0});
      std::size_t received = 0;
      const int result = receive(connection, {buffer->data, buffer->size}, received, packet_type);
      // Cannot be cut by the cast, since no more is stored than the buffer's 16-bit size.
      buffer->used = static_cast<std::uint16_t>(received);
      return result;
    }
  }
  return record(connection.error, {error::malformed, 0});
}

long vxsess_send_raw(vxsess_connection& connection, const void* data, std::size_t count) {
  using namespace vxsess;
  if (!connection.line) return not_connected(connection);
  const auto failure =
      connection.line->send_data({static_cast<const std::uint8_t*>(data), count}, false);
  // Success reports the whole count, so callers need no loop for partial sends.
  if (failure.number != 0) return record(connection.error, failure);
  return static_cast<long>(count);
}

std::chrono::steady_clock::duration vxsess_call_timeout(const vxutil_global_context& context) {
  return vxsess::call_timeout(context);
}

long vxsess_receive_raw(vxsess_connection& connection, void* data, std::size_t count) {
  // Checked here as well as in the overload below, because the timeout is read through the line.
  if (!connection.line) return vxsess::not_connected(connection);
  return vxsess_receive_raw(
      connection, data, count,
      std::chrono::steady_clock::now() + vxsess_call_timeout(*connection.line->global));
}

long vxsess_receive_raw(vxsess_connection& connection, void* data, std::size_t count,
                        std::chrono::steady_clock::time_point until) {
  using namespace vxsess;
  if (!connection.line) return not_connected(connection);
  // A time already past becomes a wait of zero instead of a negative one.
  const auto deadline = sys::Deadline::after(
      std::max(until - sys::Deadline::Clock::now(), sys::Deadline::Clock::duration::zero()));
  const std::span into(static_cast<std::uint8_t*>(data), count);
  // The deadline is fixed before the loop, so frames that are passed over do not lengthen the
  // wait.
  for (;;) {
    Frame frame;
    const LineFailure failure = connection.line->receive(into, frame, deadline, false);
    // The end of the line gives 0 and leaves the error record alone, in the manner of a socket
    // read.
    if (failure.number == error::end_of_file) return 0;
    if (failure.number != 0) return record(connection.error, failure);
    // Markers and other frames are dropped here, since a raw read has no way to report their type.
    if (frame.type == FrameType::data) return static_cast<long>(frame.stored);
  }
}

int vxsess_disconnect(vxsess_connection& connection, std::uint16_t flags) {
  using namespace vxsess;
  // Disconnecting twice is no error.
  if (!connection.line) return 0;
  const bool at_once = (flags & (disconnect_flag::force | disconnect_flag::abandon)) != 0;
  if (!at_once) {
    // A failed flush leaves the line in place, so the caller can try again or disconnect with
    // force or abandon, which skip the flush.
    if (const auto failure = connection.line->flush(); failure.number != 0) {
      return record(connection.error, failure);
    }
  }
  // Ends the line through EndLine, which also takes it off a session's watch list. Mode, role and
  // session flags stay with the connection.
  connection.line.reset();
  connection.event = 0;
  connection.line_state = 0;
  return 0;
}
