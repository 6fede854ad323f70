#pragma once

#include <cstdint>
#include <string>

#include "vxlsrv/bridge95/vxbrg95.h"
#include "vxlsrv/errors.h"
#include "vxxport/local_adapter.h"

// The adapter's own records, and the table of the operations that differ from system to system.

/// The named-pipe path's part of a connection. Its operations trace to the context of the handle
/// that each call comes through, so that a connection whose calls come from threads of their own
/// traces nothing there.
struct vxlsrv_pipe_area {
  int read_handle;   ///< the pipe's descriptor
  int write_handle;  ///< the same descriptor
};

namespace vxlsrv {
struct OsOps;
}

struct vxlsrv_connection {
  std::uint16_t mode;           ///< vxlsrv_non_blocking; nothing in the adapter reads it
  vxxport_address first_copy;   ///< its spawn word holds this process's id
  vxxport_address second_copy;  ///< its spawn word holds what the start left in the address
  vxlsrv_op_vector vector;      ///< the copy that connect hands back
  vxlsrv_pipe_area pipe;
  vxbrg95_channel channel;
  /// The operations of the system that the connection was opened on, whatever a later entry
  /// chooses for later connections.
  const vxlsrv::OsOps* os;
};

namespace vxlsrv {

/// The kind of the error record that a message read sets when there was nothing to read.
inline constexpr std::uint16_t kind_nothing_now = 5;

/// The operations that differ between systems. Each gives 0 or -1; those that report a number put
/// it into the error record. `context` is that of the handle of the call, null to trace nothing.
struct OsOps {
  using Connect = int (*)(vxxport_connection* handle, vxxport_address* address,
                          vxlsrv_connection* connection, vxxport_error& error);
  using Spawned = int (*)(vxxport_connection* handle, vxxport_address* address,
                          vxlsrv_connection* connection, vxxport_error& error,
                          std::uint16_t* spawn);
  using Disconnect = int (*)(vxutil_global_context* context, vxlsrv_connection* connection,
                             vxxport_error& error);
  using Transfer = int (*)(vxutil_global_context* context, vxlsrv_connection* connection,
                           vxxport_error& error, char* buffer, std::uint16_t* length);
  using MoreData = int (*)(vxutil_global_context* context, vxlsrv_connection* connection,
                           vxxport_error& error, std::uint16_t* answer);

  Connect connect;
  Spawned connect_spawned;
  Disconnect disconnect;
  Transfer read;
  MoreData more_data;
  Transfer write;
  Transfer message_read;
  Transfer message_write;
};

/// The vector that the entry and every connection hand out.
extern const vxlsrv_op_vector op_vector;

/// The operations of the system that the latest entry chose from ZELKOR_SYSTEM, which a connect
/// takes for its connection.
[[nodiscard]] const OsOps& os_ops();

enum class OsKind { nt = 1, win95 = 2, other = 3 };

[[nodiscard]] OsKind os_kind();
void os_ops_init(OsKind kind);

/// The operations of each path; an operation that a path lacks is null.
extern const OsOps path95_ops;
extern const OsOps pathnt_ops;

}  // namespace vxlsrv
