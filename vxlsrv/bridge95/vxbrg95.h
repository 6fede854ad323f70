#pragma once

#include <cstdint>

// The calls between the local-server adapter and its bridge for the shared-memory path. The
// channel lives in the adapter's connection record, which starts zero-filled.
namespace sys {
class Event;
class Module;
class Process;
class SharedMemory;
}  // namespace sys

struct vxbrg95_channel;

extern "C" {
using vxbrg95_call_function = std::int32_t (*)(vxbrg95_channel* channel, std::int32_t* error,
                                               std::int32_t* system_code, std::int32_t* detail,
                                               std::uint32_t* process_id, std::uint32_t* thread_id,
                                               const char* program, std::uint32_t* program_length,
                                               char* arguments, const char* second_argument);
using vxbrg95_transfer_function = std::int32_t (*)(vxbrg95_channel* channel, char* buffer,
                                                   std::uint32_t* length);
using vxbrg95_message_function = std::int32_t (*)(vxbrg95_channel* channel, char* buffer,
                                                  std::uint16_t* length);
using vxbrg95_close_function = std::int32_t (*)(vxbrg95_channel* channel);
}

struct vxbrg95_channel {
  // The bridge's.
  std::byte* server_to_client;  ///< that area inside the view
  std::byte* client_to_server;
  std::byte* view;
  sys::SharedMemory* mapping;
  sys::Process* server;
  sys::Event* start_event;
  sys::Event* server_data_ready;  ///< A
  sys::Event* client_data_ready;  ///< B
  sys::Event* client_area_free;   ///< C
  sys::Event* server_area_free;   ///< D

  // The adapter's.
  sys::Module* bridge;
  vxbrg95_call_function call;
  vxbrg95_transfer_function read;
  vxbrg95_transfer_function write;
  vxbrg95_close_function close;
  vxbrg95_message_function message_read;
  vxbrg95_message_function message_write;

  // The bridge's: how far a read got into a message that was longer than its buffer.
  std::uint32_t message_left;  ///< bytes of the message still to be taken
  std::uint32_t chunk_size;    ///< of the chunk in the area; 0 when the next is still to come
  std::uint32_t chunk_taken;   ///< bytes of that chunk taken already
  bool in_message;
};

/// Results of the message read and write.
enum : std::int32_t {
  vxbrg95_message_failed = 0,
  vxbrg95_message_done = 1,
  vxbrg95_message_not_ready = 2,
};
