// Sending and receiving data through the connection's two buffers.

#include <algorithm>
#include <cstring>
#include <optional>

#include "vxlink/connect.h"
#include "vxlink/connect/connection.h"
#include "vxlink/connect/errors.h"
#include "vxlink/connect/handle_modes.h"
#include "vxlink/connect/markers.h"
#include "vxlink/connect/numbers.h"
#include "vxsess/frames.h"
#include "vxutil/trace.h"

namespace ztv {
namespace {

using vxsess::DataOp;
using vxsess::FrameType;
using vxutil::Level;
using vxutil::TraceScope;

/// Hands bytes to the session layer: the used part of the send buffer, or whole frames straight
/// from the caller.
int send_to_session(ztv_connection& connection, DataOp operation, void* data, std::uint16_t* count,
                    std::uint16_t flags) {
  connection.in_call = InCall::sending;
  connection.session.packet_type = static_cast<std::uint8_t>(FrameType::data);
  const int sent = vxsess_data_op(connection.session, operation, data, count,
                                  &connection.session.packet_type, flags);
  if (sent != 0 && connection.error().session_error == vxsess::error::interrupted) {
    handle_interrupt(connection);
  }
  connection.in_call = InCall::idle;
  return sent;
}

int send_buffered(ztv_connection& connection, ztv_handle& handle, std::uint16_t flags) {
  connection.send_buffer.used = static_cast<std::uint16_t>(handle.cursor - handle.bound);
  return send_to_session(connection, DataOp::send_buffer, &connection.send_buffer, nullptr, flags);
}

/// Takes a residue into account: the caller repeats a partly done transfer with the same bytes.
/// False when the caller asked for less than was already done.
bool skip_residue(ztv_connection& connection, std::uint8_t*& data, std::uint16_t& length) {
  connection.requested = length;
  if (connection.residue == 0) return true;
  if (length < connection.residue) {
    connection.residue = 0;
    return false;
  }
  data += connection.residue;
  length = static_cast<std::uint16_t>(length - connection.residue);
  return true;
}

int send(ztv_connection& connection, ztv_handle& handle, std::uint8_t* data, std::uint16_t length) {
  if (connection.posted != Posted::none) return handle_posted(connection);
  const TraceScope trace(connection.context, "ztvqsn");
  if (in_receive_mode(handle, connection)) show_send_buffer(handle, connection);
  if (!skip_residue(connection, data, length)) {
    trace(Level::failure, "trying to write less than what has already been written\n");
    return operation_error(connection, result::less_than_done);
  }

  // The line is full duplex: whatever arrives meanwhile waits for the next receive.
  std::uint16_t remaining = length;
  bool failed = false;
  const std::uint16_t frame = connection.send_buffer.size;
  while (remaining > 0 && !failed) {
    if (frame > 0 && handle.cursor == handle.bound && remaining >= frame) {
      // A send of whole buffers needs no copy: it goes out at once, its short end with it, in as
      // few writes as the session layer can make.
      std::uint16_t count = remaining;
      failed =
          send_to_session(connection, DataOp::send, data, &count, vxsess::data_flag::push) != 0;
      if (!failed) {
        data += count;
        remaining = 0;
      }
      if (connection.posted != Posted::none) {
        trace(Level::detail, "ztvqsn: sent data, but found interrupt posted\n");
        return handle_posted(connection);
      }
      continue;
    }
    const auto room = static_cast<std::uint16_t>(handle.mark - handle.cursor);
    const std::uint16_t count = std::min(room, remaining);
    std::memcpy(handle.cursor, data, count);
    handle.cursor += count;
    data += count;
    remaining = static_cast<std::uint16_t>(remaining - count);
    if (handle.cursor != handle.mark) continue;

    failed = send_buffered(connection, handle, 0) != 0;
    if (!failed) handle.cursor = handle.bound;
    if (connection.posted != Posted::none) {
      trace(Level::detail, "ztvqsn: sent data, but found interrupt posted\n");
      return handle_posted(connection);
    }
  }
  if (!failed) {
    connection.residue = 0;
    return result::ok;
  }
  connection.residue = 0;
  trace(Level::failure, "send failed: bl = %d, ztvcbl = %d\n", remaining, connection.requested);
  trace_error(connection, "ztvqsn");
  const int mapped = operation_error(connection, result::send_failed);
  trace(Level::notable, " returning error: %d\n", mapped);
  return mapped;
}

/// Before a receive, what was sent goes out. Gives 0 or the receive's result.
int turn_to_receive(ztv_connection& connection, ztv_handle& handle, std::uint16_t length,
                    const TraceScope& trace) {
  if (in_receive_mode(handle, connection)) return result::ok;
  const auto buffered = static_cast<std::uint16_t>(handle.cursor - handle.bound);
  if (buffered != 0) {
    const int sent = send_buffered(connection, handle, vxsess::data_flag::turn);
    if (connection.posted != Posted::none) {
      trace(Level::detail, " flushed data, but found interrupt posted\n");
      return handle_posted(connection);
    }
    if (sent != 0) {
      trace(Level::failure, "send failed: bl = %d, ztvcbl = %d\n", length, connection.requested);
      trace_error(connection, "ztvqrc");
      const int mapped = operation_error(connection, result::send_failed);
      trace(Level::notable, " returning error: %d\n", mapped);
      return mapped;
    }
  }
  show_nothing_received(handle, connection);
  return result::ok;
}

/// What a marker that a receive found means for the caller.
int marker_received(ztv_connection& connection, int kind, const TraceScope& trace) {
  int result = result::break_handled;
  switch (static_cast<vxsess::Marker>(kind)) {
    case vxsess::Marker::break_:
    case vxsess::Marker::interrupt:
      trace(Level::user, " found a %s marker...\n",
            kind == static_cast<int>(vxsess::Marker::break_) ? "break" : "interrupt");
      connection.break_state = BreakState::interrupted;
      break;
    case vxsess::Marker::reset:
      trace(Level::user, "ztvqrc: found a reset marker...\n");
      connection.break_state = BreakState::reset_happened;
      break;
    default:
      trace(Level::severe, " read bad data-type %d in NSWMARKER packet\n", kind);
      result = operation_error(connection, result::bad_marker);
  }
  trace(Level::notable, " Recieve: returning error: %d\n", result);
  return result;
}

/// A receive that delivered nothing: the reason, as the caller is to see it.
int nothing_received(ztv_connection& connection, std::uint16_t remaining, const TraceScope& trace) {
  const std::uint16_t error = connection.error().session_error;
  const int type = connection.session.packet_type;
  if (error != 0 && error != vxsess::error::end_of_file) {
    trace(Level::failure, " wanted %d got 0, type %d\n", remaining, type);
    trace_error(connection, "ztvqrc");
  }
  connection.residue = 0;
  return operation_error(connection, result::receive_failed);
}

/// One receive from the session layer: straight into the caller's area when it fills the area, else
/// into the receive buffer, which the handle then shows. Gives a result when the receive is to end
/// with it; `failed` when the receive failed.
std::optional<int> receive_once(ztv_connection& connection, ztv_handle& handle,
                                std::uint8_t*& buffer, std::uint16_t& remaining, bool& failed,
                                const TraceScope& trace) {
  const bool direct = remaining >= connection.receive_buffer.size;
  std::uint8_t* area = direct ? buffer : connection.receive_buffer.data;
  std::uint16_t received = remaining;
  connection.in_call = InCall::receiving;
  failed = (direct ? vxsess_data_op(connection.session, DataOp::receive, buffer, &received,
                                    &connection.session.packet_type, 0)
                   : vxsess_data_op(connection.session, DataOp::receive_buffer,
                                    &connection.receive_buffer, nullptr,
                                    &connection.session.packet_type, 0)) != 0;
  if (!direct) received = connection.receive_buffer.used;
  const std::uint16_t error = connection.error().session_error;
  // The interrupt came in during the receive, so it is handled as such.
  if (failed && error == vxsess::error::interrupted) handle_interrupt(connection);
  connection.in_call = InCall::idle;
  if (failed && error == vxsess::error::interrupted && connection.posted == Posted::none) {
    trace(Level::detail, "recv: interrupted, but retrying..\n");
    failed = false;
    return std::nullopt;
  }
  if (failed && error == vxsess::error::malformed) {
    trace(Level::detail, "recv: packet reader error -> translated to IFCR_EOF\n");
    return result::end_of_file;
  }
  if (!failed && connection.session.packet_type == static_cast<int>(FrameType::marker)) {
    return marker_received(connection, received > 0 ? area[0] : 0, trace);
  }
  if (connection.posted != Posted::none) {
    trace(Level::internal, " interrupt came in while in vxsess...\n");
    return handle_posted(connection);
  }
  if (failed) return std::nullopt;
  if (direct) {
    buffer += received;
    remaining = static_cast<std::uint16_t>(remaining - received);
  } else {
    show_received(handle, connection);
  }
  return std::nullopt;
}

int receive(ztv_connection& connection, ztv_handle& handle, std::uint8_t* buffer,
            std::uint16_t length) {
  if (connection.posted != Posted::none) {
    const int result = handle_posted(connection);
    connection.in_call = InCall::idle;
    return result;
  }
  const TraceScope trace(connection.context, "ztvqrc");
  if (const int result = turn_to_receive(connection, handle, length, trace)) return result;
  if (!skip_residue(connection, buffer, length)) {
    trace(Level::failure, "trying to read less than what has already been read\n");
    return operation_error(connection, result::less_than_done);
  }

  std::uint16_t remaining = length;
  bool failed = false;
  while (remaining > 0 && !failed) {
    if (handle.bound == handle.cursor) {
      const auto result = receive_once(connection, handle, buffer, remaining, failed, trace);
      if (result) return *result;
    }
    const auto unread = static_cast<std::uint16_t>(handle.bound - handle.cursor);
    const std::uint16_t count = std::min(unread, remaining);
    std::memcpy(buffer, handle.cursor, count);
    handle.cursor += count;
    buffer += count;
    remaining = static_cast<std::uint16_t>(remaining - count);
  }
  if (remaining == 0) {
    connection.residue = 0;
    return result::ok;
  }
  if (remaining < length) {
    const auto delivered = static_cast<std::uint16_t>(connection.requested - remaining);
    trace(Level::detail, " recv successful, but not enough data...\n");
    trace(Level::detail, " wanted %d, got %d\n", remaining, delivered);
    connection.requested = connection.residue = delivered;
    return result::partly_done;
  }
  return nothing_received(connection, remaining, trace);
}

}  // namespace
}  // namespace ztv

extern "C" {

std::uint16_t ZTVQSN(ztv_handle* handle, std::uint16_t /*unused*/, std::uint8_t* data,
                     std::uint16_t length) {
  ztv_connection* connection = ztv::open_connection(handle);
  if (connection == nullptr) return ztv::result::not_connected;
  if (data == nullptr && length != 0) return ztv::result::send_failed;
  return static_cast<std::uint16_t>(ztv::send(*connection, *handle, data, length));
}

std::uint16_t ZTVQRC(ztv_handle* handle, std::uint16_t /*unused*/, std::uint8_t* buffer,
                     std::uint16_t length) {
  ztv_connection* connection = ztv::open_connection(handle);
  if (connection == nullptr) return ztv::result::not_connected;
  if (buffer == nullptr && length != 0) return ztv::result::receive_failed;
  return static_cast<std::uint16_t>(ztv::receive(*connection, *handle, buffer, length));
}

std::uint16_t ZTVQWA(ztv_handle* handle, std::uint16_t /*unused*/, ztv_poll poll,
                     std::uint16_t first, std::uint16_t second, std::uint16_t* error_word,
                     std::uint16_t /*unused_too*/) {
  ztv_connection* connection = ztv::open_connection(handle);
  if (connection == nullptr) return ztv::result::not_connected;
  if (error_word != nullptr) connection->error_word = error_word;
  if (poll != nullptr) {
    while (poll(first, second, 0) != 0) {
    }
  }
  return ztv::result::ok;
}

std::uint16_t ZTVQTS(ztv_handle* /*handle*/, std::uint16_t /*unused*/) { return ztv::result::ok; }

}  // extern "C"
