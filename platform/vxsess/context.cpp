// Session contexts, connection records and what callers ask of them besides calls and data.
#include <algorithm>

#include "platform/vxsess/line.h"
#include "vxsess/vxsess.h"
#include "vxutil/errors.h"
#include "vxutil/messages.h"
#include "vxutil/parameters.h"
#include "vxxport/vxxport.h"

namespace vxsess {

// Every path that ends a line comes through here, so this is where it leaves the watch list of its
// session. Otherwise the session's next vxsess_event_wait would poll a line that has been
// destroyed.
void EndLine::operator()(Line* line) const noexcept {
  if (line->watcher != nullptr) std::erase(line->watcher->watched, line);
  vxutil::destroy_owned(line);
}

void EndSession::operator()(vxsess_context* session) const noexcept { vxsess_term(session); }

SessionUse open_session(vxutil_global_context& context) { return SessionUse(vxsess_init(context)); }

}  // namespace vxsess

vxsess_connection::vxsess_connection(vxsess_connection&& other) noexcept {
  *this = std::move(other);
}

// Takes over the line itself, and the assignment ends any line that this connection held before.
// The source keeps its plain fields but has no line, so it counts as not connected.
vxsess_connection& vxsess_connection::operator=(vxsess_connection&& other) noexcept {
  if (this == &other) return *this;
  packet_type = other.packet_type;
  role = other.role;
  event = other.event;
  line_state = other.line_state;
  mode = other.mode;
  session_flags = other.session_flags;
  line = std::move(other.line);
  error = other.error;
  // Waits leave their events through the line's owner, so the pointer has to follow the connection
  // to its new place.
  if (line) line->owner = this;
  return *this;
}

vxsess_connection::~vxsess_connection() = default;

// Running out of memory becomes a null result, so no allocation failure leaves as an exception.
// The caller gives the session back through vxsess_term, or holds it in a SessionUse that does so.
vxsess_context* vxsess_init(vxutil_global_context& context) {
  try {
    auto session = vxutil::make_owned<vxsess_context>(context);
    return session.release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void vxsess_term(vxsess_context* session) noexcept {
  if (session == nullptr) return;
  // Lines belong to their connections and may outlive the session. Without this, EndLine would
  // later erase from the list of a destroyed session.
  for (vxsess::Line* line : session->watched) line->watcher = nullptr;
  vxutil::destroy_owned(session);
}

std::uint16_t vxsess_dcd_interval(vxsess_context& session) {
  const auto minutes =
      vxutil_param_get_long(session.global->parameters, "TARVIX.KEEPALIVE_MINUTES").value_or(0);
  // Clamped before the cast so that it cannot wrap: 70000 gives 65535, -5 gives 0, and a parameter
  // that is not set gives 0.
  return static_cast<std::uint16_t>(std::clamp<std::int32_t>(minutes, 0, 0xFFFF));
}

int vxsess_adapter_info(vxsess_context& /*session*/, std::uint16_t index, vxsess::AdapterItem item,
                        std::string& text) {
  text.clear();
  // Indexes count from 1, so index 1 reads entry 0 of the table. The two failures differ so that a
  // caller listing adapters can pass over one that is not installed and stop at the end of the
  // table.
  if (index < 1 || index > vxxport_adapter_count) return vxsess::error::past_last_adapter;
  if (!vxxport::adapter_installed(index)) return vxsess::error::not_installed;
  const auto& entry = vxxport_adapter_table[index - 1];
  switch (item) {
    case vxsess::AdapterItem::name: text = entry.name; break;
    case vxsess::AdapterItem::library: text = entry.library; break;
    case vxsess::AdapterItem::version: text = vxxport::adapter_version(index); break;
  }
  return 0;
}

int vxsess_conn_mode(vxsess_connection& connection, vxsess::ModeOp operation, std::uint16_t& mode) {
  switch (operation) {
    case vxsess::ModeOp::get: mode = connection.mode; return 0;
    // A restore stores the given word just as a set does; the caller keeps the earlier one from a
    // get.
    case vxsess::ModeOp::restore:
    case vxsess::ModeOp::set: connection.mode = mode; return 0;
  }
  return -1;
}

int vxsess_conn_info(const vxsess_connection& connection, vxsess::Status& status) {
  status = {};
  if (!connection.line) return 0;
  status.connected = true;
  status.interrupt_allowed = true;
  status.buffer_size = connection.line->buffer_size();
  status.protocol = connection.line->protocol();
  return 0;
}

int vxsess_sec_control(vxsess_connection& /*connection*/, int /*service*/, int /*value*/,
                       int /*operation*/) {
  return 0;
}

int vxsess_buffer_create(vxsess_context& /*session*/, vxsess_buffer& buffer, std::uint16_t size) {
  buffer = {};
  // A size of 0 still asks for one byte, so that a null result can only mean failure; the recorded
  // size stays 0.
  buffer.data = static_cast<std::uint8_t*>(vxutil_malloc(std::max<std::size_t>(size, 1)));
  if (buffer.data == nullptr) return -1;
  buffer.size = size;
  return 0;
}

void vxsess_buffer_destroy(vxsess_context& /*session*/, vxsess_buffer& buffer) noexcept {
  vxutil_free(buffer.data);
  buffer = {};
}

void vxsess_error_to_record(const vxsess_error& error, vxutil_error_record& record) {
  // The session's own number goes first, and the routing number counts only when the session has
  // none.
  const std::uint16_t number = error.session_error != 0 ? error.session_error : error.routing_error;
  record = {{vxsess::error::facility, number}, {}};
}

void vxsess_error_print(vxutil_global_context& context, vxutil::Stream& stream, int number,
                        int facility) {
  const char* file = facility == vxsess::error::adapter_facility ? "vxlsrv" : "ktp";
  (void)vxutil_msg_register(context, facility, "NETWORK", file);
  try {
    stream.write(vxutil_errrec_text(context, {{facility, number}, {}}) + "\n");
  } catch (const std::bad_alloc&) {
    // Like every other failure to write to a stream.
  }
}
