#include "peers/listener/options.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string_view>

#include "vxbas35w/vxbas35w.h"
#include "vxsess/frames.h"

namespace listener {
namespace {

constexpr std::pair<std::string_view, Fault> faults[] = {
    {"silent", Fault::silent},   {"hangup", Fault::hangup}, {"garbage", Fault::garbage},
    {"cut", Fault::cut},         {"die", Fault::die},       {"oversized", Fault::oversized},
    {"unknown", Fault::unknown},
};

// What a listener can do wrong in answer to a control request.
constexpr std::pair<std::string_view, Fault> control_faults[] = {
    {"stream", Fault::stream},
    {"trickle", Fault::trickle},
    {"refuse-control", Fault::refuse_control},
    {"stall", Fault::stall},
};

// The fault of that name, or null.
const Fault* find_fault(std::string_view name) {
  using Table = std::span<const std::pair<std::string_view, Fault>>;
  for (const Table table : {Table(faults), Table(control_faults)}) {
    const auto found = std::ranges::find(table, name, &std::pair<std::string_view, Fault>::first);
    if (found != table.end()) return &found->second;
  }
  return nullptr;
}

constexpr std::string_view usage =
    "usage: listener ADDRESS [--refuse REPLY] [--reply TEXT] [--buffer-size N] [--fault KIND]\n"
    "                [--password TEXT]\n";

std::optional<Options> refuse(std::string_view why) {
  std::fprintf(stderr, "listener: %.*s\n%.*s", static_cast<int>(why.size()), why.data(),
               static_cast<int>(usage.size()), usage.data());
  return std::nullopt;
}

}  // namespace

std::optional<Options> parse_options(int count, char** arguments) {
  if (count < 2) return refuse("no address");
  Options options;
  options.address = arguments[1];
  for (int i = 2; i < count; i += 2) {
    const std::string_view name = arguments[i];
    if (i + 1 >= count) return refuse("no value for " + std::string(name));
    const std::string_view value = arguments[i + 1];
    if (name == "--refuse") {
      options.refusal = std::string(value);
    } else if (name == "--reply") {
      options.reply = value;
    } else if (name == "--buffer-size") {
      const auto size = vxbas35w_text_to_long(value);
      if (!size || *size < vxsess::min_buffer_size || *size > vxsess::offered_buffer_size) {
        return refuse("a buffer size lies between 512 and 32767");
      }
      options.buffer_size = static_cast<std::uint16_t>(*size);
    } else if (name == "--password") {
      options.password = value;
    } else if (name == "--fault") {
      const Fault* found = find_fault(value);
      if (found == nullptr) return refuse("no such fault: " + std::string(value));
      options.fault = *found;
    } else {
      return refuse("no such option: " + std::string(name));
    }
  }
  return options;
}

}  // namespace listener
