#include "vxlink/naming/names_files.h"

#include <string>

#include "vxlink/naming/buffers.h"
#include "vxlink/naming/naming_errors.h"
#include "vxutil/context.h"
#include "vxutil/files.h"
#include "vxutil/time.h"
#include "vxutil/trace.h"

namespace {

using vxutil::Level;
using vxutil::TraceScope;

constexpr const char* function = "nncp";

void make_name(vxutil_global_context& context, nnc_names_file& file, const vxutil_file_spec& spec,
               const char* which) {
  const TraceScope trace(context, function, vxutil::Marks::none);
  auto name = vxutil_build_file_name(spec);
  if (name) file.name = std::move(*name);
  trace(Level::notable, "%s names file is %s\n", which, name ? file.name.c_str() : "<unknown>");
  // The two success lines have always been spelt differently.
  const char* succeeded = std::string_view(which) == "local" ? "succeded" : "succeeded";
  trace(Level::notable, "construction of %s names file %s\n", which, name ? succeeded : "failed");
}

void dump(const TraceScope& trace, const nnc_names_file& file) {
  trace(Level::dump, "--- %s TABLE HAS THE FOLLOWING CONTENTS ---\n", file.name.c_str());
  if (file.table) {
    for (const auto& entry : file.table->entries()) {
      const std::string key(entry.key);
      trace(Level::dump, "%s = %s\n", key.c_str(), entry.value().c_str());
    }
  }
  trace(Level::dump, "--- END %s TABLE ---\n", file.name.c_str());
}

}  // namespace

void nncpmlf_make_local_addrfile(vxutil_global_context& context, nnc_names_file& file) {
  file.name.clear();
  const std::optional<std::string> home = vxutil_home_dir();
  if (!home) {
    const TraceScope trace(context, function, vxutil::Marks::none);
    trace(Level::failure, "no home directory, local names file not constructed\n");
    return;
  }
  const vxutil_file_spec spec{.directory = home->c_str(), .base = "ktpnames", .extension = "zlk"};
  make_name(context, file, spec, "local");
}

void nncpmsf_make_sys_addrfile(vxutil_global_context& context, nnc_names_file& file) {
  file.name.clear();
  make_name(context, file, vxutil::admin_file("ktpnames"), "system");
}

void nncpldf_load_addrfile(vxutil_global_context& context, nnc_names_file& file) {
  if (file.name.empty()) return;
  const TraceScope trace(context, function, vxutil::Marks::none);
  const std::int64_t now = vxutil_time_current();
  const std::optional<std::int64_t> changed = vxutil_file_mtime(file.name);
  if (!changed) {
    trace(Level::user, "last-change date fetch for %s failed, file not loaded\n",
          file.name.c_str());
    return;
  }
  if (file.last_load == 0) {
    trace(Level::user, "initial load of names file %s\n", file.name.c_str());
  } else if (file.last_load + nnc_names_file_settle_time >= now || file.last_change >= *changed) {
    return;  // only a later change brings a reload
  } else {
    trace(Level::user, "names file %s has changed, reloading\n", file.name.c_str());
  }

  vxutil::ParameterTable table;
  const std::optional<vxutil_error_record> failure = vxutil_param_load(table, file.name);
  file.last_change = *changed;
  if (!failure) {
    trace(Level::user, "success\n");
    file.table = std::move(table);
  } else {
    trace(Level::failure, "failure, error stack follows\n");
    trace(Level::failure, "%s\n", vxutil_errrec_text(context, *failure).c_str());
    if (!file.table) {
      // What stood before the error stays usable.
      trace(Level::failure, "  NOTE: FILE CONTAINS ERRORS, SOME NAMES MAY BE MISSING\n\n");
      file.table = std::move(table);
    } else if (!table.entries().empty()) {
      trace(Level::failure, "  NOTE: OLD TABLE STILL EXISTS, IGNORED NEW CONTENTS\n");
    }
  }
  file.last_load = now;
  if (trace.on(Level::dump)) dump(trace, file);
}

int nncp_lookup_names_file(vxutil_global_context& context, nnc_names_file& file,
                           std::string_view name, char* buffer, std::uint16_t size,
                           std::uint16_t* length) {
  using namespace nnf::nnc_error;
  nncpldf_load_addrfile(context, file);
  if (!file.table) return vxutil_err_push(context, not_found, {name});
  auto value = vxutil_param_get_value(*file.table, name, vxutil::whole_value);
  if (!value) {
    if (value.failure().code.is(vxutil::error::key_absent)) {
      return vxutil_err_push(context, not_found, {name});
    }
    vxutil_err_merge(context, value.failure());
    return vxutil_err_push(context, names_file_failure);
  }
  if (value->size() > 0xFFFF)
    return vxutil_err_push(context, buffer_too_small, {size, value->size() + 1});
  *length = static_cast<std::uint16_t>(value->size());
  return nnf::copy_to_buffer(context, buffer, size, *value);
}
