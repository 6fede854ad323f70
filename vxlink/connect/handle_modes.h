#pragma once

#include "vxlink/connect/connection.h"

// A handle shows the caller one of the connection's two buffers at a time.
namespace ztv {

[[nodiscard]] inline bool in_receive_mode(const ztv_handle& handle,
                                          const ztv_connection& connection) {
  return handle.mark == connection.receive_buffer.data;
}

inline void show_send_buffer(ztv_handle& handle, const ztv_connection& connection) {
  handle.cursor = handle.bound = connection.send_buffer.data;
  handle.mark = connection.send_buffer.data + connection.send_buffer.size;
}

/// Receive mode over the bytes that the receive buffer holds.
inline void show_received(ztv_handle& handle, const ztv_connection& connection) {
  handle.cursor = handle.mark = connection.receive_buffer.data;
  handle.bound = connection.receive_buffer.data + connection.receive_buffer.used;
}

/// Receive mode with nothing unread.
inline void show_nothing_received(ztv_handle& handle, const ztv_connection& connection) {
  handle.cursor = handle.mark = handle.bound = connection.receive_buffer.data;
}

}  // namespace ztv
