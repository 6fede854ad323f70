#include "peers/listener/peer_line.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "system/scatter.h"

namespace listener {

long PeerLine::Source::read_scattered(std::span<const std::span<std::uint8_t>> areas) {
  std::array<iovec, 4> list;  // as far as gather fills it
  const auto parts = std::span(list).first(sys::gather(areas, list));
  for (;;) {
    const long count = sys::receive_parts(descriptor_, parts);
    if (count >= 0) return count;
    if (errno == ECONNRESET) return 0;
    if (errno != EINTR) return -12560;
  }
}

PeerLine::PeerLine(sys::Descriptor socket) : socket_(std::move(socket)), source_(socket_.get()) {}

int PeerLine::read(std::span<std::uint8_t> into, vxsess::Frame& frame) {
  return reader_.read(source_, into, frame);
}

namespace {

bool send_all(int socket, std::span<iovec> parts) {
  while (!parts.empty()) {
    const long sent = sys::send_parts(socket, parts);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0) return false;
    sys::consume(parts, static_cast<std::size_t>(sent));
  }
  return true;
}

iovec part(std::span<const std::uint8_t> bytes) {
  return {const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace

bool PeerLine::send(vxsess::FrameType type, std::span<const std::uint8_t> payload) {
  const auto header = vxsess::encode_header(type, payload.size());
  std::array parts{part(header), part(payload)};
  return send_all(socket_.get(), parts);
}

bool PeerLine::send_data(std::span<const std::uint8_t> data, std::size_t frame_size) {
  constexpr std::size_t frames_per_send = 16;
  if (data.size() <= std::min(frame_size, small_frame)) return send_small(data);
  while (!data.empty()) {
    // Filled as far as they are sent.
    std::array<vxsess::Header, frames_per_send> headers;
    std::array<iovec, 2 * frames_per_send> parts;
    std::size_t frames = 0;
    for (; frames < frames_per_send && !data.empty(); ++frames) {
      const auto chunk = data.first(std::min(frame_size, data.size()));
      headers[frames] = vxsess::encode_header(vxsess::FrameType::data, chunk.size());
      parts[2 * frames] = part(headers[frames]);
      parts[2 * frames + 1] = part(chunk);
      data = data.subspan(chunk.size());
    }
    if (!send_all(socket_.get(), std::span(parts).first(2 * frames))) return false;
  }
  return true;
}

bool PeerLine::send_small(std::span<const std::uint8_t> data) {
  // Header and data side by side go out with a plain send.
  std::array<std::uint8_t, vxsess::header_size + small_frame> frame;  // filled as far as sent
  const auto header = vxsess::encode_header(vxsess::FrameType::data, data.size());
  std::memcpy(frame.data(), header.data(), header.size());
  std::memcpy(frame.data() + header.size(), data.data(), data.size());
  std::array parts{iovec{frame.data(), header.size() + data.size()}};
  return send_all(socket_.get(), parts);
}

bool PeerLine::send_raw(std::span<const std::uint8_t> bytes) {
  std::array parts{part(bytes)};
  return send_all(socket_.get(), parts);
}

}  // namespace listener
