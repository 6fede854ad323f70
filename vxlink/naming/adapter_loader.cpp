#include "vxlink/naming/adapter_loader.h"

#include <string>

#include "system/files.h"
#include "system/places.h"
#include "vxutil/trace.h"

namespace nnf {

using vxutil::Level;
using vxutil::TraceScope;

namespace {

// The file of an adapter's library, or nothing when its name cannot stand in a path.
std::optional<std::string> library_path(std::string_view base) {
  if (base.empty() || base.find('/') != std::string_view::npos) return std::nullopt;
  std::string name(base);
  for (char& letter : name)
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  std::string path = sys::module_path(name);
  if (path.size() >= sys::path_limit) return std::nullopt;
  return path;
}

}  // namespace

bool adapter_present(const nnf_table_row& row) {
  if (row.boot != nullptr) return true;
  const std::optional<std::string> path = library_path(row.library_base ? row.library_base : "");
  return path && sys::regular_file_exists(*path);
}

bool load_adapter_library(vxutil_global_context& context, const nnf_table_row& row,
                          nnf_adapter& adapter, std::optional<sys::Module>& library) {
  if (row.boot != nullptr) return true;
  const TraceScope trace(context, "nnf_load_adapter_library", vxutil::Marks::none);

  const std::optional<std::string> path = library_path(row.library_base ? row.library_base : "");
  if (!path || !sys::regular_file_exists(*path)) return false;
  std::optional<sys::Module> loaded = sys::Module::load(*path);
  if (!loaded) return false;
  auto* boot = loaded->find<std::remove_pointer_t<nnf_boot_function>>(row.boot_symbol);
  if (boot == nullptr) return false;  // the library goes with `loaded`

  trace(Level::detail, "loaded %s\n", path->c_str());
  adapter.boot = boot;
  library = std::move(loaded);
  adapter.library = &*library;
  return true;
}

}  // namespace nnf
