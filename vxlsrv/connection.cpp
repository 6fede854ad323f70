// The working slots of the vector: connect, disconnect, the transfers, control and more data. Each
// hands the work to the operation of the system in use.
#include <cstring>
#include <new>

#include "vxlsrv/adapter.h"
#include "vxutil/adapter.h"
#include "vxutil/trace.h"

namespace vxlsrv {
namespace {

using vxutil::Level;
using vxutil::TraceScope;

constexpr std::uint16_t buffer_size = 512;
constexpr std::uint16_t connect_options = 0x4280;

enum ControlCode : std::uint16_t {
  get_mode = 1,
  set_non_blocking = 2,
  clear_non_blocking = 3,
  query_server = 8,
  query_process = 1007,
};

vxlsrv_connection* connection_of(vxxport_connection* handle) {
  return handle != nullptr ? handle->adapter_connection : nullptr;
}

/// Checks the request before anything is made; 0 or an error number.
std::uint16_t check_request(std::uint16_t type, const vxxport_address& address,
                            const vxxport_connect_info& info) {
  if ((info.flags & ~vxlsrv_known_flags) != 0) return error::bad_request;
  if ((info.flags & vxlsrv_refused_flags) != 0) return error::unsupported;
  if (type != vxlsrv_connect_spawned && (address.program == nullptr || address.program[0] == '\0'))
    return error::no_program;
  return 0;
}

int os_connect(std::uint16_t type, vxxport_connection* handle, vxxport_address* address,
               vxlsrv_connection* connection, vxxport_error& error) {
  const OsOps& os = *connection->os;
  switch (type) {
    case vxlsrv_connect_start: return os.connect(handle, address, connection, *handle->error);
    case vxlsrv_connect_spawned:
      return os.connect_spawned(handle, address, connection, *handle->error, &address->spawn);
    case vxlsrv_connect_type2:
    case vxlsrv_connect_type3: error.number = error::unsupported; return 0;
    default: error.number = error::bad_request; return 0;
  }
}

}  // namespace

int connect(std::uint16_t type, vxxport_address* address, const vxlsrv_op_vector** vector,
            vxxport_connection* handle, vxxport_connect_info* info, vxxport_error* error) {
  if (address == nullptr || handle == nullptr || info == nullptr || error == nullptr ||
      handle->error == nullptr) {
    return -1;
  }
  const TraceScope trace(handle->context, "vxlsrvcon");
  if (type == vxlsrv_connect_none) return 0;
  if (const std::uint16_t number = check_request(type, *address, *info); number != 0) {
    error->number = number;
    return -1;
  }

  auto* connection = static_cast<vxlsrv_connection*>(vxutil_calloc(1, sizeof(vxlsrv_connection)));
  if (connection == nullptr) {
    error->number = error::no_memory;
    return -1;
  }
  connection->mode = info->flags;
  connection->second_copy = *address;
  connection->first_copy = *address;
  connection->vector = op_vector;
  connection->os = &os_ops();
  if (type != vxlsrv_connect_type6 && vector != nullptr) *vector = &connection->vector;
  handle->adapter_connection = connection;

  if (type == vxlsrv_connect_type6) {
    vxutil_free(connection);
    handle->adapter_connection = nullptr;
    error->number = error::type_six;
    error->system_code = 0;
    error->detail = 0;
    return -1;
  }
  const int result = os_connect(type, handle, address, connection, *error);
  if (result != 0 || error->number != 0) {
    vxutil_adapter_release(handle->context, &address->spawn);
    vxutil_free(connection);
    // The handle must not lead to the record that is gone, nor the caller to its vector.
    handle->adapter_connection = nullptr;
    if (vector != nullptr) *vector = nullptr;
    return -1;
  }

  connection->second_copy.spawn = address->spawn;
  int status = 0;
  (void)vxutil_process_id(&status, &connection->first_copy.spawn);
  info->connected = 1;
  info->flags = connection->mode;
  info->options = connect_options;
  info->buffer_size = buffer_size;
  info->first_copy = connection->first_copy;
  info->second_copy = connection->second_copy;
  trace(Level::user, "VXXPORT layer IPC connection has been established.\n");
  return 0;
}

int disconnect(vxxport_connection* handle) {
  vxlsrv_connection* connection = connection_of(handle);
  if (connection == nullptr) return 0;
  const TraceScope trace(handle->context, "vxlsrvdisc");
  (void)connection->os->disconnect(handle->context, connection, *handle->error);
  vxutil_adapter_release(handle->context, &connection->first_copy.spawn);
  vxutil_free(connection);
  handle->adapter_connection = nullptr;
  return 0;
}

namespace {

/// One of the transfers of the connection's operations.
using TransferOf = OsOps::Transfer OsOps::*;

int transfer(vxxport_connection* handle, const char* label, TransferOf operation, char* buffer,
             std::uint16_t* length) {
  vxlsrv_connection* connection = connection_of(handle);
  if (connection == nullptr || handle->error == nullptr || length == nullptr) return -1;
  const TraceScope trace(handle->context, label);
  return (connection->os->*operation)(handle->context, connection, *handle->error, buffer, length);
}

}  // namespace

int write(vxxport_connection* handle, char* buffer, std::uint16_t* length) {
  return transfer(handle, "vxlsrvwr", &OsOps::write, buffer, length);
}

int read(vxxport_connection* handle, char* buffer, std::uint16_t* length) {
  return transfer(handle, "vxlsrvrd", &OsOps::read, buffer, length);
}

int message_write(vxxport_connection* handle, char* buffer, std::uint16_t* length) {
  return transfer(handle, "vxlsrvmwr", &OsOps::message_write, buffer, length);
}

int message_read(vxxport_connection* handle, char* buffer, std::uint16_t* length) {
  const int result = transfer(handle, "vxlsrvmrd", &OsOps::message_read, buffer, length);
  if (handle != nullptr && handle->error != nullptr && handle->error->number == error::not_now) {
    handle->error->kind = kind_nothing_now;
  }
  return result;
}

int more_data(vxxport_connection* handle, std::uint16_t* answer) {
  vxlsrv_connection* connection = connection_of(handle);
  if (connection == nullptr || handle->error == nullptr || answer == nullptr) return -1;
  *answer = 0;
  return connection->os->more_data(handle->context, connection, *handle->error, answer);
}

int control(vxxport_connection* handle, std::uint16_t code, vxxport_control_params* params) {
  vxlsrv_connection* connection = connection_of(handle);
  if (connection == nullptr || handle->error == nullptr || params == nullptr) return -1;
  TraceScope trace(handle->context, "vxlsrvctl");
  int status = 0;
  switch (code) {
    case get_mode:
      params->value = connection->mode;
      trace.omit_exit();
      return 0;
    case set_non_blocking:
      if ((params->value & vxlsrv_non_blocking) != 0) {
        trace(Level::notable, "Setting non-blocking mode.\n");
        connection->mode |= vxlsrv_non_blocking;
      }
      trace.omit_exit();
      return 0;
    case clear_non_blocking:
      if ((params->value & vxlsrv_non_blocking) != 0) {
        trace(Level::notable, "Clearing non-blocking mode.\n");
        connection->mode &= static_cast<std::uint16_t>(~vxlsrv_non_blocking);
      }
      trace.omit_exit();
      return 0;
    case query_server: {
      std::size_t length = params->value;
      const int result =
          vxutil_adapter_query(&status, 1, connection->second_copy.spawn, params->buffer, &length);
      if (result >= 0) {
        if (length != 0) params->value = static_cast<std::uint16_t>(length);
        return 0;
      }
      break;
    }
    case query_process: {
      std::uint16_t id = 0;
      if (params->buffer != nullptr && vxutil_process_id(&status, &id) == 0) {
        std::memcpy(params->buffer, &id, sizeof(id));
        return 0;
      }
      break;
    }
    case 1001:
    case 1002:
    case 1012:
    case 1015:
    case 1016: trace.omit_exit(); return 0;
    case 1005:
    case 1006: return 0;
    default: break;
  }
  handle->error->number = error::unsupported;
  return -1;
}

}  // namespace vxlsrv
