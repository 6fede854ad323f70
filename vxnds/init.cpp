// The adapter's state: made at the first method call of a framework's life, freed at its teardown.

#include <cstring>

#include "vxlink/naming/naming_errors.h"
#include "vxnds/state.h"
#include "vxutil/parameters.h"
#include "vxutil/trace.h"

namespace vxnds {
namespace {

using vxutil::Level;
using vxutil::TraceScope;
namespace nnc_error = nnf::nnc_error;

// The flags that the directory context needs besides its own: aliases and the base class are
// followed, texts translated, and names may leave their types out.
constexpr std::uint32_t wanted_flags = NW_FLAG_DEREFERENCE_ALIASES | NW_FLAG_TRANSLATE_STRINGS |
                                       NW_FLAG_TYPELESS_NAMES | NW_FLAG_DEREFERENCE_BASE_CLASS;

[[noreturn]] void start_failed(vxutil_global_context& context) {
  vxutil_err_raise(context, nnc_error::start_failed);
}

// Releases what the state holds, in the reverse order of its making.
void release(vxutil_global_context& context, vxnds_state& state) {
  _NNFCRDE(&context, &state.answers);
  _NNFCMMDE(&context, &state.memory);
  if (state.directory != 0) (void)state.calls.free_context(state.directory);
  state.directory = 0;
  if (state.tables_ready) (void)state.calls.free_unicode_tables();
  state.tables_ready = false;
  for (std::size_t library = library_count; library-- > 0;) state.libraries[library].reset();
  state.loaded = false;
}

// Loads the directory client and makes the directory context; raises what fails.
void start_directory(vxutil_global_context& context, vxnds_state& state, const TraceScope& trace) {
  vxnds_load_libraries(context, state);
  if (!state.loaded) {
    trace(Level::failure, "Failure in loading Novell libraries\n");
    start_failed(context);
  }
  const NetwareCalls& calls = state.calls;
  if (const std::int32_t failed = calls.calls_init(nullptr, nullptr)) {
    trace(Level::failure, "NWCallsInit returned %d\n", failed);
    start_failed(context);
  }
  nw_locale locale{};
  if (calls.locale_conv(&locale) == nullptr) {
    trace(Level::failure, "NWLlocaleconv failed\n");
    start_failed(context);
  }
  if (const std::int32_t failed =
          calls.init_unicode_tables(locale.country_code, locale.code_page)) {
    trace(Level::failure, "NWLInitUnicodeTables returned %d\n", failed);
    start_failed(context);
  }
  state.tables_ready = true;
  const std::int32_t directory = calls.create_context();
  if (directory < 0) {
    trace(Level::failure, "NWDSCreateContext returned %d\n", directory);
    start_failed(context);
  }
  state.directory = directory;

  // A failure of the parameter file itself goes on as it is.
  if (vxndsidnc(context, state) != 0) {
    (void)name_context_failed(context);
    vxutil_err_rethrow(context);
  }

  std::uint32_t flags = 0;
  std::int32_t result = calls.get_context(state.directory, NW_CONTEXT_FLAGS, &flags);
  if (result == 0) {
    flags |= wanted_flags;
    result = calls.set_context(state.directory, NW_CONTEXT_FLAGS, &flags);
  }
  if (result < 0) {
    trace(Level::failure, "NWDSSetContext returned %d\n", result);
    start_failed(context);
  }

  _NNFCMMIN(&context, &state.memory, list_capacity);
  _NNFCRIN(&context, &state.answers, list_capacity);
}

}  // namespace

int vxndsinit(vxutil_global_context* context, nnf_adapter* adapter) {
  const TraceScope trace(context, "vxndsinit");
  vxutil::Owned<vxnds_state> state;
  if (const int failed = vxutil::protect(*context, nnc_error::no_memory, [&] {
        state = vxutil::make_owned<vxnds_state>();
        return 0;
      })) {
    return failed;
  }
  const int failed = vxutil::protect(*context, nnc_error::no_memory, [&] {
    start_directory(*context, *state, trace);
    return 0;
  });
  if (failed != 0) {
    release(*context, *state);
    return failed;  // the next call starts again
  }
  adapter->private_state = state.release();
  return 0;
}

int vxndsidnc(vxutil_global_context& context, vxnds_state& state) {
  const TraceScope trace(context, "vxndsidnc");
  const auto configured = vxutil_param_get_value(context.parameters, name_context_key);
  if (!configured && !configured.failure().code.is(vxutil::error::key_absent)) {
    (void)vxutil_err_merge(context, configured.failure());
    vxutil_err_rethrow(context);
  }
  if (configured) {
    const std::int32_t result =
        state.calls.set_context(state.directory, NW_CONTEXT_NAME, configured->c_str());
    if (result < 0) return vxndserr(context, result, {.name = *configured});
    trace(Level::user, "NDS Name Context set to %s\n", configured->c_str());
  } else {
    trace(Level::user, "NDS Name Context not changed\n");
  }
  std::array<char, NW_MAX_NAME_BYTES> current{};
  const std::int32_t result =
      state.calls.get_context(state.directory, NW_CONTEXT_NAME, current.data());
  if (result < 0) return vxndserr(context, result);
  trace(Level::user, "Current NDS Name Context is %s\n", current.data());
  return 0;
}

int name_context_failed(vxutil_global_context& context) {
  const auto configured = vxutil_param_get_value(context.parameters, name_context_key);
  return vxutil_err_push(context, nnc_error::bad_default_domain, {configured.value_or("")});
}

int vxndsdei(vxutil_global_context* context, nnf_adapter* adapter) {
  if (context == nullptr || adapter == nullptr) return 0;
  const TraceScope trace(context, "vxndsdei");
  if (auto* state = static_cast<vxnds_state*>(adapter->private_state)) {
    release(*context, *state);
    (void)vxutil::reclaim(state);
    adapter->private_state = nullptr;
  }
  return 0;
}

}  // namespace vxnds
