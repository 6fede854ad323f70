// Qualifying names, and the name context that they are relative to.

#include <cstring>

#include "vxlink/naming/naming_errors.h"
#include "vxnds/state.h"
#include "vxutil/trace.h"

namespace vxnds {

using vxutil::Level;
using vxutil::TraceScope;
namespace nnc_error = nnf::nnc_error;

namespace {

using NameBuffer = std::array<char, NW_MAX_NAME_BYTES>;

std::string text_of(const char* name, std::uint16_t length) {
  return {name, length == 0 ? std::strlen(name) : length};
}

}  // namespace

int vxnds_get_state(vxutil_global_context* context, nnf_adapter* adapter, vxnds_state** state) {
  void* opaque = nullptr;
  const int failed = _NNFCIAUTO(context, adapter, &opaque, vxndsinit);
  *state = static_cast<vxnds_state*>(opaque);
  return failed;
}

int vxndsqua(vxutil_global_context* context, nnf_adapter* adapter, char* buffer, std::uint16_t size,
             std::uint16_t* length, std::uint16_t /*flag*/) {
  const TraceScope trace(context, "vxndsqua");
  vxnds_state* state = nullptr;
  if (const int failed = vxnds_get_state(context, adapter, &state)) return failed;
  if (buffer == nullptr) return 0;
  const std::string name(buffer, length != nullptr ? *length : std::strlen(buffer));
  NameBuffer canonical{};
  if (const std::int32_t failed = state->calls.canonicalize_name(
          state->directory, name.c_str(), canonical.data(), canonical.size())) {
    return vxndserr(*context, failed, {.name = name, .buffer_size = canonical.size()});
  }
  // The leading dot makes the name start at the root, so the query reads exactly this entry.
  const std::size_t canonical_length = std::strlen(canonical.data());
  const std::size_t needed = canonical_length + 2;
  if (needed > size) return too_small(*context, size, needed);
  buffer[0] = '.';
  std::memcpy(buffer + 1, canonical.data(), canonical_length + 1);
  if (length != nullptr) *length = static_cast<std::uint16_t>(canonical_length + 1);
  trace(Level::detail, "Qualified %s as %s\n", name.c_str(), buffer);
  return 0;
}

int vxndsvdn(vxutil_global_context* context, nnf_adapter* adapter, const char* name,
             std::uint16_t length) {
  const TraceScope trace(context, "vxndsvdn");
  vxnds_state* state = nullptr;
  if (const int failed = vxnds_get_state(context, adapter, &state)) return failed;
  const std::string text = name != nullptr ? text_of(name, length) : std::string();
  NameBuffer canonical{};
  if (name == nullptr || state->calls.canonicalize_name(state->directory, text.c_str(),
                                                        canonical.data(), canonical.size()) != 0) {
    return vxutil_err_push(*context, nnc_error::bad_name, {text});
  }
  return 0;
}

int vxndssdd(vxutil_global_context* context, nnf_adapter* adapter, const char* name,
             std::uint16_t length) {
  const TraceScope trace(context, "vxndssdd");
  vxnds_state* state = nullptr;
  if (const int failed = vxnds_get_state(context, adapter, &state)) return failed;
  if (name != nullptr) {
    const std::string text = text_of(name, length);
    const std::int32_t result =
        state->calls.set_context(state->directory, NW_CONTEXT_NAME, text.c_str());
    return result < 0 ? vxndserr(*context, result, {.name = text}) : 0;
  }
  // No name: back to the name context of the parameter file.
  const int failed =
      vxutil::protect(*context, nnc_error::no_memory, [&] { return vxndsidnc(*context, *state); });
  if (failed == 0) return 0;
  return name_context_failed(*context);
}

// The one method without entry and exit lines in the trace.
int vxndsgdd(vxutil_global_context* context, nnf_adapter* adapter, char* buffer, std::uint16_t size,
             std::uint16_t* length) {
  if (length != nullptr) *length = 0;
  vxnds_state* state = nullptr;
  if (const int failed = vxnds_get_state(context, adapter, &state)) return failed;
  NameBuffer current{};
  const std::int32_t result =
      state->calls.get_context(state->directory, NW_CONTEXT_NAME, current.data());
  if (result < 0) return vxndserr(*context, result, {.buffer_size = current.size()});
  const std::size_t current_length = std::strlen(current.data());
  if (buffer == nullptr || current_length + 1 > size) {
    return too_small(*context, buffer == nullptr ? 0 : size, current_length + 1);
  }
  std::memcpy(buffer, current.data(), current_length + 1);
  if (length != nullptr) *length = static_cast<std::uint16_t>(current_length);
  return 0;
}

}  // namespace vxnds
