#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "system/files.h"
#include "vxutil/result.h"
#include "vxutil/vxutil.h"

namespace vxutil {

using sys::FileStamp;

/// The system's copy of a configuration file: base.zlk in KTP_ADMIN or the home's network/admin.
[[nodiscard]] constexpr vxutil_file_spec admin_file(const char* base) {
  return {.product = "NETWORK",
          .subdirectory = "admin",
          .environment = "KTP_ADMIN",
          .base = base,
          .extension = "zlk"};
}

}  // namespace vxutil

/// Where the local copies of the configuration lie.
[[nodiscard]] std::optional<std::string> vxutil_home_dir();

/// Where trace and log files go unless a key says otherwise.
[[nodiscard]] std::string vxutil_default_dir();

/// A folder of the product home, with a closing slash. Those folders are all in lower case.
[[nodiscard]] std::string vxutil_product_dir(std::string_view product,
                                             std::string_view subdirectory);

/// Fails with error::bad_file_name when the name has no base or is too long for the system.
vxutil::Result<std::string> vxutil_build_file_name(const vxutil_file_spec& spec);

/// The time of the last change in nanoseconds; nothing when the file cannot be reached.
[[nodiscard]] std::optional<std::int64_t> vxutil_file_mtime(const std::string& path);
