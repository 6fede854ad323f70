// The trace of the interchange control, as the interchange file sets it up.
#include <string>

#include "vxctl/interchange/interchange_control.h"
#include "vxlink/routing/routing_record.h"
#include "vxutil/context.h"
#include "vxutil/files.h"
#include "vxutil/parameters.h"
#include "vxutil/trace.h"

namespace vxctl {
namespace {

constexpr const char* level_key = "TRACE_LEVEL_VXHCMD";
constexpr const char* mask_key = "TRACE_MASK_VXHCMD";
constexpr const char* functions_key = "TRACE_FUNCTIONS_VXHCMD";
constexpr const char* directory_key = "TRACE_DIRECTORY_VXHCMD";
constexpr const char* file_key = "TRACE_FILE_VXHCMD";
constexpr const char* default_file = "vxhcmd";

std::string text_of(const vxutil::ParameterTable& table, const char* key) {
  auto value = vxutil_param_get_value(table, key, vxutil::whole_value);
  return value ? std::move(*value) : std::string();
}

}  // namespace

bool nrg_trace_setup(vxutil_global_context& context) {
  vxutil::ParameterTable table;
  vxutil_error_record failure;
  if (nri_open_config_file(&failure, table, "intchg.zlk") != 0) return false;

  const std::string directory = text_of(table, directory_key);
  const std::string file = text_of(table, file_key);
  const vxutil_file_spec spec{.product = "NETWORK",
                              .subdirectory = "trace",
                              .directory = directory.empty() ? nullptr : directory.c_str(),
                              .base = file.empty() ? default_file : file.c_str(),
                              .extension = "trc"};
  auto path = vxutil_build_file_name(spec);
  if (!path) return false;

  vxutil::Tracer& tracer = context.trace;
  tracer.level = vxutil_trace_level_parse(text_of(table, level_key)).value_or(0);
  const auto mask = vxutil_param_get_long(table, mask_key);
  tracer.mask = mask ? static_cast<std::uint32_t>(*mask) : vxutil::Tracer::all_levels;
  tracer.functions.clear();
  if (const std::string functions = text_of(table, functions_key); !functions.empty()) {
    tracer.functions.push_back(functions);
  }
  tracer.stream.open(std::move(*path));
  return true;
}

}  // namespace vxctl
