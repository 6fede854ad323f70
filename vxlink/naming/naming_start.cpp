// The naming framework of a context: its start, with the adapters and their libraries, its
// teardown, and the exports that tell which adapters are installed.

#include <cstring>

#include "vxlink/naming.h"
#include "vxlink/naming/adapter_loader.h"
#include "vxlink/naming/names_client.h"
#include "vxlink/naming/naming_errors.h"
#include "vxlink/naming/naming_global.h"
#include "vxutil/trace.h"

namespace nnf {

using vxutil::Level;
using vxutil::TraceScope;

namespace {

constexpr int nnc_messages = 8;

// A facility whose message file is missing makes the start fail: its errors could not be read.
bool registered(vxutil_global_context& context, int facility, const char* name) {
  if (vxutil_msg_register(context, facility, "NETWORK", name) == 0) return true;
  vxutil_err_push(context, vxutil::error::no_message_file, {name});
  return false;
}

void trace_unusable(vxutil_global_context& context, const nnf_table_row& row) {
  const TraceScope trace(context, "nnfgiinit", vxutil::Marks::none);
  trace(Level::failure, "Cannot initialize %s naming adapter.\n", row.name);
  trace(Level::failure, "Library %s does not exist or is invalid.\n", row.library_base);
}

std::uint32_t bit_of(const nnf_global& global, const nnf_adapter& adapter) {
  return std::uint32_t{1} << (&adapter - global.adapters.data());
}

// Boots the linked adapters; one whose library is there waits to be loaded (see `ready`).
void boot_adapters(vxutil_global_context& context, nnf_global& global) {
  static_assert(sizeof(global.unloaded) * 8 >= 3, "a bit for each row of the table");
  for (std::uint16_t row_index = 0; row_index < _NNFGTENT; ++row_index) {
    const nnf_table_row& row = _NNFGTABLE[row_index];
    if (!adapter_present(row)) {
      trace_unusable(context, row);
      continue;
    }
    nnf_adapter adapter{};
    adapter.entry = &row;
    adapter.name_length = static_cast<std::uint16_t>(std::strlen(row.name));
    adapter.boot = row.boot;
    global.libraries.emplace_back();
    nnf_adapter& added = global.adapters.emplace_back(adapter);
    if (added.boot == nullptr) {
      global.unloaded |= bit_of(global, added);
    } else {
      (void)added.boot(&context, &added);
    }
  }
}

// Builds the framework and installs it in the context; 0, 400, 401 or the names client's failure.
int start(vxutil_global_context& context, nnf_global** out) {
  const TraceScope trace(context, "nnfgiinit", vxutil::Marks::entry);
  if (!registered(context, nnc_messages, "nnc")) {
    trace(Level::failure, "Name server API init failed, no error message file\n");
    return nnc_error::start_failed;
  }
  if (!registered(context, NNF_FACILITY, "nnf")) {
    trace(Level::failure, "Native name server API init failed, no error message file\n");
    return vxutil_err_push(context, nnc_error::start_failed);
  }

  vxutil::Owned<nnf_global> global;
  const int failed = vxutil::protect(context, nnc_error::no_memory, [&] {
    global = vxutil::make_owned<nnf_global>();
    global->adapters.reserve(_NNFGTENT);
    global->libraries.reserve(_NNFGTENT);
    boot_adapters(context, *global);
    return nncpcin_maybe_init(&context, &global->names_client, 0);
  });
  if (failed != 0) {
    // The global takes the libraries that it loaded along, after each adapter's own state.
    if (global) {
      for (nnf_adapter& adapter : global->adapters) {
        if (adapter.methods != nullptr && adapter.methods->deinit != nullptr) {
          (void)adapter.methods->deinit(&context, &adapter);
        }
      }
    }
    return failed;
  }

  for (nnf_adapter& adapter : global->adapters) adapter.names_client = global->names_client;
  global->current = global->adapters.empty() ? nullptr : global->adapters.data();
  if (global->current != nullptr && !ready(context, *global, *global->current)) {
    global->current = nullptr;
  }
  global->marker = nnf_global::valid;
  *out = global.get();
  context.naming = std::move(global);
  return 0;
}

}  // namespace

bool ready(vxutil_global_context& context, nnf_global& global, nnf_adapter& adapter) {
  const std::uint32_t bit = bit_of(global, adapter);
  if ((global.unloaded & bit) == 0) return (global.unusable & bit) == 0;
  global.unloaded &= ~bit;
  auto& library = global.libraries[static_cast<std::size_t>(&adapter - global.adapters.data())];
  if (!load_adapter_library(context, *adapter.entry, adapter, library)) {
    global.unusable |= bit;
    trace_unusable(context, *adapter.entry);
    return false;
  }
  (void)adapter.boot(&context, &adapter);
  return true;
}

int get_global(vxutil_global_context* context, nnf_global** out) {
  if (context == nullptr) return no_context_result;
  nnf_global* global = context->naming.get();
  if (global == nullptr || global->marker != nnf_global::valid || !global->started) {
    context->naming.reset();
    if (const int failed = start(*context, &global)) return failed;
    global->started = true;
  }
  if (out != nullptr) *out = global;
  return 0;
}

}  // namespace nnf

extern "C" int _NNFSDEI(vxutil_global_context* context) {
  if (context == nullptr) return nnf::nnc_error::no_context;
  vxutil::Owned<nnf_global> global = std::move(context->naming);
  if (!global) return vxutil_err_push(*context, nnf::nnc_error::no_context);
  if (global->marker != nnf_global::valid) {
    (void)global.release();  // not ours to free
    return vxutil_err_push(*context, nnf::nnc_error::no_context);
  }
  global->marker = 0;
  global->read_path.reset();
  for (nnf_adapter& adapter : global->adapters) {
    if (adapter.methods != nullptr && adapter.methods->deinit != nullptr) {
      (void)adapter.methods->deinit(context, &adapter);
    }
  }
  (void)nnci_deinit(context);
  global.reset();  // frees the libraries last, once no adapter code is left to run
  return 0;
}

extern "C" int _NNFSGAN_GET_ADAPTER_NO(vxutil_global_context* context, std::uint16_t* count) {
  *count = 0;
  nnf_global* global = nullptr;
  if (nnf::get_global(context, &global) != 0) return nnf::no_context_result;
  for (nnf_adapter& adapter : global->adapters) {
    if (nnf::ready(*context, *global, adapter)) ++*count;
  }
  return 0;
}

extern "C" int _NNFSGIS_GET_INSTALLED_SERVICE(vxutil_global_context* context,
                                              nnf_service_name* services) {
  nnf_global* global = nullptr;
  if (nnf::get_global(context, &global) != 0) return nnf::no_context_result;
  std::size_t listed = 0;
  for (nnf_adapter& adapter : global->adapters) {
    if (nnf::ready(*context, *global, adapter)) {
      services[listed++] = {adapter.entry->name, adapter.name_length};
    }
  }
  return 0;
}

extern "C" int _NNFSGSRV_GET_SERVICE(vxutil_global_context* context, const char** name,
                                     std::uint16_t* length) {
  nnf_global* global = nullptr;
  if (const int failed = nnf::get_global(context, &global)) return failed;
  if (global->current == nullptr) {
    if (name != nullptr) *name = "";
    if (length != nullptr) *length = 0;
    return 0;
  }
  if (name != nullptr) *name = global->current->entry->name;
  if (length != nullptr) *length = global->current->name_length;
  return 0;
}
