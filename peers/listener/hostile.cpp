// The ways in which a listener can answer a control request that a host must survive: an answer
// that never ends, one that trickles without end, one that stops halfway, and a refusal of its own
// making.
#include "peers/listener/hostile.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "vxsess/frames.h"
#include "vxutil/bytes.h"
#include "vxutil/format.h"

namespace listener {
namespace {

using vxsess::FrameType;

/// What the streaming listener sends after its reply, in all.
constexpr std::size_t streamed_total = std::size_t{32} << 20;
constexpr std::size_t streamed_piece = std::size_t{64} << 10;
/// How long the trickling listener goes on, and how often it sends.
constexpr auto trickle_time = std::chrono::seconds(60);
constexpr auto trickle_step = std::chrono::milliseconds(100);

std::string accepted_reply() {
  const std::size_t agreed = vxsess::offered_buffer_size;
  std::string accept{static_cast<char>(agreed >> 8), static_cast<char>(agreed & 0xFF)};
  return accept + "(DESCRIPTION=(TMP=)(VSNNUM=" + std::to_string(vxutil::product_version) +
         ")(ERR=0)(ALIAS=LISTENER)(SERVICES_EXIST=1)(SIDNUM=1))";
}

// Data that holds no separator, as much as a client takes, then the end of the line.
void stream(PeerLine& line) {
  const std::string piece(streamed_piece, 'x');
  for (std::size_t sent = 0; sent < streamed_total; sent += piece.size()) {
    if (!line.send_data(vxutil::as_bytes(piece), vxsess::offered_buffer_size)) return;
  }
}

// Empty records, each in a frame of its own, for a minute.
void trickle(PeerLine& line) {
  const auto end = std::chrono::steady_clock::now() + trickle_time;
  while (std::chrono::steady_clock::now() < end) {
    if (!line.send_data(vxutil::as_bytes(std::string_view(",,")), vxsess::offered_buffer_size)) {
      return;
    }
    std::this_thread::sleep_for(trickle_step);
  }
}

// The start of a services answer, then nothing until the client hangs up.
void stall(PeerLine& line) {
  constexpr std::string_view records =
      "(SERVICE_DESC=(SID=stalled)(NUM=1)(REG=1)(SREG=1)),,"
      "(INSTANCE_DESC=(TYP=DISPATCHER)(EST=9)(REF=9)(CUR=9)(MAX=9)(STA=stalled)),,";
  if (!line.send_data(vxutil::as_bytes(records), vxsess::offered_buffer_size)) return;
  // Whatever the client sends is read and left unanswered, until the line ends.
  std::vector<std::uint8_t> payload(vxsess::max_payload);
  vxsess::Frame frame;
  while (line.read(payload, frame) == 0) continue;
}

}  // namespace

bool answer_hostile(PeerLine& line, const Options& options) {
  switch (options.fault) {
    case Fault::stream:
    case Fault::trickle:
    case Fault::stall:
      if (!line.send(FrameType::accept, vxutil::as_bytes(accepted_reply()))) return true;
      if (options.fault == Fault::stream) stream(line);
      if (options.fault == Fault::trickle) trickle(line);
      if (options.fault == Fault::stall) stall(line);
      return true;
    case Fault::refuse_control:
      static_cast<void>(
          line.send(FrameType::refuse, vxutil::as_bytes(options.refusal.value_or(""))));
      return true;
    default: return false;
  }
}

}  // namespace listener
