// The bridge's exports: the start and handshake of a shared-memory channel, its transfers and its
// close.
#include <algorithm>
#include <cerrno>
#include <memory>

#include "system/event.h"
#include "system/identity.h"
#include "system/module.h"
#include "system/process.h"
#include "system/shared_memory.h"
#include "vxlsrv/bridge95/shared_area.h"
#include "vxlsrv/bridge95/start.h"
#include "vxlsrv/bridge95/vxbrg95.h"
#include "vxlsrv/errors.h"

extern "C" {
std::int32_t vxbrg95_call(vxbrg95_channel* channel, std::int32_t* error, std::int32_t* system_code,
                          std::int32_t* detail, std::uint32_t* process_id, std::uint32_t* thread_id,
                          const char* program, std::uint32_t* program_length, char* arguments,
                          const char* second_argument);
std::int32_t vxbrg95_close(vxbrg95_channel* channel);
std::int32_t vxbrg95_mrd(vxbrg95_channel* channel, char* buffer, std::uint16_t* length);
std::int32_t vxbrg95_mwr(vxbrg95_channel* channel, char* data, std::uint16_t* length);
std::int32_t vxbrg95_read(vxbrg95_channel* channel, char* buffer, std::uint32_t* length);
std::int32_t vxbrg95_write(vxbrg95_channel* channel, char* data, std::uint32_t* length);
}

namespace {

namespace area = vxlsrv::area;

/// Everything that the set-up makes, until it belongs to the channel.
struct Parts {
  std::optional<sys::Event> start_event;
  std::optional<sys::SharedMemory> mapping;
  std::array<std::optional<sys::Event>, 4> events;  // A, B, C, D
  std::optional<sys::Process> server;
};

template <class T>
T* own(std::optional<T>& part) {
  return part ? new T(std::move(*part)) : nullptr;
}

bool set_up(Parts& parts, const vxlsrv::bridge95::Started& started) {
  parts.start_event = sys::Event::create_named(area::start_event_name(started.thread_id));
  if (parts.start_event) parts.start_event->reset();
  parts.mapping = sys::SharedMemory::create(
      area::memory_name(started.process_id, started.thread_id), area::size);
  for (auto& event : parts.events) event = sys::Event::create();
  if (!parts.start_event || !parts.mapping ||
      !std::ranges::all_of(parts.events, [](const auto& event) { return event.has_value(); })) {
    return false;
  }
  std::byte* view = parts.mapping->bytes().data();
  constexpr std::array offsets = {area::server_data_ready, area::client_data_ready,
                                  area::client_area_free, area::server_area_free};
  for (std::size_t i = 0; i < offsets.size(); ++i)
    area::store(view + offsets[i], parts.events[i]->number());
  area::store(view + area::client_process, sys::process_id());
  return parts.server.has_value();
}

/// Tells the server to go ahead and waits for its answer on event D.
bool shake_hands(Parts& parts) {
  parts.start_event->set();
  const auto answer = sys::wait_for_event(*parts.events[3], parts.server->descriptor(),
                                          sys::Deadline::after(area::handshake_time));
  if (answer != sys::Signalled::event) {
    errno = answer == sys::Signalled::timed_out ? ETIMEDOUT : ECHILD;
    return false;
  }
  // The server only waits on event B, so it sees the channel close when this side drops B.
  if (!parts.events[1]->set_only()) return false;
  // The server has everything open now; the names need not outlive a client that is killed.
  parts.start_event->forget_name();
  parts.mapping->forget_name();
  for (auto& event : parts.events) event->forget_name();
  return parts.events[3]->set() && parts.events[2]->set();
}

area::Direction reading(const vxbrg95_channel& channel) {
  return {channel.server_to_client, channel.server_data_ready, channel.server_area_free,
          channel.server->descriptor()};
}

area::Direction writing(const vxbrg95_channel& channel) {
  return {channel.client_to_server, channel.client_data_ready, channel.client_area_free,
          channel.server->descriptor()};
}

area::ReadState read_state(const vxbrg95_channel& channel) {
  return {channel.message_left, channel.chunk_size, channel.chunk_taken, channel.in_message};
}

void keep_state(vxbrg95_channel& channel, const area::ReadState& state) {
  channel.message_left = state.message_left;
  channel.chunk_size = state.chunk_size;
  channel.chunk_taken = state.chunk_taken;
  channel.in_message = state.in_message;
}

area::Outcome take(vxbrg95_channel& channel, char* buffer, std::size_t size, std::size_t& taken,
                   bool wait_first) {
  auto state = read_state(channel);
  const auto outcome = area::receive(reading(channel), state, {buffer, size}, taken, wait_first);
  keep_state(channel, state);
  return outcome;
}

bool usable(const vxbrg95_channel* channel) {
  return channel != nullptr && channel->view != nullptr && channel->server != nullptr;
}

}  // namespace

std::int32_t vxbrg95_call(vxbrg95_channel* channel, std::int32_t* error, std::int32_t* system_code,
                          std::int32_t* /*detail*/, std::uint32_t* process_id,
                          std::uint32_t* thread_id, const char* program,
                          std::uint32_t* program_length, char* arguments,
                          const char* second_argument) {
  if (channel == nullptr || error == nullptr || system_code == nullptr ||
      program_length == nullptr) {
    return -1;
  }
  try {
    vxlsrv::bridge95::Started started;
    const int result = vxlsrv::bridge95::start_server(program, *program_length, arguments,
                                                      second_argument, started);
    if (result != 0) {
      *error = result == vxlsrv::bridge95::error_system_call ? vxlsrv::error::start_call_failed
                                                             : vxlsrv::error::start_refused;
      return -1;
    }
    if (process_id != nullptr) *process_id = started.process_id;
    if (thread_id != nullptr) *thread_id = started.thread_id;

    Parts parts;
    // Every start hands back the server it holds; opening it again by its id could find it
    // reaped already, or another process that took the id over.
    parts.server = std::move(started.server);
    if (!set_up(parts, started) || !shake_hands(parts)) {
      *error = vxlsrv::error::no_channel;
      *system_code = errno;
      if (parts.start_event) parts.start_event->set();
      // A server that could not be reached serves nobody.
      if (parts.server) parts.server->end();
      return -1;
    }
    std::byte* view = parts.mapping->bytes().data();
    keep_state(*channel, {});
    channel->server_to_client = view + area::server_to_client;
    channel->client_to_server = view + area::client_to_server;
    channel->view = view;
    channel->mapping = own(parts.mapping);
    channel->server = own(parts.server);
    channel->start_event = own(parts.start_event);
    channel->server_data_ready = own(parts.events[0]);
    channel->client_data_ready = own(parts.events[1]);
    channel->client_area_free = own(parts.events[2]);
    channel->server_area_free = own(parts.events[3]);
    return 0;
  } catch (const std::bad_alloc&) {
    *error = vxlsrv::error::failed;
    return -1;
  }
}

std::int32_t vxbrg95_read(vxbrg95_channel* channel, char* buffer, std::uint32_t* length) {
  if (!usable(channel) || length == nullptr) return -1;
  std::size_t taken = 0;
  if (take(*channel, buffer, *length, taken, true) != area::Outcome::done) return -1;
  *length = static_cast<std::uint32_t>(taken);
  return 0;
}

std::int32_t vxbrg95_write(vxbrg95_channel* channel, char* data, std::uint32_t* length) {
  if (!usable(channel) || length == nullptr) return -1;
  return area::send(writing(*channel), {data, *length}) == area::Outcome::done ? 0 : -1;
}

std::int32_t vxbrg95_mrd(vxbrg95_channel* channel, char* buffer, std::uint16_t* length) {
  if (!usable(channel) || length == nullptr) return vxbrg95_message_failed;
  std::size_t taken = 0;
  switch (take(*channel, buffer, *length, taken, false)) {
    case area::Outcome::done:
      *length = static_cast<std::uint16_t>(taken);
      return vxbrg95_message_done;
    case area::Outcome::not_ready: *length = 0; return vxbrg95_message_not_ready;
    case area::Outcome::failed: break;
  }
  return vxbrg95_message_failed;
}

std::int32_t vxbrg95_mwr(vxbrg95_channel* channel, char* data, std::uint16_t* length) {
  if (!usable(channel) || length == nullptr) return vxbrg95_message_failed;
  switch (area::send(writing(*channel), {data, *length}, false)) {
    case area::Outcome::done: return vxbrg95_message_done;
    case area::Outcome::not_ready: *length = 0; return vxbrg95_message_not_ready;
    case area::Outcome::failed: break;
  }
  return vxbrg95_message_failed;
}

std::int32_t vxbrg95_close(vxbrg95_channel* channel) {
  if (channel == nullptr) return 0;
  delete channel->mapping;
  delete channel->server_data_ready;
  delete channel->client_data_ready;
  delete channel->client_area_free;
  delete channel->server_area_free;
  delete channel->server;
  delete channel->start_event;
  channel->mapping = nullptr;
  channel->server_data_ready = channel->client_data_ready = nullptr;
  channel->client_area_free = channel->server_area_free = nullptr;
  channel->server = nullptr;
  channel->start_event = nullptr;
  channel->view = channel->server_to_client = channel->client_to_server = nullptr;
  return 0;
}
