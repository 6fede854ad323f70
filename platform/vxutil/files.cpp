#include "vxutil/files.h"

#include <climits>

#include "system/places.h"
#include "vxbas35w/vxbas35w.h"

namespace {

std::string_view or_empty(const char* text) { return text != nullptr ? text : ""; }

std::string directory_of(const vxutil_file_spec& spec) {
  if (!or_empty(spec.directory).empty()) return spec.directory;
  if (spec.environment != nullptr) {
    if (auto named = sys::environment(spec.environment)) return *named;
  }
  if (spec.product == nullptr) return vxutil_default_dir();
  return vxutil_product_dir(spec.product, or_empty(spec.subdirectory));
}

}  // namespace

std::optional<std::string> vxutil_home_dir() { return sys::user_home(); }

std::string vxutil_default_dir() { return sys::current_directory(); }

std::string vxutil_product_dir(std::string_view product, std::string_view subdirectory) {
  std::string path = sys::product_home() + "/";
  for (const std::string_view folder : {product, subdirectory}) {
    if (!folder.empty()) path.append(vxbas35w::to_lower(folder)).append("/");
  }
  return path;
}

vxutil::Result<std::string> vxutil_build_file_name(const vxutil_file_spec& spec) {
  const std::string_view base = or_empty(spec.base);
  std::string name = base.starts_with('/') ? "" : directory_of(spec);
  if (!name.empty() && !name.ends_with('/')) name += '/';
  name += base;

  const std::string_view leaf = base.substr(base.rfind('/') + 1);
  if (leaf.find('.') == std::string_view::npos && !or_empty(spec.extension).empty()) {
    name.append(".").append(spec.extension);
  }
  if (leaf.empty() || name.size() >= PATH_MAX) {
    return vxutil_error_record{vxutil::error::bad_file_name, {name}};
  }
  return name;
}

std::optional<std::int64_t> vxutil_file_mtime(const std::string& path) {
  const auto stamp = sys::file_stamp(path);
  if (!stamp) return std::nullopt;
  return stamp->changed_ns;
}
