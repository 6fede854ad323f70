#include "vxlink/connect/name_resolution.h"

#include <array>

#include "vxlink/naming.h"
#include "vxutil/context.h"

namespace ztv {

namespace {

constexpr std::uint16_t name_room = 255;
constexpr std::uint16_t descriptor_room = 4096;

}  // namespace

// The one place where a connect asks the naming framework, which lives for this one resolution.
// The descriptor's builder has refused a name of 255 characters or more already.
NamingAnswer resolve_name(vxutil_global_context& context, std::string_view name) {
  std::array<char, name_room + 1> qualified{};
  name.copy(qualified.data(), name.size());
  auto name_length = static_cast<std::uint16_t>(name.size());
  std::array<char, descriptor_room> descriptor{};
  std::uint16_t descriptor_length = 0;
  std::array<char, name_room> answered{};
  std::uint16_t answered_length = 0;

  NamingAnswer answer;
  answer.result =
      _NNFSN2A(&context, qualified.data(), name_room, &name_length, descriptor.data(),
               descriptor_room, &descriptor_length, answered.data(), name_room, &answered_length);
  (void)_NNFSDEI(&context);
  if (answer.result != 0) return answer;
  answer.descriptor.assign(descriptor.data(), descriptor_length);
  // The key of the IPC address: the name that the answer was for, or else the name as qualified.
  if (answered_length > 0) {
    answer.qualified_name.assign(answered.data(), answered_length);
  } else {
    answer.qualified_name.assign(qualified.data(), name_length);
  }
  return answer;
}

void tear_down_naming(vxutil_global_context& context) noexcept {
  if (context.naming) (void)_NNFSDEI(&context);
  context.naming.reset();
}

}  // namespace ztv
