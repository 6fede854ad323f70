#include "vxbase35/vxbase35.h"

#include <string>

#include "system/places.h"
#include "vxutil/format.h"
#include "vxutil/parameters.h"

namespace {

vxutil::ParameterTable read_parameter_files() {
  vxutil::ParameterTable table;
  const std::string admin =
      sys::environment("KTP_ADMIN").value_or(sys::product_home() + "/network/admin");
  // A file that is missing or has an error gives what it could; a key is then simply absent.
  (void)vxutil_param_load(table, admin + "/tarvix.zlk");
  if (const auto home = sys::user_home()) (void)vxutil_param_load(table, *home + "/tarvix.zlk");
  return table;
}

}  // namespace

std::size_t vxbase35_config_value(int* status, const char* key, int /*store*/, char* buffer,
                                  std::size_t size, int /*flags*/) {
  const auto value = vxutil_param_get_value(read_parameter_files(), key != nullptr ? key : "",
                                            vxutil::whole_value);
  if (!value) {
    if (status != nullptr) *status = vxutil::error::key_absent.number;
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 0;
  }
  if (status != nullptr) *status = 0;
  if (buffer != nullptr) (void)vxutil::copy_cut(*value, buffer, size);
  return value->size();
}
