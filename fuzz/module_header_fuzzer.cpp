// A module file from outside: reading it never touches a byte beyond its end, whatever its
// counts and offsets say, and whatever it reads it can describe.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "vxstat/core/module_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto result = vxstat::read_module_bytes("fuzzed.dll", bytes);
  if (const auto* module = std::get_if<vxstat::ModuleInfo>(&result)) {
    const std::string description = vxstat::module_description(*module);
    if (description.size() > size) std::abort();
  }
  return 0;
}
