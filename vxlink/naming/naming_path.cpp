// The naming path: which adapters a lookup asks, and in which order.

#include "vxlink/naming/naming_path.h"

#include <array>
#include <cstring>

#include "vxlink/naming/buffers.h"
#include "vxlink/naming/naming_errors.h"
#include "vxutil/parameters.h"
#include "vxutil/trace.h"

namespace nnf {

using vxutil::Level;
using vxutil::TraceScope;

namespace {

constexpr const char* path_key = "names.directory_path";
constexpr const char* other_path_key = "native_names.directory_path";

// A path of one method, written without parentheses, is that method alone.
vxutil::Result<std::size_t> path_length(vxutil_global_context& context, const char* key) {
  auto count = vxutil_param_list_count(context.parameters, key);
  if (!count && count.failure().code.is(vxutil::error::not_a_list)) return std::size_t{1};
  return count;
}

void install(nnf_global& global, vxutil::Vector<nnf_adapter*> path, const TraceScope& trace) {
  global.read_path = std::move(path);
  trace(Level::detail, "Path set\n");
}

int install_default(vxutil_global_context& context, nnf_global& global) {
  const TraceScope trace(context, "nnfgspd", vxutil::Marks::entry_and_exit);
  vxutil::Vector<nnf_adapter*> path;
  for (nnf_adapter& adapter : global.adapters) {
    trace(Level::detail, "    setting element %s\n", adapter.entry->name);
    path.push_back(&adapter);
  }
  install(global, std::move(path), trace);
  return 0;
}

int install_named(vxutil_global_context& context, nnf_global& global,
                  const std::vector<std::string>& names) {
  const TraceScope trace(context, "nnfgsrdp", vxutil::Marks::entry);
  vxutil::Vector<nnf_adapter*> path;
  trace(Level::detail, "Setting path:\n");
  for (const std::string& name : names) {
    trace(Level::detail, "    checking element %s\n", name.c_str());
    nnf_adapter* adapter = nullptr;
    if (find_adapter(context, global, name, &adapter) != 0) {
      trace(Level::failure, "Native naming adapter for %s not found\n", name.c_str());
      context.errors.drop();
      continue;
    }
    path.push_back(adapter);
  }
  if (path.empty()) {
    trace(Level::failure, "Could not find any valid Native Naming adapters\n");
    return vxutil_err_push(context,
                           nnc_error::names_file_failure);  // so that its text can be shown
  }
  install(global, std::move(path), trace);
  return 0;
}

}  // namespace

int find_adapter(vxutil_global_context& context, nnf_global& global, std::string_view name,
                 nnf_adapter** adapter) {
  *adapter = nullptr;
  if (name.empty()) {
    if (!global.adapters.empty()) *adapter = global.adapters.data();
    return 0;
  }
  for (nnf_adapter& candidate : global.adapters) {
    if (same_name(name_of(candidate), name)) {
      if (!ready(context, global, candidate)) break;
      *adapter = &candidate;
      return 0;
    }
  }
  return vxutil_err_push(context, unknown_adapter, {std::string(name)});
}

int install_read_path(vxutil_global_context& context, nnf_global& global) {
  const TraceScope trace(context, "nnfgsrsp", vxutil::Marks::entry);
  trace(Level::detail, "Obtaining path parameter from %s or %s\n", path_key, other_path_key);

  const char* key = path_key;
  auto count = path_length(context, key);
  if (!count) {
    key = other_path_key;
    count = path_length(context, key);
  }
  if (!count) {
    if (count.failure().code.is(vxutil::error::key_absent)) {
      trace(Level::user, "Parmeter %s not found, setting path to compiled in default\n", path_key);
      return install_default(context, global);
    }
    return vxutil_err_merge(context, count.failure());
  }

  std::vector<std::string> names;
  for (std::size_t index = 1; index <= *count; ++index) {
    auto value = vxutil_param_get_value(context.parameters, key, index);
    if (!value) return vxutil_err_merge(context, value.failure());
    names.push_back(std::move(*value));
  }
  return install_named(context, global, names);
}

int walk_read_path(vxutil_global_context& context, char* name, std::uint16_t name_size,
                   std::uint16_t* name_length, const Query& query) {
  const TraceScope trace(context, "nnfgrwsp", vxutil::Marks::entry);
  nnf_global* global = nullptr;
  if (const int failed = get_global(&context, &global)) return failed;
  if (!global->read_path) {
    trace(Level::detail, "Installing read path\n");
    if (const int failed = install_read_path(context, *global)) return failed;
  }

  // A name too long for the work buffer is refused, not cut.
  if (*name_length > max_name_length) {
    return vxutil_err_push(context, nnc_error::buffer_too_small,
                           {max_name_length + 1, *name_length + 1});
  }

  trace(Level::detail, "Going though read path adapters\n");
  int last_failure = nnc_error::not_found;
  for (nnf_adapter* adapter : *global->read_path) {
    if (!ready(context, *global, *adapter)) continue;
    trace(Level::detail, "Switching to %s adapter\n", adapter->entry->name);
    context.errors.clear();  // one adapter's failure does not stay when the next one is asked
    global->current = adapter;

    std::array<char, max_name_length + 1> work{};
    std::memcpy(work.data(), name, *name_length);
    std::uint16_t work_length = *name_length;
    trace(Level::detail, "Originial name: %s\n", work.data());

    const nnf_method_vector& methods = *adapter->methods;
    if (methods.qualify == nullptr) {
      last_failure = vxutil_err_push(context, unsupported, {std::string(name_of(*adapter))});
    } else {
      last_failure =
          methods.qualify(&context, adapter, work.data(), max_name_length, &work_length, 0);
    }
    if (last_failure != 0 || work_length > max_name_length) {
      if (last_failure == 0) {
        last_failure = vxutil_err_push(context, nnc_error::buffer_too_small,
                                       {max_name_length + 1, work_length + 1});
      }
      trace(Level::detail, "Name did not qualify, skipping to next adapter\n");
      continue;
    }
    work[work_length] = '\0';
    trace(Level::detail, "Qualified name: %s\n", work.data());

    if (methods.query == nullptr) {
      last_failure = vxutil_err_push(context, unsupported, {std::string(name_of(*adapter))});
    } else {
      last_failure =
          methods.query(&context, adapter, work.data(), work_length, query.types, query.type_count,
                        query.flags, query.response_flags, query.answer_count, query.answered,
                        query.answered_size, query.answered_length);
    }
    if (last_failure != 0) {
      trace(Level::detail, "Query unsuccessful, skipping to next adapter\n");
      continue;
    }

    trace(Level::detail, "Name succesfully queried\n");
    if (work_length + 1 > name_size) {
      return vxutil_err_push(context, nnc_error::buffer_too_small, {name_size, work_length + 1});
    }
    std::memcpy(name, work.data(), work_length + 1);
    *name_length = work_length;
    return 0;
  }
  return last_failure;
}

}  // namespace nnf
