// The shared-memory path: thin callers of the bridge library, which does the work.
#include <optional>

#include "system/module.h"
#include "vxlsrv/adapter.h"
#include "vxutil/trace.h"

namespace vxlsrv {
namespace {

template <class Function>
Function find(const sys::Module& bridge, const char* name) {
  return bridge.find<std::remove_pointer_t<Function>>(name);
}

void unload(vxbrg95_channel& channel) {
  delete channel.bridge;
  channel.bridge = nullptr;
}

/// Loads the bridge and binds its exports. A missing export fails the connect, so that no call
/// ever goes through a null pointer.
bool load_bridge(vxbrg95_channel& channel) {
  auto bridge = sys::Module::load(sys::module_path("vxbrg95"));
  if (!bridge) return false;
  channel.call = find<vxbrg95_call_function>(*bridge, "vxbrg95_call");
  channel.read = find<vxbrg95_transfer_function>(*bridge, "vxbrg95_read");
  channel.write = find<vxbrg95_transfer_function>(*bridge, "vxbrg95_write");
  channel.close = find<vxbrg95_close_function>(*bridge, "vxbrg95_close");
  channel.message_read = find<vxbrg95_message_function>(*bridge, "vxbrg95_mrd");
  channel.message_write = find<vxbrg95_message_function>(*bridge, "vxbrg95_mwr");
  if (channel.call == nullptr || channel.read == nullptr || channel.write == nullptr ||
      channel.close == nullptr || channel.message_read == nullptr ||
      channel.message_write == nullptr) {
    return false;
  }
  channel.bridge = new sys::Module(std::move(*bridge));
  return true;
}

int message(vxbrg95_message_function operation, vxlsrv_connection* connection, vxxport_error& error,
            char* buffer, std::uint16_t* length) {
  error.number = error.system_code = error.detail = 0;
  switch (operation(&connection->channel, buffer, length)) {
    case vxbrg95_message_not_ready:
      error.number = error::not_now;
      *length = 0;
      return 0;
    case vxbrg95_message_done: return 0;
    default: return -1;
  }
}

int connect(vxxport_connection* handle, vxxport_address* address, vxlsrv_connection* connection,
            vxxport_error& error) {
  const vxutil::TraceScope trace(handle->context, "svxlsrvcall95");
  vxbrg95_channel& channel = connection->channel;
  try {
    if (!load_bridge(channel)) {
      trace(vxutil::Level::notable, "Error: LoadLibraryEx32W\n");
      return -1;
    }
  } catch (const std::bad_alloc&) {
    return -1;
  }
  std::int32_t words[3] = {static_cast<std::int16_t>(error.number),
                           static_cast<std::int16_t>(error.system_code),
                           static_cast<std::int16_t>(error.detail)};
  std::uint32_t process_id = address->spawn;
  std::uint32_t thread_id = 0;
  std::uint32_t program_length = address->program_length;
  const std::int32_t result =
      channel.call(&channel, &words[0], &words[1], &words[2], &process_id, &thread_id,
                   address->program, &program_length, address->arguments[0], address->arguments[1]);
  error.number = static_cast<std::uint16_t>(words[0]);
  error.system_code = static_cast<std::uint16_t>(words[1]);
  error.detail = static_cast<std::uint16_t>(words[2]);
  address->spawn = 0;
  address->program_length = static_cast<std::uint16_t>(program_length);
  if (result < 0) {
    unload(channel);
    return -1;
  }
  return 0;
}

int disconnect(vxutil_global_context* /*context*/, vxlsrv_connection* connection,
               vxxport_error& /*error*/) {
  vxbrg95_channel& channel = connection->channel;
  const int result = channel.close != nullptr ? channel.close(&channel) : 0;
  unload(channel);
  return result;
}

int read(vxutil_global_context* /*context*/, vxlsrv_connection* connection,
         vxxport_error& /*error*/, char* buffer, std::uint16_t* length) {
  std::uint32_t size = *length;
  const int result = connection->channel.read(&connection->channel, buffer, &size);
  *length = static_cast<std::uint16_t>(size);
  return result;
}

int write(vxutil_global_context* /*context*/, vxlsrv_connection* connection,
          vxxport_error& /*error*/, char* buffer, std::uint16_t* length) {
  std::uint32_t size = *length;
  const int result = connection->channel.write(&connection->channel, buffer, &size);
  *length = static_cast<std::uint16_t>(size);
  return result;
}

int more_data(vxutil_global_context* /*context*/, vxlsrv_connection* /*connection*/,
              vxxport_error& /*error*/, std::uint16_t* answer) {
  *answer = 0;
  return 0;
}

int message_read(vxutil_global_context* /*context*/, vxlsrv_connection* connection,
                 vxxport_error& error, char* buffer, std::uint16_t* length) {
  return message(connection->channel.message_read, connection, error, buffer, length);
}

int message_write(vxutil_global_context* /*context*/, vxlsrv_connection* connection,
                  vxxport_error& error, char* buffer, std::uint16_t* length) {
  return message(connection->channel.message_write, connection, error, buffer, length);
}

}  // namespace

const OsOps path95_ops = {connect,   nullptr, disconnect,   read,
                          more_data, write,   message_read, message_write};

}  // namespace vxlsrv
