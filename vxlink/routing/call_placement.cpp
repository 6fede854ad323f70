/*
 * Places one call on a chosen route and tells the caller whether it is connected, has failed, or
 * should be tried on another route. nricdt makes the call and repeats it for a hop on the way;
 * session failures then go to route_failure, while a refusal is parsed and goes to nricpgi, which
 * reads the interchange's reasons and may follow a redirect. What is learned on the way, such as
 * failed managers, a redirect or the stacked results, is kept in call.global for the next choice
 * of a route. Each answer of another_route comes with the ADDRESS already removed from the route,
 * so that a new one can be put in.
 */
#include <algorithm>
#include <chrono>
#include <cstring>

#include "vxbas35w/vxbas35w.h"
#include "vxdb73w/vxdb73w.h"
#include "vxlink/routing/route_call.h"
#include "vxutil/trace.h"

using routing::Binding;
using routing::Decision;
using routing::Placement;
using routing::RouteCall;
using vxutil::Level;
namespace err = routing::err;

namespace {

/// A failed call to a hop on the way is tried this often again before the route is given up.
constexpr int max_retries = 2;

constexpr std::string_view manager_name_key = "VXRELAYD_NAME";

// Failures after which the same hop may be called again. Once the retries are used up, or when the
// call went to the destination, they are handled like the failures of fails_the_route.
bool is_retried(int session_error) {
  constexpr int retried[] = {12538, 12540, 12541, 12543, 12549, 12557, 12558, 12565};
  return std::ranges::find(retried, session_error) != std::end(retried);
}

// Failures that a repeated call is not tried for: the route is given up at the first one.
bool fails_the_route(int session_error) {
  constexpr int route_failures[] = {12533, 12535, 12550, 12560};
  return std::ranges::find(route_failures, session_error) != std::end(route_failures);
}

// The one session failure after which the reply text is read, because the other side answered with
// a refusal.
constexpr int session_refused = 12564;

/// The routing number that stands for a session failure of a call to the destination itself.
int mapped_session_error(vxutil_global_context& context, int session_error) {
  const vxutil::TraceScope trace(context, "nricfg", vxutil::Marks::none);
  constexpr std::pair<int, int> mapping[] = {
      {12533, 12221}, {12538, 12222}, {12540, 12223}, {12541, 12224}, {12543, 12225},
      {12549, 12226}, {12550, 12227}, {12557, 12228}, {12558, 12236},
  };
  // 12541 becomes 12224, for example. The retried 12565 and the route failures 12535 and 12560
  // have no entry and end as no_address_left.
  for (const auto& [session, routed] : mapping) {
    if (session == session_error) return routed;
  }
  return err::no_address_left;
}

/// What an interchange's ERROR value stands for; 0 for a number above 0, which no interchange
/// should send.
int interchange_error(std::string_view value) {
  constexpr std::pair<std::string_view, int> keywords[] = {
      {"NOROUTE", err::no_route},
      {"REDFAIL", err::interchange_redirect_failed},
      {"NOCONN", err::interchange_no_connection},
      {"NETWORK", err::interchange_network},
      {"ACPTFAIL", err::interchange_accept_failed},
      {"SHUTDOWN", err::interchange_network},
  };
  // Keywords match in any case, and NETWORK and SHUTDOWN share one number.
  for (const auto& [keyword, number] : keywords) {
    if (vxbas35w::equal_nocase(value, keyword)) return number;
  }
  // Text without a leading number, and a number of 0 or below, both mean a redirect: "0" gives
  // interchange_redirect, while "5" gives 0 and is turned down by nricpgi.
  const auto number = vxbas35w::leading_number(value);
  if (number && *number > 0) return 0;
  return err::interchange_redirect;
}

/// The four numbers of an ERROR_STACK; nothing unless there are four.
std::optional<std::array<std::uint16_t, 4>> error_stack(std::string_view text) {
  std::array<std::uint16_t, 4> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const auto comma = text.find(',');
    // A comma must follow each number but the last. "1,2,3" fails at the third, where the comma is
    // missing, and "1,2,3,4,5" at the fourth, where there is one too many.
    if ((comma == std::string_view::npos) != (i + 1 == numbers.size())) return std::nullopt;
    const auto number = vxbas35w_text_to_long(vxbas35w::trim(text.substr(0, comma)));
    // One number outside 0 to 65535 rejects the whole stack, so the narrowing below loses nothing.
    if (!number || *number < 0 || *number > UINT16_MAX) return std::nullopt;
    numbers[i] = static_cast<std::uint16_t>(*number);
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
  }
  return numbers;
}

void remove_route_address(Binding& route) { route.erase("ADDRESS"); }

/// The failed-community clean-up: a community that a failed manager was meant to reach may be
/// tried directly again.
void nrifcd(vxutil_global_context& context, const Binding& failed_managers,
            Binding& failed_communities) {
  const vxutil::TraceScope trace(context, "nrifcd");
  // Without children in both lists there is nothing to compare.
  if (!failed_managers.is_list() || !failed_communities.is_list()) return;
  for (const Binding& entry : failed_managers.children()) {
    const Binding* community = entry.child("C");
    // An entry without a plain community ends the whole clean-up, not just its own turn.
    if (community == nullptr || community->is_list()) return;
    const std::string name = community->text();
    // A tried community is dropped when its name equals the manager's community or is the
    // beginning of it, case aside.
    std::erase_if(failed_communities.children(), [&](const Binding& tried) {
      return vxbas35w::starts_with_nocase(name, tried.name());
    });
  }
}

/// Marks the connection manager of the route's address as failed for its community.
Placement nricfg(const RouteCall& call, Binding& route) {
  const vxutil::TraceScope trace(call.context, "nricfg");
  trace(Level::notable, "Get failed interchange information\n");
  const Binding* address = route.child("ADDRESS");
  const Binding* name = address != nullptr ? address->child(manager_name_key) : nullptr;
  const Binding* community = address != nullptr ? address->child("COMMUNITY") : nullptr;
  // Both values are needed, as a manager is recorded as failed for one community and not in
  // general.
  if (name == nullptr || community == nullptr) {
    trace(Level::notable, "Unable to find interchange name or community in address\n");
    call.set_error(err::bad_failed_list);
    return Placement::failed;
  }
  // FG lists the failed managers and FC the communities already tried; both must be present, even
  // if empty, before anything is changed.
  Binding* failed_managers = vxutil_nv_find(call.global.failed_addresses, "FADRL/FG");
  Binding* failed_communities = vxutil_nv_find(call.global.failed_addresses, "FADRL/FC");
  if (failed_managers == nullptr || failed_communities == nullptr) {
    trace(Level::notable,
          "No failed address VXRELAYD or Communitycomponent in failed address list\n");
    call.set_error(err::bad_failed_list);
    return Placement::failed;
  }
  const std::string manager = name->text();
  const std::string community_name = community->text();
  // Meeting the same manager and community a second time ends the search; otherwise routing could
  // go round between hops that have already failed.
  if (const Binding* entry = failed_managers->child(manager);
      entry != nullptr &&
      vxbas35w::equal_nocase(vxutil_nv_get_text(*entry, entry->name() + "/C"), community_name)) {
    trace(Level::notable, "Failed VXRELAYD_NAME=%s component already in failed address list\n",
          manager.c_str());
    call.set_error(err::manager_failed_already);
    return Placement::failed;
  }
  // For manager m1 and community c1 the new entry reads (m1=(T=0)(C=c1)).
  Binding entry(manager);
  entry.append(Binding("T", "0"));
  entry.append(Binding("C", community_name));
  failed_managers->append(std::move(entry));
  remove_route_address(route);
  // Runs after the append, so the community of the manager just added is released for a direct try
  // as well.
  nrifcd(call.context, *failed_managers, *failed_communities);
  trace(Level::notable, "Updated failed interchange information\n");
  return Placement::another_route;
}

/// Follows an interchange's redirect to another address.
Placement redirect(const RouteCall& call, const vxutil::TraceScope& trace, Binding& descriptor,
                   Binding& route, const Binding& gateway, std::string_view interchange) {
  nri_global& global = call.global;
  const Binding* target = gateway.child("RED");
  if (target == nullptr) return Placement::failed;
  trace(Level::notable, "Got redirect from interchange\n");

  // The first argument is the text and the second the prefix, so a beginning of NONE counts as
  // well as the full word.
  if (!target->is_list() && vxbas35w::starts_with_nocase("NONE", target->text())) {
    // The destination lies in a community of the interchange's own: call it directly.
    const Binding* communities = gateway.child("DCVXE");
    if (communities == nullptr) {
      call.set_error(err::name_value);
      return Placement::failed;
    }
    // Adds what the interchange said about its communities to the routing data; only a decision
    // for the destination permits the direct call.
    if (routing::nrigla(call, descriptor, global.possible_addresses, communities,
                        global.failed_addresses) != Decision::destination) {
      trace(Level::notable, "Redirect failure bad route\n");
      call.set_error(err::bad_route);
      return Placement::failed;
    }
    remove_route_address(route);
    return Placement::another_route;
  }

  const Binding* address = target->child("ADDRESS");
  if (address == nullptr) {
    call.set_error(err::name_value);
    return Placement::failed;
  }
  // Replaces an earlier redirect. The address is copied, because the parsed reply it belongs to
  // lives only until nricdt returns.
  global.redirect = Binding("DESCRIPTION");
  global.redirect.append(*address);

  // Rotation goes on from the manager redirected to, when it is a preferred one.
  const std::string manager = vxutil_nv_get_text(*address, "ADDRESS/VXRELAYD_NAME");
  if (global.preferred_addresses && !manager.empty()) {
    const auto& preferred = global.preferred_addresses->children();
    // If the third preferred address names this manager, start_index becomes 2. A manager that is
    // not among them leaves the index as it was.
    for (std::size_t i = 0; i < preferred.size(); ++i) {
      if (vxbas35w::equal_nocase(vxutil_nv_get_text(preferred[i], "ADDRESS/VXRELAYD_NAME"),
                                 manager)) {
        global.start_index = static_cast<std::int16_t>(i);
        break;
      }
    }
  }
  // Notes which interchange sent the call elsewhere for the caller's community.
  if (const auto community = vxutil_nv_get_value(descriptor, "DESCRIPTION/ADDRESS/COMMUNITY")) {
    Binding entry("FADR");
    entry.append(Binding("COMMUNITY", vxutil::unquote(*community)));
    entry.append(Binding(manager_name_key, interchange));
    const std::string text = vxutil_nv_to_text(entry);
    // Compares the written form of the entry with that of the whole list, so the same pair of
    // community and interchange is recorded once.
    if (vxutil_nv_to_text(global.redirect_failures).find(text) == std::string::npos) {
      global.redirect_failures.append(std::move(entry));
      global.redirect_failures.erase("TMP");
    }
  }
  remove_route_address(route);
  trace(Level::notable, "Continuing after redirect\n");
  return Placement::another_route;
}

/// Reads an interchange's refusal.
Placement nricpgi(const RouteCall& call, Binding& route, Binding& descriptor, Binding& reply) {
  const vxutil::TraceScope trace(call.context, "nricpgi");
  nri_global& global = call.global;
  const Binding* gateway = vxutil_nv_find(reply, "DESCRIPTION/GWAY");
  const Binding* error = gateway != nullptr ? gateway->child("ERROR") : nullptr;
  // ERROR must be present with a plain value; a refusal without it does not count as an
  // interchange's reply.
  if (error == nullptr || error->is_list()) {
    call.set_error(err::bad_interchange_reply);
    return Placement::failed;
  }
  const std::string interchange = vxutil_nv_get_text(*gateway, "GWAY/VXRELAYD_NAME");

  vxsess_error result{};
  result.routing_error = static_cast<std::uint16_t>(interchange_error(error->text()));
  if (result.routing_error == 0) {
    trace(Level::failure, "This is a P2 bug. The interchange is returning data in wrong format.\n");
    call.set_error(err::bad_interchange_reply);
    return Placement::failed;
  }
  // The stack is optional. When present, its four numbers replace the one from ERROR, in the order
  // routing, session, transport and secondary transport.
  if (const Binding* stack = gateway->child("ERROR_STACK")) {
    const auto numbers = error_stack(stack->text());
    if (!numbers || stack->is_list()) {
      call.set_error(err::bad_interchange_reply);
      return Placement::failed;
    }
    result.routing_error = (*numbers)[0];
    result.session_error = (*numbers)[1];
    result.transport_error = (*numbers)[2];
    result.transport_secondary = (*numbers)[3];
    trace(Level::notable, "Remote result descriptor: %u,%u,%u,%u\n", result.routing_error,
          result.session_error, result.transport_error, result.transport_secondary);
  }
  // Recorded before the route is decided on, so this failure stays known even when a later route
  // succeeds or fails for another reason.
  routing::push_result(global, result, interchange);

  const Binding* failed = gateway->child("FADRL");
  // No list of failed addresses came back, so the interchange itself is taken as failed and marked
  // through nricfg. With preferred addresses the attempt is given back, never below 0.
  if (failed == nullptr) {
    if (global.preferred_addresses && global.attempts > 0) --global.attempts;
    trace(Level::notable, "Reroute around possibly failed interchange\n");
    return nricfg(call, route);
  }
  // The interchange's list takes the place of the one held here; the two are not merged.
  global.failed_addresses = *failed;

  // Decides on the number from the stack if there was one. With ERROR=NETWORK and a stack that
  // begins with another number, it is the stack's number that counts.
  switch (result.routing_error) {
    case err::interchange_network:
      trace(Level::notable, "Network error failure of call through interchange pump\n");
      remove_route_address(route);
      if (global.preferred_addresses && global.attempts > 0) --global.attempts;
      return Placement::another_route;
    case err::interchange_unreachable:
    case err::interchange_no_connection:
    case err::interchange_accept_failed:
    case err::interchange_redirect_failed:
      trace(Level::notable, "Failure of call through interchange pump\n");
      remove_route_address(route);
      return Placement::another_route;
    case err::interchange_redirect:
      return redirect(call, trace, descriptor, route, *gateway, interchange);
    // Covers no_route among others: a number outside the cases above ends the placement, with the
    // route's address left in place.
    default: return Placement::failed;
  }
}

/// A failed call: give up, or mark what failed and try another route.
Placement route_failure(const RouteCall& call, const vxutil::TraceScope& trace, Binding& route,
                        bool address_list, Decision decided, const vxsess_connect_info* saved,
                        vxsess_connect_info* info) {
  // Puts the connect information back to its state before the last call, so that the next route
  // does not start from values of the failed one. Without info, saved holds nothing of use.
  const auto restore = [&] {
    if (info != nullptr) *info = *saved;
  };
  // A hop on the way failed, so the destination may still be reachable through another manager.
  if (decided != Decision::destination) {
    restore();
    trace(Level::notable, "Call failed because intermediate interchange failed...\n");
    return nricfg(call, route);
  }
  call.set_error(mapped_session_error(call.context, call.error.session_error));
  // Pushed with the mapped number, and before the error is cleared further down, so the failure of
  // this address is kept.
  routing::push_result(call.global, call.error);
  trace(Level::notable, "Call made to destination\n");
  // With a single address there is nothing left to try, and the mapped error stays set for the
  // caller.
  if (!address_list) return Placement::failed;
  remove_route_address(route);
  restore();
  // The next address of the list must not start with the error of this one.
  call.set_error(0);
  trace(Level::notable, "Processing address list so continuing\n");
  return Placement::another_route;
}

}  // namespace

// Works in place on buffer.length characters of text. Stripping only removes, so the result fits
// where the old text was; the closing NUL is written only when there is room for it.
std::uint16_t nri_strip_vxrelayd_name(char* text, nri_buffer& buffer) {
  std::string stripped(text, buffer.length);
  nri_strip_vxrelayd_name(stripped);
  std::memcpy(text, stripped.data(), stripped.size());
  if (stripped.size() < buffer.size) text[stripped.size()] = '\0';
  buffer.length = static_cast<std::uint16_t>(stripped.size());
  return buffer.length;
}

// Cuts out each group that begins with the manager's name key:
// "(ADDRESS=(VXRELAYD_NAME=m1)(HOST=h))" becomes "(ADDRESS=(HOST=h))". After a cut, start stays
// put, so a second such group right behind is found too.
void nri_strip_vxrelayd_name(std::string& text) {
  for (std::size_t start = text.find('('); start != std::string::npos;
       start = text.find('(', start)) {
    if (!vxbas35w::starts_with_nocase(std::string_view(text).substr(start + 1), manager_name_key)) {
      ++start;
      continue;
    }
    // The group ends at the first closing parenthesis, which suits a plain value. If there is
    // none, the rest of the text goes.
    const auto end = text.find(')', start);
    text.erase(start, end == std::string::npos ? std::string::npos : end - start + 1);
  }
}

// Makes the call and turns its outcome into a Placement. A hop is called up to three times, the
// destination once; decided tells which of the two this is.
Placement routing::nricdt(const RouteCall& call, Binding& descriptor, vxsess_connection* connection,
                          Binding& route, CallTexts& texts, nri_buffer& reply,
                          vxsess_connect_info* info, bool address_list, Decision decided) {
  const vxutil::TraceScope trace(call.context, "nricdt");
  trace(Level::notable, "Calling with outgoing connect data %s\n", texts.outgoing.c_str());
  // The manager's name is removed only from the text that is sent. The route keeps it, because
  // nricfg reads it there after a failure.
  nri_strip_vxrelayd_name(texts.address);

  // The sizes count the NUL that std::string keeps behind its text. Both buffers point into texts,
  // so its strings must not change while the calls are made.
  nri_buffer address{static_cast<std::uint16_t>(texts.address.size()),
                     static_cast<std::uint16_t>(texts.address.size() + 1), texts.address.data()};
  nri_buffer outgoing{static_cast<std::uint16_t>(texts.outgoing.size()),
                      static_cast<std::uint16_t>(texts.outgoing.size() + 1), texts.outgoing.data()};
  reply.length = 0;
  vxsess_connect_info saved{};
  for (int retries = 0;;) {
    // Taken before each call, since the call may write to info.
    if (info != nullptr) saved = *info;
    if (vxsess_connect(*call.session, *connection, address, &outgoing, &reply, info, &call.error) ==
        0) {
      // Never reads past the reply buffer, even if the reported length is larger than its size.
      const std::string returned(reply.text, std::min(reply.length, reply.size));
      if (info != nullptr && (info->options & vxsess::option::asynchronous) != 0) {
        trace(Level::notable, "Async nscall partially completed: returned data %s\n",
              returned.c_str());
      } else {
        trace(Level::notable, "Call successful: returned data %s\n", returned.c_str());
      }
      return Placement::connected;
    }
    trace(Level::notable, "Call failed...\n");
    const int failure = call.error.session_error;
    // Two retries after the first call: error 12541 from a hop leads to nricfg after the third
    // failure, but from the destination it goes to route_failure at once.
    if (is_retried(failure) && retries < max_retries && decided != Decision::destination) {
      ++retries;
      vxdb73w_sleep(std::chrono::seconds(0));
      continue;
    }
    if (is_retried(failure) || fails_the_route(failure)) {
      return route_failure(call, trace, route, address_list, decided, &saved, info);
    }
    // Neither a route's failure nor a refusal: another route is not tried.
    if (failure != session_refused) {
      call.set_error(err::session_failure);
      return Placement::failed;
    }
    break;
  }

  trace(Level::notable, "Got refuse from call\n");
  const std::string refusal(reply.text, std::min(reply.length, reply.size));
  auto parsed = vxutil_nv_parse(refusal);
  // A refusal that does not parse as name-value text is taken as coming from the application, not
  // from an interchange, so no other route is sought.
  if (!parsed) {
    trace(Level::notable, "Application refuse %s\n", refusal.c_str());
    call.set_error(err::bad_interchange_reply);
    return Placement::failed;
  }
  const Placement placed = nricpgi(call, route, descriptor, *parsed);
  // When nricpgi could make sense of the refusal, the connect information goes back to its state
  // before the call, ready for another route.
  if (call.error.routing_error != err::bad_interchange_reply) {
    trace(Level::notable, "refused data: %s\n", refusal.c_str());
    if (info != nullptr) *info = saved;
  }
  return placed;
}
