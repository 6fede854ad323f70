// The data phase of an accepted call.
#include <unistd.h>

#include <vector>

#include "peers/listener/calls.h"

namespace listener {
namespace {

using vxsess::FrameType;
using vxsess::Marker;

void send_marker(PeerLine& line, Marker kind) {
  const std::uint8_t byte = static_cast<std::uint8_t>(kind);
  (void)line.send(FrameType::marker, {&byte, 1});
}

/// Sends what the fault asks for in answer to data. The line ends after it.
void misbehave(PeerLine& line, std::size_t frame_size, Fault fault) {
  const std::vector<std::uint8_t> filler(frame_size + 1, 'x');
  switch (fault) {
    case Fault::cut:
    case Fault::die: {
      const auto header = vxsess::encode_header(FrameType::data, frame_size);
      (void)line.send_raw(header);
      (void)line.send_raw(std::span(filler).first(1));
      if (fault == Fault::die) ::_exit(1);
      return;
    }
    case Fault::oversized: (void)line.send(FrameType::data, filler); return;
    case Fault::unknown:
      (void)line.send(static_cast<FrameType>(9), std::span(filler).first(1));
      return;
    default: return;
  }
}

}  // namespace

// A break or interrupt marker is answered with a break marker; then data is dropped until the
// client's reset marker, which is answered with a reset marker.
void echo(PeerLine& line, std::size_t frame_size, Fault fault) {
  std::vector<std::uint8_t> buffer(2 * vxsess::max_payload);
  bool dropping = false;
  for (;;) {
    vxsess::Frame frame;
    if (line.read(buffer, frame) != 0) return;
    if (frame.type == FrameType::marker) {
      const auto kind = static_cast<Marker>(buffer[0]);
      if (kind == Marker::break_ || kind == Marker::interrupt) {
        send_marker(line, Marker::break_);
        dropping = true;
      } else if (kind == Marker::reset) {
        send_marker(line, Marker::reset);
        dropping = false;
      }
      continue;
    }
    if (frame.type != FrameType::data) return;  // nonsense from the client ends the call
    if (dropping) continue;
    if (fault != Fault::none) return misbehave(line, frame_size, fault);
    if (!line.send_data(std::span(buffer).first(frame.stored), frame_size)) return;
  }
}

}  // namespace listener
