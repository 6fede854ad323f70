#include <algorithm>
#include <new>

#include "system/identity.h"
#include "vxbas35w/vxbas35w.h"
#include "vxlink/routing/routing_record.h"
#include "vxutil/files.h"
#include "vxutil/trace.h"

using routing::Binding;
using vxutil::Level;
namespace err = routing::err;

namespace {

constexpr std::string_view navigation_file_name = "ktpnav.zlk";
constexpr std::string_view interchange_file_name = "intchg.zlk";
constexpr std::string_view local_navigator_word = "localnav";

Binding empty_failed_addresses() {
  Binding list("FADRL");
  list.append(Binding("FC"));
  list.append(Binding("FG"));
  return list;
}

std::optional<Binding> parse(const std::string& text) {
  auto parsed = vxutil_nv_parse(text);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

std::optional<std::string> whole_value(const vxutil::ParameterTable& table, std::string_view key) {
  auto value = vxutil_param_get_value(table, key, vxutil::whole_value);
  if (!value) return std::nullopt;
  return std::move(*value);
}

bool is_empty(const std::optional<Binding>& list) { return !list || !list->is_list(); }

// The navigator of the local connection manager, reached over IPC, as intchg.zlk names it.
std::optional<Binding> local_manager_navigator() {
  vxutil::ParameterTable table;
  if (nri_open_config_file(nullptr, table, interchange_file_name) != routing::config::opened) {
    return std::nullopt;
  }
  if (!vxutil_param_get_bool(table, "USE_IPC").value_or(true)) return std::nullopt;
  const auto name = vxutil_param_get_value(table, "VXRELAYD_NAME", vxutil::whole_value);
  if (!name) return std::nullopt;
  Binding address("ADDRESS");
  address.append(Binding("PROTOCOL", "IPC"));
  address.append(Binding("KEY", *name + "_NAV"));
  return address;
}

/// Builds the record step by step. A failing step leaves its number in `result` and gives false;
/// the caller then drops the record.
class Setup {
 public:
  Setup(nri_global& global, const vxutil::ParameterTable& table, const vxutil::TraceScope& trace)
      : global_(global), table_(table), trace_(trace) {}

  [[nodiscard]] int result() const { return result_; }

  bool fail(int number, Level level, const char* message) {
    trace_(level, "%s", message);
    result_ = number;
    return false;
  }

  bool read_navigators(std::optional<Binding> local_manager);
  bool read_managers();
  bool read_local_communities();

 private:
  bool add_local_navigators(Binding& list);

  nri_global& global_;
  const vxutil::ParameterTable& table_;
  const vxutil::TraceScope& trace_;
  int result_ = 0;
};

bool Setup::read_navigators(std::optional<Binding> local_manager) {
  Binding list("NAVIGATOR_LIST");
  if (local_manager) list.append(std::move(*local_manager));

  const auto preferred = whole_value(table_, "PREFERRED_NAVIGATORS");
  if (!preferred) {
    if (list.is_list()) global_.navigators = std::move(list);
    return true;
  }
  trace_(Level::notable, "Found preferred Navigators entry\n");
  auto entries = parse(*preferred);
  if (!entries || nri_wrap_binding(nullptr, *entries, "NAVIGATOR_LIST/ADDRESS", "ADDRESS",
                                   "(NAVIGATOR_LIST=)") != 0) {
    return fail(err::bad_navigators, Level::notable,
                "Preferred Navigator entry improperly formed.\n");
  }

  // Only the first entry that is a plain word stands for the addresses of NAVIGATOR_ADDRESSES.
  bool plain_word_met = false;
  for (Binding& entry : entries->children()) {
    if (!entry.is_list()) {
      const bool expand =
          !plain_word_met && vxbas35w::equal_nocase(entry.value(), local_navigator_word);
      plain_word_met = true;
      if (expand) {
        trace_(Level::notable, "Found localnav entry\n");
        if (!add_local_navigators(list)) return false;
        continue;
      }
    }
    list.append(std::move(entry));
  }
  if (vxutil_nv_to_text(list).size() >= routing::work_buffer_size) {
    return fail(err::name_value, Level::notable,
                "Failed to create binding for preferred navigator list\n");
  }
  global_.navigators = std::move(list);
  return true;
}

bool Setup::add_local_navigators(Binding& list) {
  const auto text = whole_value(table_, "NAVIGATOR_ADDRESSES");
  if (!text) {
    trace_(Level::notable, "Unable to get configuration data for \"localnav\" entry.\n");
    trace_(Level::notable, "Need to find %s component in file %s\n", "NAVIGATOR_ADDRESSES",
           navigation_file_name.data());
    result_ = err::bad_local_navigators;
    return false;
  }
  auto addresses = parse(*text);
  if (!addresses) {
    return fail(err::bad_local_navigators, Level::notable,
                "Navigator data address entry(ies) improperly formed.\n");
  }
  if (addresses->is("ADDRESS_LIST")) {
    for (Binding& address : addresses->children()) list.append(std::move(address));
    return true;
  }
  if (addresses->is("ADDRESS")) {
    list.append(std::move(*addresses));
    return true;
  }
  return fail(err::bad_local_navigators, Level::notable,
              "Unable to find address list or address in navigator address data\n");
}

bool Setup::read_managers() {
  const auto text = whole_value(table_, "PREFERRED_VXRELAYDS");
  if (!text) return true;
  trace_(Level::notable, "Found PREFERRED_VXRELAYD data\n");
  auto managers = parse(*text);
  if (!managers) {
    return fail(err::bad_managers, Level::notable,
                "Failed to create binding for preferred vxrelayd addresses\n");
  }
  if (nri_wrap_binding(nullptr, *managers, "VXRELAYD_LIST/VXRELAYD", "VXRELAYD",
                       "(VXRELAYD_LIST=)") != 0) {
    return fail(err::bad_managers, Level::notable, "Preferred Vxrelayd entry improperly formed.\n");
  }

  Binding preferred("ADDRESS_LIST");
  for (const Binding& manager : managers->children()) {
    const Binding* name = manager.child("VXRELAYD_NAME");
    if (name == nullptr) {
      return fail(err::manager_without_name, Level::notable, "Could not find interchange name\n");
    }
    const Binding* found = manager.child("ADDRESS");
    if (found == nullptr) found = manager.child("ADDRESS_LIST");
    if (found == nullptr) {
      return fail(err::manager_without_address, Level::notable,
                  "Could not find connection manager address\n");
    }
    Binding addresses = *found;
    if (nri_wrap_binding(nullptr, addresses, "ADDRESS_LIST/ADDRESS", "ADDRESS",
                         "(ADDRESS_LIST=)") != 0) {
      return fail(err::bad_managers, Level::notable,
                  "Preferred Vxrelayd entry improperly formed.\n");
    }
    for (Binding& address : addresses.children()) {
      address.append(*name);
      preferred.append(std::move(address));
    }
  }

  const auto total =
      static_cast<std::int16_t>(std::min<std::size_t>(preferred.children().size(), INT16_MAX));
  if (vxutil_param_get_bool(table_, "DISABLE_CLIENT_SIDE_LOAD_BALANCING").value_or(false)) {
    global_.flags |= routing::load_balancing_disabled;
  } else {
    global_.flags &= ~routing::load_balancing_disabled;
    const auto process = vxutil_param_get_long(table_, "CLIENT_PROCESS_ID");
    const auto seed = static_cast<std::uint16_t>(process ? *process : sys::process_id());
    // Without any address there is nothing to rotate.
    global_.start_index = static_cast<std::int16_t>(total > 0 ? seed % total : 0);
  }
  global_.preferred_count = total;
  global_.preferred_addresses = std::move(preferred);
  return true;
}

bool Setup::read_local_communities() {
  const bool nothing_to_ask = is_empty(global_.navigators) && is_empty(global_.preferred_addresses);
  const auto text = whole_value(table_, "LOCAL_COMMUNITIES");
  if (!text) {
    trace_(Level::notable, "Could not find local communities\n");
    result_ = err::no_local_communities;
    if (nothing_to_ask) {
      trace_(Level::notable, "Empty KTPNAV.ZLK present\n");
      result_ = err::no_navigation_file;
    }
    return true;
  }
  auto communities = parse(*text);
  if (!communities) {
    return fail(err::no_local_communities, Level::notable,
                "Could not create local communities entry in global data\n");
  }
  if (nri_wrap_binding(nullptr, *communities, "COMMUNITY_LIST/COMMUNITY", "COMMUNITY",
                       "(COMMUNITY_LIST=)") != 0) {
    return fail(err::no_local_communities, Level::notable,
                "Preferred Navigator entry improperly formed.\n");
  }
  global_.local_community_count =
      static_cast<std::int16_t>(std::min<std::size_t>(communities->children().size(), INT16_MAX));
  if (nothing_to_ask) {
    trace_(Level::notable, "Could not find preferred vxrelayd nor preferred navigator entries\n");
  }
  global_.failed_addresses.append(*communities);
  global_.local_communities = std::move(*communities);

  if (vxutil_param_get_bool(table_, "NAVIGATION").value_or(false)) {
    trace_(Level::notable, "Local Routing option is on, will contact Navigator.\n");
    global_.navigation_off = false;
  } else {
    trace_(Level::notable, "Local Navigation option is disabled, will not contact Navigator.\n");
    global_.navigation_off = true;
  }
  return true;
}

}  // namespace

nri_global::nri_global()
    : redirect("DESCRIPTION"),
      possible_addresses("ADDRESS_LIST"),
      failed_addresses(empty_failed_addresses()),
      redirect_failures("FADRL") {
  redirect_failures.append(Binding("TMP"));
}

nri_global::~nri_global() {
  if (navigator_connected) (void)vxsess_disconnect(navigator, vxsess::disconnect_flag::force);
}

Binding routing::fresh_failed_addresses(const nri_global& global) {
  Binding list = empty_failed_addresses();
  if (global.local_communities) list.append(*global.local_communities);
  return list;
}

void routing::push_result(nri_global& global, const vxsess_error& result,
                          std::string_view interchange) {
  const auto index = static_cast<std::size_t>(std::max<std::int16_t>(global.result_index, 0));
  global.results[index] = result;
  global.interchange_names[index] = interchange.substr(0, interchange_name_length);
  if (global.result_index < static_cast<std::int16_t>(result_slots - 1)) {
    global.result_index = static_cast<std::int16_t>(index + 1);
  }
}

int nri_open_config_file(vxutil_error_record* failure, vxutil::ParameterTable& table,
                         std::string_view file_name) {
  table = vxutil::ParameterTable();
  const std::string base(file_name);
  vxutil_file_spec spec = vxutil::admin_file(base.c_str());
  spec.extension = nullptr;  // the name brings its own
  const auto path = vxutil_build_file_name(spec);
  if (!path) {
    if (failure != nullptr) *failure = path.failure();
    return routing::config::unreadable;
  }
  if (auto problem = vxutil_param_load(table, *path)) {
    table = vxutil::ParameterTable();
    const bool missing = problem->code.is(vxutil::error::file_missing);
    if (failure != nullptr) *failure = std::move(*problem);
    return missing ? routing::config::missing : routing::config::unreadable;
  }
  return routing::config::opened;
}

int nri_wrap_binding(vxutil_error_record* /*failure*/, Binding& binding, std::string_view path,
                     std::string_view inner, std::string_view empty_outer) {
  if (vxutil_nv_find(binding, path) != nullptr) return 0;
  if (!binding.is(inner)) return -1;
  auto outer = vxutil_nv_parse(empty_outer);
  if (!outer) return -1;
  outer->append(std::move(binding));
  binding = std::move(*outer);
  return 0;
}

int nrigbi(vxutil_global_context* context) {
  const vxutil::TraceScope trace(context, "nrigbi");
  return nrigbni(context, navigation_file_name, true);
}

int nrigbni(vxutil_global_context* context, std::string_view navigation_file,
            bool read_interchange_file) {
  const vxutil::TraceScope trace(context, "nrigbni");
  if (context == nullptr) {
    trace(Level::notable, "NPD Global variable value not set\n");
    return err::no_routing_record;
  }
  if (context->routing) {
    trace(Level::notable, "NRI global has been init'ed\n");
    return 0;
  }
  try {
    context->routing = vxutil::make_owned<nri_global>();
  } catch (const std::bad_alloc&) {
    trace(Level::notable, "Unable to allocate Routing global\n");
    return err::no_memory;
  }

  try {
    std::optional<Binding> local_manager;
    if (read_interchange_file) local_manager = local_manager_navigator();

    vxutil::ParameterTable table;
    if (nri_open_config_file(nullptr, table, navigation_file) != routing::config::opened) {
      trace(Level::notable, "Unable to get data from navigation file %s\n",
            std::string(navigation_file).c_str());
      return err::no_navigation_file;
    }
    Setup setup(*context->routing, table, trace);
    if (!setup.read_navigators(std::move(local_manager)) || !setup.read_managers() ||
        !setup.read_local_communities()) {
      context->routing.reset();
    }
    return setup.result();
  } catch (const std::bad_alloc&) {
    context->routing.reset();
    return err::no_memory;
  }
}

void nrigbd(vxutil_global_context* context) {
  const vxutil::TraceScope trace(context, "nrigbd");
  if (context == nullptr || !context->routing) {
    trace(Level::notable, "No Routing global data found\n");
    return;
  }
  context->routing.reset();
}
