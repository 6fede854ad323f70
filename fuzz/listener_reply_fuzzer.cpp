// Replies and description records from a listener: whatever they hold, checking and showing them
// never crashes, never reads beyond them and never writes past the output's room.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vxctl/listener/listener_protocol.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"

namespace {

constexpr const char* commands[] = {"status",     "services", "version",
                                    "reload",     "trc_file", "trc_level",
                                    "log_status", "all",      "change_password"};
/// Description lines are shown at depths below this.
constexpr int max_level = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  vxutil_global_context context;
  vxctl::ListenerRecord record;
  record.context = &context;
  const auto* protocol = vxctl::listener::find_protocol(commands[data[0] % std::size(commands)]);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  static_cast<void>(vxutil::protect(context, vxutil::error::no_memory, [&] {
    vxctl::listener::check_reply(record, *protocol, text);
    return 0;
  }));
  static_cast<void>(vxutil::protect(context, vxutil::error::no_memory, [&] {
    vxctl::listener::print_description(record, text, data[0] % max_level);
    return 0;
  }));
  if (record.output.length() >= vxctl::output_room) std::abort();
  return 0;
}
