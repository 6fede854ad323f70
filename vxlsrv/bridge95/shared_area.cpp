#include "vxlsrv/bridge95/shared_area.h"

#include <algorithm>
#include <cstdio>

namespace vxlsrv::area {
namespace {

Outcome wait_for(const sys::Event& event, int peer, bool block) {
  const auto deadline = block ? sys::Deadline::never() : sys::Deadline::after({});
  switch (sys::wait_for_event(event, peer, deadline)) {
    case sys::Signalled::event: return Outcome::done;
    case sys::Signalled::timed_out: return Outcome::not_ready;
    case sys::Signalled::process_ended:
    case sys::Signalled::failed: break;
  }
  return Outcome::failed;
}

/// Waits for the next chunk and learns its size; the first chunk of a message brings its length.
Outcome next_chunk(const Direction& direction, ReadState& state, bool block) {
  const Outcome waited = wait_for(*direction.data_ready, direction.peer, block);
  if (waited != Outcome::done) return waited;
  if (!state.in_message) {
    // Whatever the other side wrote there, no chunk is taken from beyond its area.
    state.message_left = load(direction.area + total_length);
    state.in_message = true;
  }
  state.chunk_size = std::min<std::uint32_t>(state.message_left, chunk_limit);
  state.chunk_taken = 0;
  return Outcome::done;
}

}  // namespace

std::string hexadecimal(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%X", value);
  return text;
}

std::string memory_name(std::uint32_t process_id, std::uint32_t thread_id) {
  return "ZLKVXLSRV" + hexadecimal(process_id) + "." + hexadecimal(thread_id);
}

std::string start_event_name(std::uint32_t thread_id) { return "DONE" + hexadecimal(thread_id); }

Outcome send(const Direction& direction, std::span<const char> message, bool wait_first) {
  Outcome waited = wait_for(*direction.area_free, direction.peer, wait_first);
  if (waited != Outcome::done) return waited;
  store(direction.area + total_length, static_cast<std::uint32_t>(message.size()));
  std::size_t sent = 0;
  for (;;) {
    const std::size_t count = std::min(message.size() - sent, chunk_limit);
    std::memcpy(direction.area + chunk_data, message.data() + sent, count);
    sent += count;
    if (!direction.data_ready->set()) return Outcome::failed;
    if (sent == message.size()) return Outcome::done;
    waited = wait_for(*direction.area_free, direction.peer, true);
    if (waited != Outcome::done) return Outcome::failed;
  }
}

Outcome receive(const Direction& direction, ReadState& state, std::span<char> buffer,
                std::size_t& taken, bool wait_first) {
  taken = 0;
  if (!state.in_message || state.chunk_taken == state.chunk_size) {
    const Outcome waited = next_chunk(direction, state, wait_first);
    if (waited != Outcome::done) return waited;
  }
  for (;;) {
    const std::size_t count =
        std::min<std::size_t>(buffer.size() - taken, state.chunk_size - state.chunk_taken);
    std::memcpy(buffer.data() + taken, direction.area + chunk_data + state.chunk_taken, count);
    taken += count;
    state.chunk_taken += static_cast<std::uint32_t>(count);
    state.message_left -= static_cast<std::uint32_t>(count);
    if (state.chunk_taken < state.chunk_size) return Outcome::done;  // the buffer is full

    if (!direction.area_free->set()) return Outcome::failed;
    if (state.message_left == 0) {
      state = {};
      return Outcome::done;
    }
    if (taken == buffer.size()) return Outcome::done;  // the next chunk waits for the next call
    if (next_chunk(direction, state, true) != Outcome::done) return Outcome::failed;
  }
}

}  // namespace vxlsrv::area
