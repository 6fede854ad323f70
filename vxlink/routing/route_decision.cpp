#include "vxbas35w/vxbas35w.h"
#include "vxlink/routing/route_call.h"
#include "vxutil/trace.h"

using routing::Binding;
using routing::Decision;
using routing::RouteCall;
using vxutil::Level;
namespace err = routing::err;

namespace {

std::string community_of(const Binding& address) {
  return vxutil_nv_get_text(address, "ADDRESS/COMMUNITY");
}

bool has_community(const Binding& address) {
  return vxutil_nv_find(address, "ADDRESS/COMMUNITY") != nullptr;
}

// Marks a community as tried directly, so that no later attempt of the call goes there again.
void mark_community_tried(Binding& failed_communities, std::string_view community) {
  failed_communities.append(Binding(community));
}

/// Is this community local? 0 local, 2 not local.
Decision nrimlc(const RouteCall& call, std::string_view community, const Binding* communities,
                const Binding& failed_communities) {
  const vxutil::TraceScope trace(call.context, "nrimlc");
  if (communities == nullptr) {
    trace(Level::notable, "NULL local community so indicate that this is a local address\n");
    return Decision::intermediate;
  }
  // Whether the address lies in `local`; undecided when that community has failed already.
  const auto matches = [&](std::string_view local, const char* matched) {
    if (failed_communities.is_list()) {
      trace(Level::notable, "Failed community information present\n");
      if (routing::community_failed(failed_communities, local)) {
        trace(Level::notable, "Address with community %s has been already failed\n",
              std::string(local).c_str());
        call.set_error(err::no_address_left);
        return std::optional(Decision::undecided);
      }
    }
    if (vxbas35w::equal_nocase(community, local)) {
      trace(Level::notable, "%s", matched);
      return std::optional(Decision::intermediate);
    }
    return std::optional<Decision>();
  };

  if (communities->children().size() <= 1) {
    trace(Level::notable, "Single local community entry\n");
    const std::string local =
        communities->is_list() ? communities->children().front().text() : communities->text();
    if (const auto decided = matches(local, "Successful community matched\n")) return *decided;
    trace(Level::notable, "Returning continuation condition\n");
    return Decision::undecided;
  }

  trace(Level::notable, "Multiple local communities\n");
  if (!call.global.navigation_off) {
    trace(Level::notable, "Local navigation on multiple communities dis-abled. \n");
    trace(Level::notable, "\tContact Navigator instead\n");
    return Decision::undecided;
  }
  trace(Level::notable, "Local navigation on multiple communities enabled,\n");
  trace(Level::notable, "\t do not contact Navigator.\n");
  for (const Binding& local : communities->children()) {
    if (local.is_list()) {
      trace(Level::notable, "Failed to get destination community element of list\n");
      call.set_error(err::name_value);
      return Decision::failed;
    }
    if (const auto decided = matches(local.text(), "Community matched\n")) return *decided;
  }
  trace(Level::notable, "Returning continuation condition\n");
  return Decision::undecided;
}

// Adds a copy of an element to the route description.
void add_to_route(Binding& route, const Binding& element) { route.append(element); }

/// The next hop of a source route.
Decision nridsr(const RouteCall& call, const Binding& descriptor, const Binding& path,
                Binding& route) {
  const vxutil::TraceScope trace(call.context, "nridsr");
  trace(Level::notable, "Doing source routing...\n");
  if (call.global.source_route_used != 0) {
    trace(Level::notable, "Source route has already been used... Fail...\n");
    call.set_error(err::no_route);
    return Decision::failed;
  }
  call.global.source_route_used = 1;

  const auto hops_so_far = vxbas35w::leading_number(
      vxutil_nv_get_text(descriptor, "DESCRIPTION/HOP_COUNT"), vxbas35w::Base::by_prefix);
  const std::int64_t hop = hops_so_far.value_or(0) + 1;
  const auto& hops = path.children();
  if (hop < 1 || hop > static_cast<std::int64_t>(hops.size())) {
    call.set_error(err::name_value);
    return Decision::failed;
  }
  trace(Level::notable, "Hops so far in route %d\n", static_cast<int>(hop));
  add_to_route(route, hops[static_cast<std::size_t>(hop - 1)]);

  Decision decided = Decision::intermediate;
  if (hop == static_cast<std::int64_t>(hops.size())) {
    trace(Level::notable, "Last hop in route...\n");
    decided = Decision::destination;
  }
  trace(Level::notable, "Got address to use for source route...\n");
  return decided;
}

/// A local address that an earlier attempt of this call kept back.
Decision nriglp(const RouteCall& call, Binding& route) {
  const vxutil::TraceScope trace(call.context, "nriglp");
  trace(Level::notable, "Looking for local addresses setup by nrigla\n");
  auto address = call.global.possible_addresses.take_first("ADDRESS");
  if (!address) {
    trace(Level::notable, "No addresses in the preferred address list\n");
    return Decision::intermediate;
  }
  route.append(std::move(*address));
  trace(Level::notable, "Found local address..\n");
  return Decision::destination;
}

/// The destination step for an ADDRESS_LIST: its next address when it has no communities, else
/// the communities that have not failed.
template <class Failed>
Decision destination_of_list(const RouteCall& call, const vxutil::TraceScope& trace, Binding& list,
                             const Failed& failed, std::optional<Binding>& destinations,
                             Binding& route) {
  auto& addresses = list.children();
  if (addresses.empty() || !has_community(addresses.front())) {
    trace(Level::notable, "No community entries so iterate over address list\n");
    if (addresses.empty()) {
      trace(Level::notable, "No more addresses left to try...\n");
      call.set_error(err::no_address_left);
      return Decision::failed;
    }
    ++call.global.destination_addresses_used;
    route.append(list.take(0));
    return Decision::destination;
  }

  trace(Level::notable, "Looking through addresses to eliminate failed communities...\n");
  for (std::size_t index = addresses.size(); index-- > 0;) {
    const Binding& address = addresses[index];
    if (!has_community(address)) {
      trace(Level::notable, "Failed to find community in name value binding\n");
      call.set_error(err::address_without_community);
      destinations.reset();
      return Decision::failed;
    }
    const std::string community = community_of(address);
    if (failed(community)) continue;
    if (!destinations) {
      destinations = vxutil::wrap("DCVXES", Binding("COMMUNITY", community));
    } else {
      destinations->append(*address.child("COMMUNITY"));
    }
  }
  if (!destinations) {
    trace(Level::notable, "Unable to find an address\n");
    call.set_error(err::no_address_left);
    return Decision::failed;
  }
  trace(Level::notable, "Found community to use to call destination\n");
  return Decision::intermediate;
}

/// The destination: called directly when it has no community; otherwise its communities go into
/// `destinations` for a connection manager or a navigator.
Decision nridst(const RouteCall& call, Binding& descriptor, const Binding& failed_addresses,
                std::optional<Binding>& destinations, Binding& route) {
  const vxutil::TraceScope trace(call.context, "nridst");
  trace(Level::notable, "Resolving address to use to call destination or next hop\n");
  const Binding* failed_communities = vxutil_nv_find(failed_addresses, "FADRL/FC");
  const auto failed = [&](std::string_view community) {
    return failed_communities != nullptr &&
           routing::community_failed(*failed_communities, community);
  };

  if (const Binding* address = descriptor.child("ADDRESS")) {
    trace(Level::notable, "Found destination address\n");
    if (!has_community(*address)) {
      trace(Level::notable, "Local address\n");
      if (call.global.destination_addresses_used != 0) {
        trace(Level::notable, "Address used already... Erroring out\n");
        call.set_error(err::no_address_left);
        return Decision::failed;
      }
      ++call.global.destination_addresses_used;
      route.append(*descriptor.take_first("ADDRESS"));
      trace(Level::notable, "Local destination community found\n");
      return Decision::destination;
    }
    const std::string community = community_of(*address);
    if (failed(community)) {
      trace(Level::notable, "Found failed community.. No route to destination\n");
      call.set_error(err::no_address_left);
      return Decision::failed;
    }
    destinations = vxutil::wrap("DCVXES", Binding("COMMUNITY", community));
    trace(Level::notable, "Created communities to use to call destination.\n");
    return Decision::intermediate;
  }

  Binding* list = descriptor.child("ADDRESS_LIST");
  if (list == nullptr) {
    trace(Level::notable, "Bad Address supplied...\n");
    call.set_error(err::bad_descriptor);
    return Decision::failed;
  }
  trace(Level::notable, "Processing address list...\n");
  return destination_of_list(call, trace, *list, failed, destinations, route);
}

// Whether a connection manager has failed already for the community of this address.
bool manager_failed(const Binding& failed_managers, std::string_view manager,
                    const Binding& address, std::string& community) {
  const Binding* entry = failed_managers.child(manager);
  if (entry == nullptr || !has_community(address)) return false;
  const Binding* failed_for = entry->child("C");
  if (failed_for == nullptr || failed_for->is_list()) return false;
  community = community_of(address);
  return vxbas35w::starts_with_nocase(failed_for->text(), community);
}

// Whether this manager redirected a call for this community before.
bool manager_redirected(const nri_global& global, std::string_view manager,
                        std::string_view community) {
  for (const Binding& entry : global.redirect_failures.children()) {
    if (!entry.is("FADR")) continue;
    if (vxbas35w::equal_nocase(vxutil_nv_get_text(entry, "FADR/VXRELAYD_NAME"), manager) &&
        vxbas35w::equal_nocase(vxutil_nv_get_text(entry, "FADR/COMMUNITY"), community)) {
      return true;
    }
  }
  return false;
}

/// The next preferred connection manager in rotation; undecided when none is left.
Decision take_preferred_manager(const RouteCall& call, const vxutil::TraceScope& trace,
                                const Binding& descriptor, Binding& route) {
  nri_global& global = call.global;
  const Binding* failed_managers = vxutil_nv_find(global.failed_addresses, "FADRL/FG");
  if (failed_managers == nullptr) {
    trace(Level::notable, "No failed address VXRELAYD component in failed address list\n");
    call.set_error(err::bad_failed_list);
    return Decision::failed;
  }
  trace(Level::notable, "Contact preferred interchange\n");

  const auto& addresses = global.preferred_addresses->children();
  const auto count =
      std::min<std::size_t>(addresses.size(), static_cast<std::size_t>(global.preferred_count));
  const std::optional<std::string_view> own_community =
      vxutil_nv_get_value(descriptor, "DESCRIPTION/ADDRESS/COMMUNITY");
  std::string community_read;
  const Binding* candidate = nullptr;
  while (global.attempts < global.preferred_count) {
    ++global.attempts;
    std::size_t position = static_cast<std::size_t>(global.attempts + global.start_index);
    if (position > count) position -= count;
    if (position < 1 || position > count) break;
    const Binding& address = addresses[position - 1];
    const std::optional<std::string_view> name =
        vxutil_nv_get_value(address, "ADDRESS/VXRELAYD_NAME");
    if (!name) {
      trace(Level::notable, "Failed to get VXRELAYD_NAME component in failed address list\n");
      call.set_error(err::bad_failed_list);
      return Decision::failed;
    }
    const std::string manager = vxutil::unquote(*name);
    if (manager_failed(*failed_managers, manager, address, community_read)) {
      trace(Level::dump, "VXRELAYD_NAME=%s component already in failed address list\n",
            manager.c_str());
      continue;
    }
    candidate = &address;
    const std::string community = own_community ? vxutil::unquote(*own_community) : community_read;
    if ((own_community || !community_read.empty()) &&
        manager_redirected(global, manager, community)) {
      continue;
    }
    break;
  }
  if (candidate == nullptr) return Decision::undecided;
  add_to_route(route, *candidate);
  trace(Level::notable, "Succeeded in getting preferred interchange address\n");
  return Decision::intermediate;
}

/// Asks a navigator for the gateway towards the destination's communities.
Decision ask_navigator(const RouteCall& call, const vxutil::TraceScope& trace, Binding& descriptor,
                       const Binding& destinations, Binding& route) {
  trace(Level::notable, "Application request to get route information...\n");
  trace(Level::notable, "Getting route information...\n");
  const Binding* communities =
      call.global.local_communities ? &*call.global.local_communities : nullptr;
  const Binding failed_addresses = call.global.failed_addresses;
  std::optional<Binding> answer;
  const int asked =
      routing::nrigrt(call.context, call.session, &call.error, routing::request::route,
                      {communities, &destinations, nullptr, nullptr, &failed_addresses}, answer);
  if (asked != 0) {
    trace(Level::notable, "Failed to get route information...\n");
    call.set_error(asked);
    return Decision::failed;
  }
  trace(Level::notable, "Got route information...\n");

  const Binding* failed = answer->child("FADRL");
  if (failed == nullptr) {
    trace(Level::notable, "Returned bad route information...\n");
    call.set_error(err::bad_route);
    return Decision::failed;
  }
  call.global.failed_addresses = *failed;
  if (answer->child("ERROR") != nullptr) {
    trace(Level::notable, "Unable to route to destinatoin, error ocurred...\n");
    call.set_error(err::no_route);
    return Decision::failed;
  }
  const Binding* hops = answer->child("HOPS");
  const Binding* hop = hops != nullptr && hops->is_list() ? &hops->children().front() : nullptr;
  const Binding* gateway = hop != nullptr ? hop->child("GADR") : nullptr;
  if (gateway == nullptr) {
    call.set_error(err::bad_route);
    return Decision::failed;
  }
  if (!gateway->is_list()) {
    if (!vxbas35w::equal_nocase(gateway->text(), "NONE")) {
      call.set_error(err::name_value);
      return Decision::failed;
    }
    trace(Level::notable, "Local community call...\n");
    const Binding* local = answer->child("DCVXE");
    if (local == nullptr) {
      call.set_error(err::name_value);
      return Decision::failed;
    }
    const Decision decided =
        routing::nrigla(call, descriptor, route, local, call.global.failed_addresses);
    // A route into a community of the navigator's own that holds none of our addresses leads
    // nowhere, and nothing would be called.
    if (decided == Decision::undecided) {
      call.set_error(err::bad_route);
      return Decision::failed;
    }
    return decided;
  }
  const Binding* address = gateway->child("ADDRESS");
  if (address == nullptr) {
    call.set_error(err::bad_route);
    return Decision::failed;
  }
  add_to_route(route, *address);
  trace(Level::notable, "Successfully got route information...\n");
  return Decision::intermediate;
}

}  // namespace

bool routing::community_failed(const Binding& failed_communities, std::string_view community) {
  return failed_communities.child(community) != nullptr;
}

Decision routing::nrigla(const RouteCall& call, Binding& descriptor, Binding& target,
                         const Binding* communities, Binding& failed_addresses) {
  const vxutil::TraceScope trace(call.context, "nrigla");
  const auto fail = [&](const char* message) {
    trace(Level::notable, "%s", message);
    call.set_error(err::name_value);
    trace(Level::notable, "Error in finding local communities\n");
    return Decision::failed;
  };
  trace(Level::notable, "Getting local address information\n");
  Binding* failed_communities = vxutil_nv_find(failed_addresses, "FADRL/FC");
  if (failed_communities == nullptr) return fail("No failed community information\n");

  if (const Binding* address = descriptor.child("ADDRESS")) {
    trace(Level::notable, "Simple address...\n");
    if (!has_community(*address)) {
      trace(Level::notable, "No community component so just use straight address\n");
      return Decision::undecided;
    }
    const std::string community = community_of(*address);
    switch (nrimlc(call, community, communities, *failed_communities)) {
      case Decision::undecided:
        trace(Level::notable, "No local address found\n");
        return Decision::undecided;
      case Decision::intermediate: break;
      default: return fail("Error in finding local community\n");
    }
    target.append(*descriptor.take_first("ADDRESS"));
    mark_community_tried(*failed_communities, community);
    return Decision::destination;
  }

  // A descriptor without addresses is for the destination step to report.
  Binding* list = descriptor.child("ADDRESS_LIST");
  if (list == nullptr) return Decision::undecided;
  const Binding snapshot = *failed_communities;
  trace(Level::notable, "Address list being processed...\n");
  if (!list->is_list()) {
    trace(Level::notable, "Processed all addresses in address list. Failed to make contact.\n");
    call.set_error(err::no_address_left);
    return Decision::failed;
  }

  bool taken = false;
  auto& addresses = list->children();
  for (std::size_t index = 0; index < addresses.size();) {
    if (!has_community(addresses[index])) {
      trace(Level::notable, "No community information so all addresses are \"local\"\n");
      break;
    }
    const std::string community = community_of(addresses[index]);
    switch (nrimlc(call, community, communities, snapshot)) {
      case Decision::undecided:
        trace(Level::notable, "No local address found, continuing...\n");
        ++index;
        continue;
      case Decision::intermediate: break;
      default: return fail("Error in finding local community\n");
    }
    mark_community_tried(*failed_communities, community);
    (taken ? call.global.possible_addresses : target).append(list->take(index));
    taken = true;
  }
  if (taken) {
    trace(Level::notable, "Return local community destination information\n");
    return Decision::destination;
  }
  trace(Level::notable, "No local address found\n");
  return Decision::undecided;
}

Decision routing::nric2a(const RouteCall& call, Binding& descriptor, Binding& route) {
  const vxutil::TraceScope trace(call.context, "nric2a");
  nri_global& global = call.global;

  if (const Binding* path = descriptor.child("PATH_LIST")) {
    trace(Level::notable, "Source routed connection\n");
    return nridsr(call, descriptor, *path, route);
  }
  if (global.redirect.is_list()) {
    trace(Level::notable, "Redirect address\n");
    auto address = global.redirect.take_first("ADDRESS");
    global.redirect = Binding("DESCRIPTION");
    if (!address) {
      call.set_error(err::name_value);
      return Decision::failed;
    }
    route.append(std::move(*address));
    return Decision::intermediate;
  }

  trace(Level::notable, "Getting local community information\n");
  if (const Decision kept = nriglp(call, route); kept != Decision::intermediate) return kept;
  if (global.local_community_count == 0) {
    trace(Level::notable, "KTPNAV.ZLK is not present. No local communities entry.\n");
  }
  const Binding* communities = global.local_communities ? &*global.local_communities : nullptr;
  if (const Decision local = nrigla(call, descriptor, route, communities, global.failed_addresses);
      local == Decision::destination || local == Decision::failed) {
    return local;
  }

  std::optional<Binding> destinations;
  if (const Decision direct =
          nridst(call, descriptor, global.failed_addresses, destinations, route);
      direct != Decision::intermediate) {
    trace(Level::notable, "This is a local community access\n");
    return direct;
  }

  if (global.preferred_addresses && global.attempts < global.preferred_count) {
    const Decision managed = take_preferred_manager(call, trace, descriptor, route);
    if (managed != Decision::undecided) return managed;
  }
  if (global.preferred_addresses && (!global.navigators || !global.navigators->is_list())) {
    trace(Level::notable, "All preferred connection managers have been exhausted\n");
    call.set_error(err::no_route);
    return Decision::failed;
  }
  return ask_navigator(call, trace, descriptor, *destinations, route);
}
