// Name-value text from outside: parsing never crashes, and what parses prints as text that parses
// back to the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vxutil/name_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto tree = vxutil_nv_parse(text);
  if (!tree) {
    const int number = tree.error();
    if (number < 351 || number > 375) std::abort();
    return 0;
  }
  const std::string printed = vxutil_nv_to_text(*tree);
  const auto again = vxutil_nv_parse(printed);
  if (!again || vxutil_nv_to_text(*again) != printed) std::abort();
  (void)vxutil_nv_find(*tree, tree->name() + "/ADDRESS/HOST");
  (void)vxutil_nv_mask_secrets(text);
  return 0;
}
