#pragma once

// What the directory library keeps: its contexts, and the buffers of requests and results.

#include <ldap.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "netware/netware.h"
#include "platform/netware/names.h"

namespace nw {

/// An attribute of an entry with its values, under the name that the caller asked for.
struct Attribute {
  std::string name;
  std::vector<std::string> values;
};

/// A directory context: its settings, its connection and the read that it has not handed out yet.
struct Context {
  std::uint32_t flags = 0;
  std::vector<NamePart> name_context;
  std::uint32_t timeout_ms = 30000;
  LDAP* ldap = nullptr;  ///< made at the first read, dropped after the server failed

  std::int32_t iteration = NW_NO_ITERATION;
  std::int32_t last_iteration = 0;
  std::vector<Attribute> pending;
  std::size_t pending_attribute = 0;
  std::size_t pending_value = 0;

  Context() = default;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  ~Context();

  void disconnect();
};

/// The context of a handle, or null.
[[nodiscard]] Context* find_context(std::int32_t handle);

/// Reads the attributes named in `names` of the entry `object` into `context.pending`.
[[nodiscard]] std::int32_t read_entry(Context& context, const char* object,
                                      const std::vector<std::string>& names);

}  // namespace nw

/// A request (the attribute names of a read) or a result (attributes with their values). A request
/// holds names, a result values, whose bytes with a NUL each add up to its size at most.
struct nw_buffer {
  std::size_t capacity = 0;
  std::size_t used = 0;
  std::int32_t operation = 0;  ///< set by the initialisation of a request

  std::vector<std::string> names;
  std::vector<nw::Attribute> attributes;
  std::size_t next_attribute = 0;
  std::size_t next_value = 0;  ///< of the attribute before next_attribute
};

namespace nw {

/// Runs the body of an export: running out of memory is NW_NO_MEMORY, never an exception.
template <class Body>
[[nodiscard]] std::int32_t guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return NW_NO_MEMORY;
  }
}

/// Moves as much of the context's pending read into `result` as fits, and sets the iteration.
[[nodiscard]] std::int32_t fill_result(Context& context, nw_buffer& result,
                                       std::int32_t* iteration);

}  // namespace nw
