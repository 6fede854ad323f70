#pragma once

#include <optional>
#include <string>

#include "vxutil/parameters.h"
#include "vxutil/result.h"
#include "vxutil/vxutil.h"

namespace vxutil {

/// The keys that steer a trace or log file, and what holds without them. An empty key is not read.
struct OutputSettings {
  std::string file_key;
  std::string directory_key;
  std::string unique_key;  ///< a boolean: add the process id to the name
  std::string directory;
  std::string base;
  std::string extension;
};

struct TraceSettings {
  OutputSettings output;
  std::string level_key;
  std::string mask_key;
  std::string functions_key;
  std::string heading;  ///< the first line of the file
};

/// Sets the context's trace up from the keys in `table`. Without a level key the level stays; a
/// value that is no level is logged and switches tracing off. Fails with error::bad_trace_file.
[[nodiscard]] std::optional<vxutil_error_record> set_up_trace(vxutil_global_context& context,
                                                              const ParameterTable& table,
                                                              const TraceSettings& settings);

}  // namespace vxutil
