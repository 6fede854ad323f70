#pragma once

#include <cstddef>
#include <cstdint>

// The call between the local-server adapter and its bridge for the named-pipe path.

/// Starts the server of an address and hands out its ids; 1 when it was started, 0 otherwise.
/// Each text comes with its length; the lists are NUL-separated and end with an empty string.
/// `process_handle` receives a descriptor held on the server from its start, which the caller
/// closes, or -1; with a null `process_handle` the bridge closes it itself.
extern "C" std::int32_t vxbrgnt_spawn(std::uint32_t* process_id, std::uint32_t* thread_id,
                                      const char* program, std::uint32_t program_length,
                                      const char* second_text, std::uint32_t second_length,
                                      const char* third_text, std::uint32_t third_length,
                                      const char* fourth_text, std::uint32_t fourth_length,
                                      const char* first_binding, std::uint32_t first_binding_length,
                                      const char* second_binding,
                                      std::uint32_t second_binding_length, std::int32_t value,
                                      std::uint32_t word, const char* arguments,
                                      const char* environment, std::int32_t* process_handle);
using vxbrgnt_spawn_function = decltype(&vxbrgnt_spawn);

/// A list whose end does not begin within this many characters is dropped.
inline constexpr std::size_t vxbrgnt_list_limit = 8192;

/// The bytes of a list up to and including its two final NULs; 0 for a null or unended one.
[[nodiscard]] std::size_t vxbrgnt_list_length(const char* list);
