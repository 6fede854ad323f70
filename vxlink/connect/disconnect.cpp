// Closing a connection and freeing all that its connect made.

#include "vxlink/connect.h"
#include "vxlink/connect/connection.h"
#include "vxlink/connect/errors.h"
#include "vxlink/connect/numbers.h"
#include "vxsess/frames.h"
#include "vxutil/memory.h"
#include "vxutil/trace.h"

namespace ztv {
namespace {

using vxutil::Level;

/// An empty data frame tells the far end that nothing more follows from here.
void send_final_packet(ztv_connection& connection) {
  connection.session.packet_type = static_cast<std::uint8_t>(vxsess::FrameType::data);
  (void)vxsess_data_op(connection.session, vxsess::DataOp::send, nullptr, nullptr,
                       &connection.session.packet_type, vxsess::data_flag::push);
}

void close_line(ztv_connection& connection) {
  const vxutil::TraceScope trace(connection.context, "ztvqds");
  trace(Level::user, " disconnecting...\n");
  std::uint16_t flags = 0;
  if (connection.error().session_error != 0 || !connection.is(connection_flag::client)) {
    send_final_packet(connection);
    flags = vxsess::disconnect_flag::force;
  }
  if (vxsess_disconnect(connection.session, flags) != 0) {
    trace(Level::failure, " nsdisc failed...\n");
    trace_error(connection, "disconnect");
    send_final_packet(connection);
    (void)vxsess_disconnect(connection.session, vxsess::disconnect_flag::force);
  }
  if (!connection.is(connection_flag::client) && connection.area != nullptr) {
    --connection.area->server_connections;
    connection.area->server_word = 0;
  }
}

}  // namespace
}  // namespace ztv

extern "C" std::uint16_t ZTVQDS(ztv_handle* handle, std::uint16_t /*unused*/) {
  ztv_connection* connection = ztv::open_connection(handle);
  if (connection == nullptr) return ztv::result::not_connected;
  ztv::close_line(*connection);

  auto owned = vxutil::reclaim(connection);
  if (vxsess_context* session = owned->session_context) {
    vxsess_buffer_destroy(*session, owned->receive_buffer);
    vxsess_buffer_destroy(*session, owned->send_buffer);
  }
  ztv::end_session(owned->area, owned->session_context);
  // The line is gone before the context that traced it.
  owned->session = vxsess_connection();
  ztv::detach_context(&owned->context);
  owned.reset();
  handle->connection = nullptr;
  return ztv::result::ok;
}
