// The named-pipe path: the bridge starts the server, which makes a pipe named after its ids; the
// adapter opens it, with pauses, and reads and writes it itself.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "system/module.h"
#include "system/pipe.h"
#include "system/process.h"
#include "vxlsrv/adapter.h"
#include "vxlsrv/bridgent/vxbrgnt.h"
#include "vxutil/context.h"
#include "vxutil/trace.h"

namespace vxlsrv {
namespace {

using std::chrono::milliseconds;
using vxutil::Level;
using vxutil::TraceScope;

constexpr milliseconds start_pause{300};
constexpr int open_attempts = 20;

/// The pause after the failed attempt `attempt`, counted from 1.
milliseconds pause_after(int attempt) {
  if (attempt == 1) return milliseconds(100);
  if (attempt <= 4) return milliseconds(500);
  if (attempt <= 9) return milliseconds(1000);
  return milliseconds(2000);
}

/// A binding as text, or nothing when the text cannot be made.
bool binding_text(const vxutil_nv_binding* binding, std::string& text) {
  try {
    text = binding != nullptr ? vxutil_nv_to_text(*binding) : std::string();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

/// Waits `pause`, or less when the server has ended: true when it still runs.
bool pause_while_running(const std::optional<sys::Process>& server, milliseconds pause) {
  if (!server) {
    std::this_thread::sleep_for(pause);
    return true;
  }
  return sys::wait_until_readable(server->descriptor(), sys::Deadline::after(pause)) !=
         sys::Waited::ready;
}

/// Whether a read of the pipe would not wait: data, its end, or a failure.
bool readable_now(int pipe) {
  return sys::wait_until_readable(pipe, sys::Deadline::after({})) == sys::Waited::ready;
}

std::string pipe_name(std::uint32_t process_id, std::uint32_t thread_id) {
  char name[40];
  std::snprintf(name, sizeof(name), "ZLKVXLSRV%lx.%lx", static_cast<unsigned long>(process_id),
                static_cast<unsigned long>(thread_id));
  return name;
}

int connect(vxxport_connection* handle, vxxport_address* address, vxlsrv_connection* connection,
            vxxport_error& error) {
  const TraceScope trace(handle->context, "svxlsrvcallNT");
  auto bridge = sys::Module::load(sys::module_path("vxbrgnt"));
  if (!bridge) {
    trace(Level::notable, "LoadLibraryEx32W failed\n");
    return -1;
  }
  trace(Level::notable, "LoadLibraryEx32W succeeded\n");
  const auto spawn = bridge->find<std::remove_pointer_t<vxbrgnt_spawn_function>>("vxbrgnt_spawn");
  if (spawn == nullptr) {
    trace(Level::notable, "vxbrgnt_spawn is missing from the bridge\n");
    return -1;
  }
  std::string first_binding;
  std::string second_binding;
  if (!binding_text(address->first_binding, first_binding) ||
      !binding_text(address->second_binding, second_binding)) {
    trace(Level::notable, "failed to convert NV bindings to strings\n");
    return -1;
  }
  trace(Level::notable, "Converted NV Bindings to strings\n");

  std::uint32_t process_id = 0;
  std::uint32_t thread_id = 0;
  std::int32_t process_handle = -1;
  const auto text_of = [](const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
  };
  const std::int32_t started = spawn(
      &process_id, &thread_id, address->program, address->program_length, address->second_text,
      address->second_length, address->third_text, address->third_length, address->fourth_text,
      address->fourth_length, text_of(first_binding),
      static_cast<std::uint32_t>(first_binding.size()), text_of(second_binding),
      static_cast<std::uint32_t>(second_binding.size()), address->bridge_value,
      address->bridge_word, address->arguments[0], address->environment[0], &process_handle);
  bridge.reset();
  if (started == 0) {
    error.number = error::no_channel;
    trace(Level::notable, "VXBRGNT_SPAWN failed\n");
    return -1;
  }
  trace(Level::notable, "Succeeded in spawning Zelkor\n");

  // The bridge holds the server from its start; opened again by its id, a server that ended at
  // once could be reaped already, or the id could name another process.
  const auto server =
      sys::Process::adopt(sys::Descriptor(process_handle), static_cast<pid_t>(process_id));
  const std::string name = pipe_name(process_id, thread_id);
  if (pause_while_running(server, start_pause)) {
    trace(Level::notable, "Attempting to open pipe %s\n", sys::pipe_path(name).c_str());
    for (int failures = 0;;) {
      sys::Descriptor pipe = sys::open_pipe(name);
      if (pipe) {
        trace(Level::notable, "Successfully established pipe %d to child with %d retries.\n",
              pipe.get(), failures);
        connection->pipe = {pipe.get(), pipe.get()};
        (void)pipe.release();
        return 0;
      }
      if (++failures == open_attempts || !pause_while_running(server, pause_after(failures))) break;
    }
  }
  // A server whose pipe could not be opened serves nobody.
  if (server) server->end();
  error.number = error::no_channel;
  error.system_code = 0;
  trace(Level::notable, "failed to open pipe\n");
  return -1;
}

int read(vxutil_global_context* context, vxlsrv_connection* connection, vxxport_error& error,
         char* buffer, std::uint16_t* length) {
  const vxlsrv_pipe_area& pipe = connection->pipe;
  const TraceScope trace(context, "svxlsrvread", vxutil::Marks::none);
  trace(Level::notable, "Attempting to read %d bytes from handle %d\n", *length, pipe.read_handle);
  const long count = sys::read_some(pipe.read_handle, buffer, *length);
  if (count < 0) {
    error.system_code = 0;
    trace(Level::failure, "ReadFile returned error %d and %d bytes\n", 0, -1);
    if (error.number == 0) error.number = error::failed;
    return -1;
  }
  if (count == 0) {
    trace(Level::failure, "ReadFile returned 0 bytes so assume EOF\n");
    error.number = error::end_of_file;
    return -1;
  }
  *length = static_cast<std::uint16_t>(count);
  trace(Level::notable, "ReadFile returned %d bytes\n", static_cast<int>(count));
  return 0;
}

int write(vxutil_global_context* context, vxlsrv_connection* connection, vxxport_error& error,
          char* buffer, std::uint16_t* length) {
  const vxlsrv_pipe_area& pipe = connection->pipe;
  const TraceScope trace(context, "svxlsrvwrite", vxutil::Marks::none);
  trace(Level::notable, "Attempting to write %d bytes to handle %d\n", *length, pipe.write_handle);
  if (!sys::write_all_bytes(pipe.write_handle, buffer, *length)) {
    error.system_code = 0;
    trace(Level::failure, "WriteFile returned error %d and %d bytes\n", 0, -1);
    if (error.number == 0) error.number = error::failed;
    return -1;
  }
  trace(Level::notable, "WriteFile returned %d bytes\n", *length);
  return 0;
}

int disconnect(vxutil_global_context* context, vxlsrv_connection* connection,
               vxxport_error& /*error*/) {
  vxlsrv_pipe_area& pipe = connection->pipe;
  const TraceScope trace(context, "svxlsrvdisc", vxutil::Marks::none);
  trace(Level::notable, "Closing pipe %d\n", pipe.read_handle);
  const sys::Descriptor closed(pipe.read_handle);
  pipe.read_handle = pipe.write_handle = -1;
  return 0;
}

int more_data(vxutil_global_context* context, vxlsrv_connection* connection, vxxport_error& error,
              std::uint16_t* answer) {
  auto waiting = sys::bytes_waiting(connection->pipe.read_handle);
  // An empty pipe that can be read has lost its server: the peek of a broken pipe fails.
  if (waiting && *waiting == 0 && readable_now(connection->pipe.read_handle)) waiting.reset();
  error.system_code = waiting ? 0 : 1;
  if (!waiting) {
    const TraceScope trace(context, "svxlsrvmoredata", vxutil::Marks::none);
    trace(Level::failure, "DosPeekNmPipe on %d returned code %d\n", connection->pipe.read_handle,
          1);
    if (error.number == 0) error.number = error::failed;
    return -1;
  }
  *answer = *waiting != 0 ? 2 : 0;
  return 0;
}

int message_read(vxutil_global_context* context, vxlsrv_connection* connection,
                 vxxport_error& error, char* buffer, std::uint16_t* length) {
  const vxlsrv_pipe_area& pipe = connection->pipe;
  const TraceScope trace(context, "svxlsrvmrd");
  error.number = error.system_code = error.detail = 0;
  const auto waiting = sys::bytes_waiting(pipe.read_handle);
  if (!waiting) {
    trace(Level::notable, "DosPeekNmPipe failed.\n");
    return -1;
  }
  trace(Level::notable, "%d bytes available.\n", static_cast<int>(*waiting));
  if (*waiting == 0) {
    // The peek cannot tell an empty pipe from one whose server has closed it.
    if (!readable_now(pipe.read_handle)) {
      error.number = error::not_now;
      *length = 0;
      return 0;
    }
  }
  const long count = sys::read_some(pipe.read_handle, buffer, *length);
  if (count < 0) {
    error.system_code = 0;
    if (error.number == 0) error.number = error::failed;
    trace(Level::notable, "_lread failed.\n");
    return -1;
  }
  trace(Level::notable, "%d bytes read.\n", static_cast<int>(count));
  if (count == 0) {
    error.number = error::end_of_file;
    return -1;
  }
  *length = static_cast<std::uint16_t>(count);
  return 0;
}

int message_write(vxutil_global_context* /*context*/, vxlsrv_connection* connection,
                  vxxport_error& error, char* buffer, std::uint16_t* length) {
  if (!sys::write_all_bytes(connection->pipe.write_handle, buffer, *length)) {
    error.system_code = 0;
    if (error.number == 0) error.number = error::failed;
    return -1;
  }
  return 0;
}

}  // namespace

const OsOps pathnt_ops = {connect,   nullptr, disconnect,   read,
                          more_data, write,   message_read, message_write};

}  // namespace vxlsrv
