// The ping program: resolves a name, calls the listener at its address with the ping command the
// given number of times, and shows how long each attempt took. A refusal is the listener's answer.

#include <array>
#include <chrono>
#include <cstdio>

#include "vxlink/naming.h"
#include "vxprobe/program/probe.h"
#include "vxprobe/stdio_stream.h"
#include "vxsess/vxsess.h"
#include "vxutil/errors.h"
#include "vxutil/messages.h"
#include "vxutil/time.h"

namespace vxprobe {
namespace {

constexpr char ping_command[] = "(CONNECT_DATA=(COMMAND=ping))";
/// The time figure when the message file has no format for it.
constexpr char plain_time_figure[] = "%ld ms";

/// Room for a typed address and count, with the line end and the NUL. A line that is longer is
/// cut, and loses its last character kept as it would have lost its line end.
constexpr std::size_t address_room = 127;
constexpr std::size_t count_room = 15;
constexpr std::size_t failure_text_room = 256;

/// The utility layer for this program: its parameter files, trace and log, and the texts of the
/// network substrate. Null when it cannot start; `failure` then says why.
vxutil_global_context* vxprobe_init(std::string& failure) {
  vxutil_program_record record{};
  record.flags = VXUTIL_LOCAL_PARAMETERS | VXUTIL_SYSTEM_PARAMETERS | VXUTIL_TRACE | VXUTIL_LOG;
  record.system_parameters.base = "tarvix";
  record.trace_file.base = "vxprobe";
  record.trace_directory_key = "vxprobe.trace_directory";
  record.trace_level_key = "vxprobe.trace_level";
  record.log_file.base = "tty";  // the log goes to the console

  std::array<char, failure_text_room> text{};
  vxutil_global_context* context = nullptr;
  if (vxutil_init(&context, &record, text.data(), text.size()) != 0) {
    failure = text.data();
    return nullptr;
  }
  (void)vxutil_msg_register(context, probe::facility, "NETWORK", "KTP");
  return context;
}

/// Ends what the naming methods and the utility layer hold. Accepts null.
void vxprobe_term(vxutil_global_context* context) {
  if (context != nullptr) (void)_NNFSDEI(context);
  vxutil_term(context);
}

/// The window stream of one run. Every failure to use it raises 3510.
class Window {
 public:
  Window(vxutil_global_context& context, snlfi_stream* stream)
      : context_(context), stream_(stream) {}

  void write(std::string_view text) {
    if (snlfi_write(&context_, stream_, text.data(), text.size()) != snlfi_done) fail();
  }

  template <class... Values>
  void printf(std::string_view format, const Values&... values) {
    if (snlfi_printf(&context_, stream_, format, values...) <= 0) fail();
  }

  /// Shows `prompt` and gives the line that the user types after it, without its last character.
  std::string ask(std::string_view prompt, std::size_t size) {
    write(prompt);
    std::string line(size + 1, '\0');
    std::size_t length = 0;
    if (snlfi_gets(&context_, stream_, line.data(), size, &length) != snlfi_done) fail();
    line.resize(length > 0 ? length - 1 : 0);
    return line;
  }

 private:
  [[noreturn]] void fail() { vxutil_err_raise(context_, probe::window_failed); }

  vxutil_global_context& context_;
  snlfi_stream* stream_;
};

/// The number to report for a call that failed. A failure without a number is still one.
vxutil::ErrorCode call_failure(const vxsess_error& error) {
  vxutil_error_record record;
  vxsess_error_to_record(error, record);
  if (record.code.number == 0) return {vxsess::error::facility, vxsess::error::transport_failed};
  return record.code;
}

/// Shows the time since the last reading of `mark`, in milliseconds, by the format of the message
/// file; the figure is the only argument that the format can reach.
void show_time(vxutil_global_context& context, Window& window,
               std::chrono::steady_clock::time_point& mark) {
  const std::string format =
      vxutil_msg_text(context, probe::time_figure).value_or(plain_time_figure);
  const auto milliseconds = static_cast<std::int32_t>(vxutil_timer_lap(mark) * 10U);
  window.printf(format, milliseconds);
  window.write("\n");
}

/// Pings `address` `count` times. Raises the number of the first attempt that was not answered.
void ping(vxutil_global_context& context, Window& window, const std::string& address,
          std::int16_t count) {
  const vxsess::SessionUse session = vxsess::open_session(context);
  if (!session) vxutil_err_raise(context, vxutil::error::no_memory);

  std::string to = address;
  std::string command = ping_command;
  const nri_buffer to_buffer{static_cast<std::uint16_t>(to.size()),
                             static_cast<std::uint16_t>(to.size() + 1), to.data()};
  const nri_buffer command_buffer{static_cast<std::uint16_t>(command.size()),
                                  static_cast<std::uint16_t>(command.size() + 1), command.data()};
  vxsess_connect_info info{};

  std::chrono::steady_clock::time_point mark{};
  (void)vxutil_timer_lap(mark);
  window.printf("Attempting to contact %s\n", address.c_str());
  for (std::int16_t attempt = 0; attempt < count; ++attempt) {
    vxsess_connection connection;
    vxsess_error error{};
    const bool answered = vxsess_connect(*session, connection, to_buffer, &command_buffer, nullptr,
                                         &info, &error) >= 0 ||
                          error.session_error == vxsess::error::refused;
    if (!answered) vxutil_err_raise(context, call_failure(error));
    show_time(context, window, mark);
    if (connection.connected()) (void)vxsess_disconnect(connection, 0);
  }
}

/// Everything between opening the window and the last figure.
void run(vxutil_global_context& context, const ProbeArguments& arguments, snlfi_stream** stream) {
  if (snlfi_open(&context, stream, snlfi_window, arguments.window) != snlfi_done) {
    vxutil_err_raise(context, probe::window_failed);
  }
  Window window(context, *stream);
  std::string address = arguments.address;
  std::string count = arguments.count;
  if (address.empty()) {
    address = window.ask("Address =>", address_room);
    count = window.ask("Number of pings (default=1) =>", count_room);
  }
  ping(context, window, probe_address(context, address), ping_count(count));
}

/// Waits for the user to press Enter, or to close the window.
void wait_for_enter(vxutil_global_context& context, snlfi_stream* stream) {
  std::array<char, address_room + 1> line{};
  std::size_t length = 0;
  (void)snlfi_gets(&context, stream, line.data(), address_room, &length);
}

/// Shows what ended the run and why, unless it was the window itself.
void report(vxutil_global_context& context, snlfi_stream* stream) {
  const vxutil_error_record& failure = context.errors.at(0);
  if (failure.code.is(probe::window_failed)) return;
  const std::string text = vxutil_errrec_text(context, failure) + "\n";
  if (snlfi_write(&context, stream, text.data(), text.size()) != snlfi_done) return;
  wait_for_enter(context, stream);
}

}  // namespace

int vxprobe_main(const ProbeArguments& arguments) {
  std::string failure;
  vxutil_global_context* context = vxprobe_init(failure);
  if (context == nullptr) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    vxprobe_term(nullptr);
    return 1;
  }

  snlfi_stream* stream = nullptr;
  const int raised = vxutil::protect(*context, vxutil::error::no_memory, [&] {
    run(*context, arguments, &stream);
    return 0;
  });
  if (raised == 0) {
    wait_for_enter(*context, stream);
  } else {
    report(*context, stream);
  }
  // Also after the window failed: the window goes with the program, and the record with it.
  if (stream != nullptr) (void)snlfi_close(context, &stream);
  vxprobe_term(context);
  return raised == 0 ? 0 : 1;
}

}  // namespace vxprobe
