#pragma once

// The names files: ktpnames.zlk in the user's home and in the system's admin directory, each
// mapping service names to connect descriptors. A file is read at its first lookup and again when
// it has changed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vxutil/memory.h"
#include "vxutil/parameters.h"
#include "vxutil/vxutil.h"

/// One copy of the names file, as a names client keeps it.
struct nnc_names_file {
  /// vxutil_time_current at the start of the last load; 0 for never.
  std::int64_t last_load = 0;
  /// The file's last-change time seen at the last load.
  std::int64_t last_change = 0;
  std::optional<vxutil::ParameterTable> table;
  /// The full file name; empty when none could be built, and the file is never read.
  std::string name;
};

/// A file is not looked at again within this many hundredths of a second of its last load.
inline constexpr std::int64_t nnc_names_file_settle_time = 200;

/// Names the user's own copy, in the home directory.
void nncpmlf_make_local_addrfile(vxutil_global_context& context, nnc_names_file& file);
/// Names the system's copy, in KTP_ADMIN or the home's network/admin.
void nncpmsf_make_sys_addrfile(vxutil_global_context& context, nnc_names_file& file);

/// Reads the file when it was never read, or when it has changed since; failures go to the trace.
void nncpldf_load_addrfile(vxutil_global_context& context, nnc_names_file& file);

/// The descriptor of a name: 0 with it in `buffer`, NUL-terminated, and its length in `length`;
/// 406 when the file does not have it, 404 when the buffer is too small, 413 when the key cannot be
/// read.
int nncp_lookup_names_file(vxutil_global_context& context, nnc_names_file& file,
                           std::string_view name, char* buffer, std::uint16_t size,
                           std::uint16_t* length);
