#include "vxutil/adapter.h"

#include <string>

#include "system/identity.h"
#include "vxutil/format.h"

namespace {

enum Question { server_as_text = 1 };

}  // namespace

int vxutil_adapter_check(const void* protocol, const void* /*options*/,
                         const std::uint16_t* spawn) noexcept {
  return protocol != nullptr && spawn != nullptr ? 0 : -1;
}

void vxutil_adapter_release(vxutil_global_context* /*context*/, std::uint16_t* spawn) noexcept {
  if (spawn != nullptr) *spawn = 0;
}

int vxutil_adapter_query(int* status, int what, std::uint16_t spawn, char* buffer,
                         std::size_t* length) noexcept {
  if (status != nullptr) *status = 0;
  if (what != server_as_text || buffer == nullptr || length == nullptr) return -1;
  const std::string text = std::to_string(spawn);
  if (text.size() + 1 > *length) return -1;
  *length = vxutil::copy_cut(text, buffer, *length);
  return static_cast<int>(*length);
}

int vxutil_process_id(int* status, std::uint16_t* word) noexcept {
  if (status != nullptr) *status = 0;
  if (word == nullptr) return -1;
  *word = static_cast<std::uint16_t>(sys::process_id() & 0xffffU);
  return 0;
}
