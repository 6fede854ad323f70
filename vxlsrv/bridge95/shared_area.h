#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "system/event.h"

// The shared memory between a client and a local server: its layout, and one direction of a
// message transfer in chunks. Both the client's bridge and the servers use this.
namespace vxlsrv::area {

inline constexpr std::size_t size = 2068;
inline constexpr std::size_t server_data_ready = 0;  ///< event A
inline constexpr std::size_t client_data_ready = 4;  ///< event B
inline constexpr std::size_t client_area_free = 8;   ///< event C
inline constexpr std::size_t server_area_free = 12;  ///< event D, and the server's answer
inline constexpr std::size_t client_process = 16;
inline constexpr std::size_t client_to_server = 20;
inline constexpr std::size_t server_to_client = 1044;
/// Within a direction's area: the total length, then the data of the current chunk.
inline constexpr std::size_t total_length = 0;
inline constexpr std::size_t chunk_data = 4;
inline constexpr std::size_t chunk_room = 1020;
inline constexpr std::size_t chunk_limit = 1000;
inline constexpr std::chrono::milliseconds handshake_time{30000};
static_assert(client_to_server + chunk_data + chunk_room == server_to_client &&
              server_to_client + chunk_data + chunk_room == size);

[[nodiscard]] inline std::uint32_t load(const std::byte* at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | std::to_integer<std::uint32_t>(at[i]);
  return value;
}

inline void store(std::byte* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::byte>((value >> (8 * i)) & 0xffU);
}

/// An id as the names of the objects shared with a server carry it: upper-case hexadecimal.
[[nodiscard]] std::string hexadecimal(std::uint32_t value);

/// The names of the shared memory and of the start event of a server.
[[nodiscard]] std::string memory_name(std::uint32_t process_id, std::uint32_t thread_id);
[[nodiscard]] std::string start_event_name(std::uint32_t thread_id);

/// One side's view of a direction: the area, the event that says it holds data and the one that
/// says it may be written again; `peer` is the descriptor of the other side's process.
struct Direction {
  std::byte* area;
  const sys::Event* data_ready;
  const sys::Event* area_free;
  int peer;
};

enum class Outcome { done, not_ready, failed };

/// Sends one message. With `wait_first` false the first wait does not block.
[[nodiscard]] Outcome send(const Direction& direction, std::span<const char> message,
                           bool wait_first = true);

/// How far a reader got into a message.
struct ReadState {
  std::uint32_t message_left = 0;
  std::uint32_t chunk_size = 0;
  std::uint32_t chunk_taken = 0;
  bool in_message = false;
};

/// Takes the next part of a message into `buffer`: at most the rest of the current message, and
/// never beyond the buffer; what does not fit stays for the next call. `taken` receives the count.
[[nodiscard]] Outcome receive(const Direction& direction, ReadState& state, std::span<char> buffer,
                              std::size_t& taken, bool wait_first = true);

}  // namespace vxlsrv::area
