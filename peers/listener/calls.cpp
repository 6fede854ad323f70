// The answer to a call: a refusal for the ping command or when told to refuse, else an accept.
#include "peers/listener/calls.h"

#include <string>
#include <vector>

#include "peers/listener/control.h"
#include "peers/listener/hostile.h"
#include "vxbas35w/vxbas35w.h"
#include "vxutil/bytes.h"
#include "vxutil/format.h"
#include "vxutil/name_value.h"

namespace listener {
namespace {

using vxsess::FrameType;

/// The COMMAND of the connect data, which is CONNECT_DATA itself or holds one.
std::string command_of(std::string_view connect_data) {
  const auto tree = vxutil_nv_parse(connect_data);
  if (!tree) return {};
  const vxutil::Binding* data = tree->is("CONNECT_DATA") ? &*tree : tree->child("CONNECT_DATA");
  if (data == nullptr) return {};
  const auto* command = data->child("COMMAND");
  return command != nullptr ? command->text() : std::string();
}

/// A ping is answered, as a listener answers it, by a refusal that tells who answered.
std::string ping_reply() {
  return "(DESCRIPTION=(TMP=)(VSNNUM=" + std::to_string(vxutil::product_version) +
         ")(ERR=0)(ALIAS=LISTENER))";
}

/// Waits until the client gives up.
void stay_silent(PeerLine& line) {
  std::vector<std::uint8_t> scrap(4096);
  vxsess::Frame frame;
  while (line.read(scrap, frame) == 0) {
  }
}

}  // namespace

void serve(PeerLine& line, const Options& options) {
  std::vector<std::uint8_t> payload(vxsess::max_payload);
  vxsess::Frame frame;
  if (line.read(payload, frame) != 0 || frame.type != FrameType::call || frame.stored < 2) return;
  switch (options.fault) {
    case Fault::silent: return stay_silent(line);
    case Fault::hangup: return;
    case Fault::garbage: (void)line.send(FrameType::data, vxutil::as_bytes("nonsense")); return;
    default: break;
  }
  const std::size_t offer = std::size_t{payload[0]} << 8 | payload[1];
  const std::string_view connect_data =
      vxutil::as_text(std::span(payload).subspan(2, frame.stored - 2));

  if (vxbas35w::equal_nocase(command_of(connect_data), "ping")) {
    (void)line.send(FrameType::refuse, vxutil::as_bytes(ping_reply()));
    return;
  }
  if (answer_hostile(line, options) || answer_control(line, connect_data, options)) return;
  if (options.refusal) {
    (void)line.send(FrameType::refuse, vxutil::as_bytes(*options.refusal));
    return;
  }
  const std::size_t agreed = std::min<std::size_t>(offer, options.buffer_size);
  std::string accept{static_cast<char>(agreed >> 8), static_cast<char>(agreed & 0xFF)};
  accept += options.reply;
  if (!line.send(FrameType::accept, vxutil::as_bytes(accept))) return;
  line.agree(agreed);
  echo(line, agreed, options.fault);
}

}  // namespace listener
