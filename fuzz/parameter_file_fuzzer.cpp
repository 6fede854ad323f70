// A parameter file from outside: reading never crashes, an error is a numbered one, and every value
// that was read can be asked for in each of its forms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vxutil/parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vxutil::ParameterTable table;
  const auto failure =
      table.read(std::string(reinterpret_cast<const char*>(data), size), "fuzz.zlk");
  if (failure && failure->code.number == 0) std::abort();
  for (const auto& entry : table.entries()) {
    const std::string key(entry.key);
    if (table.find(key) == nullptr) std::abort();
    (void)vxutil_param_get_value(table, key, vxutil::whole_value);
    const auto count = vxutil_param_list_count(table, key);
    for (std::size_t index = 1; count && index <= *count + 1; ++index) {
      (void)vxutil_param_get_value(table, key, index);
    }
    (void)vxutil_param_get_bool(table, key);
    (void)vxutil_param_get_long(table, key);
  }
  return 0;
}
