// Breaks, interrupts and resets: markers on the line, and the states that they leave behind.

#include "vxlink/connect/markers.h"

#include "vxlink/connect.h"
#include "vxlink/connect/connection.h"
#include "vxlink/connect/errors.h"
#include "vxlink/connect/handle_modes.h"
#include "vxlink/connect/numbers.h"
#include "vxutil/trace.h"

namespace ztv {
namespace {

using vxsess::DataOp;
using vxsess::FrameType;
using vxsess::Marker;
using vxutil::Level;
using vxutil::Marks;
using vxutil::TraceScope;

constexpr std::uint16_t not_in_send_state = 12623;
constexpr std::uint16_t marker_refused = 12582;
constexpr std::uint8_t send_token = 7;
constexpr std::uint8_t failed_packet = 18;
constexpr int security_all = -1;
constexpr int security_resynchronise = 3;
constexpr std::uint16_t security_absent = 12630;
constexpr std::uint16_t security_not_needed = 12534;

const char* state_name(BreakState state) {
  switch (state) {
    case BreakState::normal: return "normal";
    case BreakState::interrupted: return "interrupted";
    case BreakState::reset_happened: return "reset happened";
  }
  // A value outside the enumeration still gives a text, so the result is never null and can go
  // straight to a %s.
  return "bogus";
}

/// While a drain runs, the line is in drain mode: no receive waits without limit.
class DrainMode {
 public:
  // The mode in force is read before drain mode replaces it, since the destructor puts back what
  // `saved_` holds.
  explicit DrainMode(ztv_connection& connection, bool drop_data = false)
      : connection_(connection), drop_data_(drop_data) {
    (void)vxsess_conn_mode(connection.session, vxsess::ModeOp::get, saved_);
    std::uint16_t drain = vxsess::mode::drain;
    (void)vxsess_conn_mode(connection.session, vxsess::ModeOp::set, drain);
    if (drop_data_) connection.session.session_flags |= vxsess::flag::drop_data;
  }
  DrainMode(const DrainMode&) = delete;
  DrainMode& operator=(const DrainMode&) = delete;
  // Runs on each way out of a drain, failures included, so that later receives do not stay in
  // drain mode.
  ~DrainMode() {
    (void)vxsess_conn_mode(connection_.session, vxsess::ModeOp::restore, saved_);
    if (drop_data_) connection_.session.session_flags &= ~vxsess::flag::drop_data;
  }

 private:
  ztv_connection& connection_;
  bool drop_data_;
  std::uint16_t saved_ = vxsess::mode::normal;
};

// The packet's type lands in the session's packet_type, which both drains read after the call to
// tell data, markers and the send token apart.
int receive_into_buffer(ztv_connection& connection) {
  return vxsess_data_op(connection.session, DataOp::receive_buffer, &connection.receive_buffer,
                        nullptr, &connection.session.packet_type, 0);
}

/// Receives until the far end gives the line back (`ztvqss`).
int drain_to_send_token(ztv_connection& connection) {
  const TraceScope trace(connection.context, "ztvqss");
  trace(Level::internal, "ztvqss: suck pipe til I get send token...\n");
  const DrainMode drain(connection);
  while (true) {
    if (receive_into_buffer(connection) != 0) {
      // The interrupt has to be recognised here, before operation_error clears the record.
      if (connection.error().session_error == vxsess::error::interrupted) {
        handle_interrupt(connection);
      }
      const int mapped = operation_error(connection, result::receive_failed);
      trace(Level::failure, "ztvqss: recieve failed, no send token.\n");
      return mapped;
    }
    const int type = connection.session.packet_type;
    // Whatever comes before the token is dropped, with only a trace of its size.
    if (type == send_token) break;
    trace(Level::detail, "ztvqss: got %d bytes of %s (%d) from pipe.\n",
          connection.receive_buffer.used,
          type == static_cast<int>(FrameType::data) ? "data" : "marker data", type);
  }
  trace(Level::internal, "ztvqss: Got send token...\n");
  return result::ok;
}

/// Receives until the far end's reset marker, dropping whatever comes before it (`ztvqar`).
int drain_to_reset(ztv_connection& connection) {
  const TraceScope trace(connection.context, "ztvqar");
  trace(Level::internal, "ztvqar: suck pipe til I get a reset...\n");
  const DrainMode drain(connection, true);
  for (int dropped = 0;; ++dropped) {
    const bool failed = receive_into_buffer(connection) != 0;
    const vxsess_buffer& buffer = connection.receive_buffer;
    // A failed receive is let through when the packet type is 18, and the loop goes on to the next
    // packet. Another failure, or an empty buffer, ends the drain, so data[0] below is read only
    // when at least one byte is there.
    if ((failed && connection.session.packet_type != failed_packet) || buffer.used == 0) {
      trace(Level::internal, " recieve failed, no reset marker.\n");
      return operation_error(connection, result::receive_failed);
    }
    if (connection.session.packet_type == static_cast<int>(FrameType::marker)) {
      // A marker's first byte is its kind, as send_marker writes it. A break or interrupt marker
      // is passed over and the wait goes on.
      if (buffer.data[0] == static_cast<std::uint8_t>(Marker::reset)) return result::ok;
      trace(Level::internal, " found marker, bad data. type (%d), count (%d)\n", buffer.data[0],
            dropped);
    }
    // Cleared so that a receive that fails before it sets a type is not judged by the type of the
    // packet before it.
    connection.session.packet_type = 0;
  }
}

int drain_to_send_token_for_reset(ztv_connection& connection, const TraceScope& trace) {
  const int drained = drain_to_send_token(connection);
  if (drained != 0) trace(Level::failure, "ztvqrs: Error sucking for send token.\n");
  return drained;
}

// A marker that the line refuses for now counts as sent: send_marker returns 0 with `posted` at
// pending, the state stays interrupted, the handler is called, and reset_connection sends the
// break later.
int break_connection(ztv_connection& connection, ztv_handle& handle) {
  const TraceScope trace(connection.context, "ztvqbr");
  trace(Level::detail, " state = %s (%d)\n", state_name(connection.break_state),
        static_cast<int>(connection.break_state.load()));
  // Set before the marker goes out, because handle_interrupt returns early while the state is not
  // normal. An interrupt that arrives during the send is therefore not posted on top of this
  // break.
  connection.break_state = BreakState::interrupted;
  // A send or receive of another thread may be using the handle; it leaves the handle as it
  // finds it, and the reset that follows a break empties it anyway.
  if (connection.in_call == InCall::idle) show_nothing_received(handle, connection);
  if (send_marker(connection, Marker::break_, false) != 0) {
    connection.break_state = BreakState::normal;
    const int mapped = operation_error(connection, result::marker_not_sent);
    trace(Level::failure, " returning %d\n", mapped);
    return mapped;
  }
  if (connection.break_handler != nullptr) {
    trace(Level::detail, " calling rdbms ast handler...\n");
    connection.break_handler(connection.break_argument);
    trace(Level::detail, " ...done.\n");
  }
  return result::ok;
}

// Brings both ends back into step: it settles a break still owed, sends a reset marker, waits for
// the far end's, repeats a reset that the line refused, and then resynchronises security. A drain
// that fails ends it early with that drain's number, before `break_state` is set back to normal.
int reset_connection(ztv_connection& connection, ztv_handle& handle) {
  const TraceScope trace(connection.context, "ztvqrs");
  show_nothing_received(handle, connection);
  if (connection.posted == Posted::ended) {
    trace(Level::failure, " reset called, but connection in EOF state.\n");
    return result::end_of_file;
  }
  // A break or interrupt marker was refused earlier, when this end could not send. The send token
  // gives the line back, and a break marker then goes out for it.
  if (connection.posted == Posted::pending) {
    if (const int drained = drain_to_send_token_for_reset(connection, trace)) return drained;
    if (send_marker(connection, Marker::break_, false) != 0) {
      const int mapped = operation_error(connection, result::marker_not_sent);
      trace(Level::failure, "ztvqrs: Couldn't send break. returning %d\n", mapped);
      return mapped;
    }
  }

  // Cleared here so that the test after the exchange finds only what was posted during this reset.
  connection.posted = Posted::none;
  trace(Level::detail, " state = %s (%d)\n", state_name(connection.break_state),
        static_cast<int>(connection.break_state.load()));
  trace(Level::internal, "ztvqrs: sending reset marker...\n");
  const int reset = send_marker(connection, Marker::reset, false);
  const bool reset_owed = reset == not_in_send_state;
  if (reset_owed) trace(Level::notable, "ztvqrs: Not in send state ...\n");

  if (connection.break_state != BreakState::reset_happened) {
    trace(Level::internal, "ztvqrs: sucking for reset marker...\n");
    if (const int drained = drain_to_reset(connection)) {
      trace(Level::failure, "ztvqrs: recieve failed, no reset marker.\n");
      return drained;
    }
    // Cannot meet the owed case below, which drains for the token itself; waiting in both places
    // would need two tokens.
    if (reset == 0 && !connection.is(connection_flag::client) &&
        connection.is(connection_flag::asynchronous)) {
      if (const int drained = drain_to_send_token_for_reset(connection, trace)) return drained;
    }
  }
  // The line refused the reset with 12623, so it is sent again once the token has come. A client
  // adds the turn flag to it through `pending`.
  if (reset_owed) {
    if (const int drained = drain_to_send_token_for_reset(connection, trace)) return drained;
    trace(Level::internal, "ztvqrs: Sending reset marker...\n");
    const int sent = send_marker(connection, Marker::reset, connection.is(connection_flag::client));
    if (sent != 0) {
      trace(Level::failure, "ztvqrs: Error sending reset ...\n");
      return sent;
    }
  }
  // An interrupt posted during the reset leaves the break state as it is and gives 3111 in place
  // of success.
  if (connection.posted != Posted::none) return result::break_handled;

  connection.break_state = BreakState::normal;
  if (vxsess_sec_control(connection.session, security_all, 0, security_resynchronise) == 0) {
    return operation_error(connection, result::ok);
  }
  const std::uint16_t error = connection.error().session_error;
  // These two numbers count as success. operation_error with 0 clears the record, so that neither
  // stays behind to be taken for the failure of a later call.
  if (error == security_absent || error == security_not_needed) {
    return operation_error(connection, result::ok);
  }
  trace(Level::failure, "ztvqrs: nsnactl return val %d\n", error);
  return map_error(connection, error, ErrorSpace::session);
}

}  // namespace

// Returns 0 both for a marker sent and for a break or interrupt that the line refused for now,
// which `posted` then records as pending. A reset refused in the same way gives 12623 instead, and
// its caller has to send it again.
int send_marker(ztv_connection& connection, Marker kind, bool pending) {
  // An interrupt marker goes out from inside a failed operation, which traces for it.
  const bool quiet = kind == Marker::interrupt;
  const TraceScope trace(connection.context, "ztvqsm", quiet ? Marks::none : Marks::entry_and_exit);
  if (!quiet) {
    trace(Level::internal, " Sending %s packet (%d)...\n",
          kind == Marker::break_ ? "break" : "reset", static_cast<int>(kind));
  }
  // Another thread's send or receive may be under way; its state stays as it is.
  InCall idle = InCall::idle;
  // `marked` remembers whether this call changed the state, so that only its own mark is undone
  // below. During a receive in_call stays at receiving, which handle_interrupt tests.
  const bool marked = connection.in_call.compare_exchange_strong(idle, InCall::sending);
  std::uint16_t flags = kind == Marker::reset ? 0 : vxsess::data_flag::urgent;
  if (pending) flags |= vxsess::data_flag::turn;
  // A type byte of its own, since a receive of another thread may be filling the connection's.
  auto type = static_cast<std::uint8_t>(FrameType::marker);
  auto byte = static_cast<std::uint8_t>(kind);
  std::uint16_t count = 1;
  const int sent = vxsess_data_op(connection.session, DataOp::send, &byte, &count, &type, flags);
  if (marked) connection.in_call = InCall::idle;
  if (sent == 0) return result::ok;

  const vxsess_error& error = connection.error();
  if (error.session_error == vxsess::error::interrupted) handle_interrupt(connection);
  if (!quiet) {
    trace(Level::failure, "send-break: failed to send break...\n");
    trace_error(connection, "send-marker");
  }
  if (error.session_error == marker_refused && error.session_secondary == not_in_send_state) {
    if (kind == Marker::reset) {
      trace(Level::failure, "send-reset: not in send state...\n");
      return not_in_send_state;
    }
    connection.posted = Posted::pending;
    trace(Level::failure, "send-break: couldn't send, pending ...\n");
    return result::ok;
  }
  return result::marker_not_sent;
}

void handle_interrupt(ztv_connection& connection) {
  vxsess::Status status;
  (void)vxsess_conn_info(connection.session, status);
  if (connection.break_state != BreakState::normal || connection.posted != Posted::none) return;

  // Set before send_marker is called, since a send that is itself interrupted comes back into this
  // function. The test above then returns, and the calls do not nest further.
  connection.posted = Posted::sent;
  // Outside a receive the interrupt is only noted, without a call of the break handler;
  // handle_posted sends the marker later.
  if (!connection.is(connection_flag::connected) || connection.in_call != InCall::receiving) {
    connection.posted = Posted::posted;
    return;
  }
  // If the marker cannot go out, the state falls back to posted, so that handle_posted tries
  // again. A marker refused for now returns 0 and keeps the pending that send_marker set.
  if (!status.interrupt_allowed || send_marker(connection, Marker::interrupt, false) != 0) {
    connection.posted = Posted::posted;
  }
  if (connection.break_handler != nullptr) connection.break_handler(connection.break_argument);
}

// To be called when `posted` is not none: with none it would still mark the connection as
// interrupted and return 3111.
int handle_posted(ztv_connection& connection) {
  const TraceScope trace(connection.context, "ztvqhp");
  const Posted posted = connection.posted;
  trace(Level::detail, " handling break in state %s (%d)\n",
        posted == Posted::posted ? "posted" : "sent", static_cast<int>(posted));
  if (posted == Posted::ended) {
    trace(Level::notable, "Interrupt posted, but connection state is EOF.\n");
    return result::end_of_file;
  }
  if (posted == Posted::posted) {
    if (const int failed = send_marker(connection, Marker::interrupt, false)) {
      connection.break_state = BreakState::normal;
      // Has to come before operation_error, which may set `posted` to ended when the session error
      // says that the far end is gone. The other order would wipe that out.
      connection.posted = Posted::none;
      return operation_error(connection, failed);
    }
  }
  // An interrupt marker that the line refused just now is still owed: the reset sends it.
  if (connection.posted != Posted::pending) connection.posted = Posted::sent;
  connection.break_state = BreakState::interrupted;
  return result::break_handled;
}

}  // namespace ztv

extern "C" {

// The numbers returned here, 12699 at the most, fit into 16 bits. A handle without an open
// connection gives 12153.
std::uint16_t ZTVQBR(ztv_handle* handle, std::uint16_t /*unused*/) {
  ztv_connection* connection = ztv::open_connection(handle);
  if (connection == nullptr) return ztv::result::not_connected;
  return static_cast<std::uint16_t>(ztv::break_connection(*connection, *handle));
}

std::uint16_t ZTVQRS(ztv_handle* handle, std::uint16_t /*unused*/) {
  ztv_connection* connection = ztv::open_connection(handle);
  if (connection == nullptr) return ztv::result::not_connected;
  return static_cast<std::uint16_t>(ztv::reset_connection(*connection, *handle));
}

}  // extern "C"
