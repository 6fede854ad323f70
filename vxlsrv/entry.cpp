// The adapter's entry, its operation vector with the slots that only refuse, and the choice of the
// operations of the system in use.
#include <atomic>
#include <cstring>

#include "system/identity.h"
#include "vxlsrv/adapter.h"
#include "vxutil/adapter.h"
#include "vxutil/format.h"

extern "C" int WEP(int exiting);

namespace vxlsrv {
namespace {

constexpr char adapter_name[] = "Zelkor Lorvane VXXPORT Protocol Adapter";

int refuse(vxxport_error* error) {
  if (error != nullptr) error->number = error::unsupported;
  return -1;
}

int refuse_on_handle(vxxport_connection* handle) {
  return refuse(handle != nullptr ? handle->error : nullptr);
}

int check(const void* protocol, const void* options, vxxport_address* address,
          vxxport_error* error) {
  if (address != nullptr && vxutil_adapter_check(protocol, options, &address->spawn) == 0) return 0;
  if (error != nullptr) error->number = error::no_program;
  return -1;
}

int refuse_check(const void*, const void*, vxxport_address*, vxxport_error* error) {
  return refuse(error);
}
int refuse_four(void*, void*, void*, void*, vxxport_error* error) { return refuse(error); }
int refuse_three(void*, void*, void*, vxxport_error* error) { return refuse(error); }
int noop() { return 0; }
int fail(vxxport_connection*) { return -1; }

int refuse_and_clear(vxxport_connection* handle) {
  if (handle != nullptr && handle->error != nullptr) {
    handle->error->system_code = 0;
    handle->error->detail = 0;
  }
  return refuse_on_handle(handle);
}

// Defaults of the operating-system table: -1 without a number.
int os_unsupported_connect(vxxport_connection*, vxxport_address*, vxlsrv_connection*,
                           vxxport_error&) {
  return -1;
}
int os_unsupported_spawned(vxxport_connection*, vxxport_address*, vxlsrv_connection*,
                           vxxport_error&, std::uint16_t*) {
  return -1;
}
int os_unsupported_disconnect(vxutil_global_context*, vxlsrv_connection*, vxxport_error&) {
  return -1;
}
int os_unsupported_transfer(vxutil_global_context*, vxlsrv_connection*, vxxport_error&, char*,
                            std::uint16_t*) {
  return -1;
}
int os_unsupported_more_data(vxutil_global_context*, vxlsrv_connection*, vxxport_error&,
                             std::uint16_t*) {
  return -1;
}

constexpr OsOps default_ops = {os_unsupported_connect,    os_unsupported_spawned,
                               os_unsupported_disconnect, os_unsupported_transfer,
                               os_unsupported_more_data,  os_unsupported_transfer,
                               os_unsupported_transfer,   os_unsupported_transfer};

/// A path's operations, with the defaults where the path has none.
OsOps filled(const OsOps& path) {
  OsOps ops = default_ops;
  ops.connect = path.connect;
  ops.disconnect = path.disconnect;
  ops.read = path.read;
  ops.more_data = path.more_data;
  ops.write = path.write;
  ops.message_read = path.message_read;
  ops.message_write = path.message_write;
  return ops;
}

std::atomic<const OsOps*> chosen_ops{&default_ops};

}  // namespace

int connect(std::uint16_t type, vxxport_address* address, const vxlsrv_op_vector** vector,
            vxxport_connection* handle, vxxport_connect_info* info, vxxport_error* error);
int disconnect(vxxport_connection* handle);
int write(vxxport_connection* handle, char* buffer, std::uint16_t* length);
int read(vxxport_connection* handle, char* buffer, std::uint16_t* length);
int control(vxxport_connection* handle, std::uint16_t code, vxxport_control_params* params);
int more_data(vxxport_connection* handle, std::uint16_t* answer);
int message_write(vxxport_connection* handle, char* buffer, std::uint16_t* length);
int message_read(vxxport_connection* handle, char* buffer, std::uint16_t* length);

const vxlsrv_op_vector op_vector = {
    check,
    refuse_check,
    connect,
    disconnect,
    write,
    read,
    control,
    noop,
    refuse_four,
    more_data,
    refuse_three,
    {refuse_on_handle, refuse_on_handle, refuse_on_handle},
    refuse_and_clear,
    {refuse_on_handle, refuse_on_handle},
    fail,
    refuse_on_handle,
    write,
    read,
    message_write,
    message_read,
    {refuse_on_handle, refuse_on_handle},
};

const OsOps& os_ops() { return *chosen_ops.load(std::memory_order_acquire); }

OsKind os_kind() {
  switch (sys::system_kind()) {
    case sys::SystemKind::win95: return OsKind::win95;
    case sys::SystemKind::nt: return OsKind::nt;
    case sys::SystemKind::enhanced:
    case sys::SystemKind::standard: break;
  }
  return OsKind::other;
}

void os_ops_init(OsKind kind) {
  // Each table is made once and the entry only chooses one, so that the connections that run
  // meanwhile always call through a whole table.
  static const OsOps win95 = filled(path95_ops);
  static const OsOps nt = filled(pathnt_ops);
  const OsOps* chosen = kind == OsKind::win95 ? &win95 : kind == OsKind::nt ? &nt : &default_ops;
  chosen_ops.store(chosen, std::memory_order_release);
}

}  // namespace vxlsrv

int vxlsrv_entry(void* /*unused*/, vxxport_adapter_descriptor* descriptor) {
  if (descriptor == nullptr) return -1;
  vxlsrv::os_ops_init(vxlsrv::os_kind());
  descriptor->operations = vxlsrv::op_vector;
  descriptor->name = vxlsrv::adapter_name;
  descriptor->name_length = sizeof(vxlsrv::adapter_name) - 1;
  try {
    const std::string banner = vxutil_version_banner(vxlsrv::adapter_name, vxutil::product_version);
    descriptor->banner_length = static_cast<std::uint16_t>(
        vxutil::copy_cut(banner, descriptor->banner.data(), descriptor->banner.size()));
    return 0;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

/// The library's exit routine; there is nothing to end.
int WEP(int /*exiting*/) { return 1; }
