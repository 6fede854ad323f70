// The lookup of a service's name through the naming methods that the library holds.
#include "vxctl/control/name_lookup.h"

#include "vxlink/naming.h"
#include "vxutil/context.h"

namespace vxctl {
namespace {

constexpr std::size_t max_name = 255;
constexpr std::size_t max_address = 4096;
/// What the names file and names server methods record when they know no such name.
constexpr vxutil::ErrorCode name_not_found{8, 406};

// The methods hand back no name when they fail; the one they looked for is then the argument of
// their "not found".
std::string name_looked_for(const vxutil_global_context& context, const std::string& name) {
  if (context.errors.top().is(name_not_found) && context.errors.at(0).arguments.size() == 1) {
    return context.errors.at(0).arguments.front();
  }
  return name;
}

}  // namespace

void end_naming(vxutil_global_context& context) noexcept {
  if (context.naming != nullptr) static_cast<void>(_NNFSDEI(&context));
}

NameLookup look_up_name(vxutil_global_context& context, const std::string& name) {
  NameLookup lookup;
  std::string given = name;
  given.resize(max_name + 1);
  std::string address(max_address, '\0');
  std::string qualified(max_name + 1, '\0');
  auto given_length = static_cast<std::uint16_t>(std::min(name.size(), max_name));
  std::uint16_t address_length = 0;
  std::uint16_t qualified_length = 0;
  const int failed =
      _NNFSN2A(&context, given.data(), static_cast<std::uint16_t>(given.size()), &given_length,
               address.data(), static_cast<std::uint16_t>(address.size()), &address_length,
               qualified.data(), static_cast<std::uint16_t>(qualified.size()), &qualified_length);
  // The framework that the lookup started holds state in its adapters until it ends.
  end_naming(context);
  lookup.found = failed == 0;
  if (qualified_length > 0) {
    lookup.qualified = qualified.substr(0, qualified_length);
  } else {
    lookup.qualified = lookup.found ? name : name_looked_for(context, name);
  }
  if (lookup.found) lookup.address = address.substr(0, address_length);
  return lookup;
}

}  // namespace vxctl
