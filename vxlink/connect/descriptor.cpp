// From what a caller names to the descriptor that a connect calls.

#include "vxlink/connect/descriptor.h"

#include <optional>

#include "vxdb73w/vxdb73w.h"
#include "vxlink/connect/global_area.h"
#include "vxlink/connect/name_resolution.h"
#include "vxlink/connect/numbers.h"
#include "vxutil/context.h"
#include "vxutil/trace.h"

namespace ztv {
namespace {

using vxutil::Binding;
using vxutil::Level;
using vxutil::TraceScope;

constexpr std::uint16_t client_side = 0x0001;

/// A failure of the name-value layer as the connect interface reports it.
struct Unusable {
  int result;
};

int result_of_syntax(int number) {
  constexpr int first_syntax_error = 351;
  constexpr int last_syntax_error = 375;
  constexpr int too_long = 312;
  if (number >= first_syntax_error && number <= last_syntax_error) return result::descriptor_syntax;
  if (number == too_long) return result::name_too_long;
  return result::unusable_name;
}

Binding parse(std::string_view text) {
  auto tree = vxutil_nv_parse(text);
  if (!tree) throw Unusable{result_of_syntax(tree.error())};
  return std::move(*tree);
}

bool is_handed_over(const Binding& tree) { return vxutil_nv_find(tree, "DESCRIPTION/HO"); }

bool automatic_ipc(const vxutil_global_context& context) {
  return vxutil_param_get_bool(context.parameters, "AUTOMATIC_IPC").value_or(true);
}

/// The address of the IPC listener of this machine that serves `key`.
Binding ipc_address(std::string_view key) {
  Binding address("ADDRESS");
  address.append(Binding("PROTOCOL", "ipc"));
  address.append(Binding("KEY", key));
  return address;
}

bool is_address(const Binding& element) {
  return element.is("ADDRESS") || element.is("ADDRESS_LIST");
}

/// Gives one description the IPC address first, unless it follows a path of its own. Every address
/// of the description follows it, in the description's order, in one list that stands where the
/// first of them stood.
void put_ipc_address_first(Binding& description, std::string_view key) {
  if (!description.is("DESCRIPTION")) description = vxutil::wrap("DESCRIPTION", description);
  if (description.child("PATH_LIST") != nullptr) return;

  Binding* found = description.child("ADDRESS");
  if (found == nullptr) found = description.child("ADDRESS_LIST");
  if (found == nullptr || !found->is_list()) throw Unusable{result::unusable_name};

  auto& elements = description.children();
  const bool address_alone = elements.size() == 1;
  Binding addresses = vxutil::wrap("ADDRESS_LIST", ipc_address(key));
  Binding::Children kept;
  std::optional<std::size_t> place;
  for (Binding& element : elements) {
    if (!is_address(element)) {
      kept.push_back(std::move(element));
      continue;
    }
    if (!place) place = kept.size();
    if (element.is("ADDRESS")) {
      addresses.append(std::move(element));
    } else {
      for (Binding& address : element.children()) addresses.append(std::move(address));
    }
  }
  kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(*place), std::move(addresses));
  elements = std::move(kept);
  if (address_alone) description.append(Binding("CONNECT_DATA"));
}

/// Where the CID takes its user from: a descriptor that the client handed over, if there is one.
std::optional<std::string> user_of_client_descriptor(vxutil_global_context& context,
                                                     const TraceScope& trace) {
  const ztv_global_area* area = context.interface_area.get();
  if (area == nullptr || !area->client_descriptor) return std::nullopt;
  auto tree = vxutil_nv_parse(*area->client_descriptor);
  if (!tree) return std::string();
  std::string user = vxutil_nv_get_text(*tree, "DESCRIPTION/CONNECT_DATA/CID/USER");
  if (!user.empty()) {
    trace(Level::user, "Using client user name '%s' instead of our user name.\n", user.c_str());
  }
  return user;
}

Binding client_identity(vxutil_global_context& context, const TraceScope& trace) {
  Binding cid("CID");
  cid.append(Binding("PROGRAM", vxdb73w_program_name()));
  cid.append(Binding("HOST", vxdb73w_host_name()));
  const auto handed_over_user = user_of_client_descriptor(context, trace);
  cid.append(Binding("USER", handed_over_user ? *handed_over_user : vxdb73w_user_name()));
  return cid;
}

/// The connect data of a description, made a list if it is not one yet.
Binding& connect_data_of(Binding& description) {
  Binding* data = description.child("CONNECT_DATA");
  if (data != nullptr && data->is_list()) return *data;
  description.erase("CONNECT_DATA");
  return description.append(Binding("CONNECT_DATA"));
}

Binding completed(vxutil_global_context& context, Binding tree) {
  if (tree.is("DESCRIPTION_LIST")) {
    for (Binding& description : tree.children()) complete_description(context, description);
  } else {
    complete_description(context, tree);
  }
  return tree;
}

Descriptor text_of(const Binding& tree) {
  std::string text = vxutil_nv_to_text(tree);
  if (text.size() > max_descriptor_length) return {.result = result::name_too_long};
  return {.text = std::move(text)};
}

Descriptor unchanged(std::string_view text) {
  if (text.size() > max_descriptor_length) return {.result = result::name_too_long};
  return {.text = std::string(text)};
}

Descriptor from_naming(vxutil_global_context& context, std::uint16_t flags, std::string_view name,
                       const TraceScope& trace) {
  trace(Level::user,
        "Using nnfsn2a() to build connect descriptor for (possibly remote) database.\n");
  const NamingAnswer answer = resolve_name(context, name);
  if (answer.result != 0) {
    trace(Level::user, "Return code from nnfsn2a is %d\n", answer.result);
    return {answer.result == naming_not_found ? result::name_too_long : result::unusable_name};
  }
  if (!answer.descriptor.starts_with('(')) return unchanged(answer.descriptor);

  Binding tree = parse(answer.descriptor);
  if ((flags & client_side) != 0 && automatic_ipc(context)) {
    trace(Level::user, "Inserting IPC address into connect descriptor returned from nnfsn2a().\n");
    if (is_handed_over(tree)) return {result::handed_over_descriptor};
    if (const int failed = insert_ipc_address(tree, answer.qualified_name)) return {failed};
  }
  return text_of(completed(context, std::move(tree)));
}

}  // namespace

int insert_ipc_address(Binding& tree, std::string_view key) {
  try {
    if (tree.is("DESCRIPTION_LIST")) {
      for (Binding& description : tree.children()) put_ipc_address_first(description, key);
    } else {
      put_ipc_address_first(tree, key);
    }
    return result::ok;
  } catch (const Unusable& unusable) {
    return unusable.result;
  }
}

void complete_description(vxutil_global_context& context, Binding& description) {
  const TraceScope trace(context, "ztvqrncd", vxutil::Marks::none);
  if (!description.is("DESCRIPTION")) {
    Binding wrapped("DESCRIPTION");
    wrapped.append(Binding("CONNECT_DATA"));
    wrapped.append(std::move(description));
    description = std::move(wrapped);
  }
  Binding cid = client_identity(context, trace);
  Binding& data = connect_data_of(description);
  data.erase("CID");
  data.append(std::move(cid));

  const auto& parameters = context.parameters;
  if (vxutil_param_get_bool(parameters, "USE_DEDICATED_SERVER").value_or(false)) {
    data.append(Binding("SERVER", "dedicated"));
  }
  const auto registration = vxutil_param_get_value(parameters, "TARVIX.CLIENT_REGISTRATION");
  if (registration && !registration->empty()) {
    data.append(Binding("CLIENT_REGISTRATION", *registration));
  }
}

Descriptor build_descriptor(vxutil_global_context& context, std::uint16_t flags,
                            std::string_view name) {
  const TraceScope trace(context, "ztvqrn", vxutil::Marks::none);
  if (name.empty()) return {result::unusable_name};
  if (name.size() >= name_limit) return {result::name_too_long};
  try {
    if (!name.starts_with('(')) return from_naming(context, flags, name, trace);

    trace(Level::user, "Hst is already an NVstring.\n");
    if ((flags & client_side) == 0) return unchanged(name);
    trace(Level::user, "Inserting CID.\n");
    Binding tree = parse(name);
    if (is_handed_over(tree)) return {result::handed_over_descriptor};
    return text_of(completed(context, std::move(tree)));
  } catch (const Unusable& unusable) {
    return {unusable.result};
  } catch (const std::bad_alloc&) {
    return {result::no_memory};
  }
}

}  // namespace ztv
