#include <algorithm>
#include <cstring>
#include <new>

#include "vxbas35w/vxbas35w.h"
#include "vxlink/routing/route_call.h"
#include "vxutil/trace.h"

using routing::Binding;
using routing::Decision;
using routing::Placement;
using routing::RouteCall;
using vxutil::Level;
namespace err = routing::err;

namespace {

/// Interchanges that redirect for ever, or a route that keeps failing over to the same manager,
/// end the call after this many attempts.
constexpr int max_routes_per_call = 64;

/// The result descriptors of the call, for the trace.
void nricie(const RouteCall& call) {
  const vxutil::TraceScope trace(call.context, "nricie", vxutil::Marks::none);
  const vxsess_error& error = call.error;
  trace(Level::notable, "Result descriptor: %u,%u,%u,%u\n", error.routing_error,
        error.session_error, error.transport_error, error.transport_secondary);
  nri_global& global = call.global;
  for (auto index = global.result_index; index >= 0; --index) {
    const vxsess_error& result = global.results[static_cast<std::size_t>(index)];
    if (!result.failed()) continue;
    trace(Level::notable, "Result descriptor: %u,%u,%u,%u from Interchange: %s\n",
          result.routing_error, result.session_error, result.transport_error,
          result.transport_secondary,
          global.interchange_names[static_cast<std::size_t>(index)].c_str());
  }
  global.result_index = -1;
}

/// A rendered descriptor with the failed-address list as the last element of its description;
/// nothing when that would not fit a work buffer.
std::optional<std::string> with_failed_addresses(std::string text, const Binding& failed) {
  if (!text.ends_with(')')) return std::nullopt;
  text.insert(text.size() - 1, vxutil_nv_to_text(failed));
  if (text.size() >= routing::work_buffer_size) return std::nullopt;
  return text;
}

/// The start of a call: what the previous one learned about the preferred managers moves the
/// rotation on.
void start_call(const RouteCall& call, const vxutil::TraceScope& trace) {
  nri_global& global = call.global;
  global.results = {};
  global.interchange_names = {};
  global.result_index = -1;
  if (global.preferred_count > 0 && (global.flags & routing::load_balancing_disabled) == 0) {
    global.start_index =
        static_cast<std::int16_t>((global.start_index + global.attempts) % global.preferred_count);
    trace(Level::dump, "nricdpii is %d and new nricdpis is %d\n", global.attempts,
          global.start_index);
  }
  global.attempts = 0;
}

/// What no later call may see of this one.
void end_call(nri_global& global) {
  global.source_route_used = 0;
  global.destination_addresses_used = 0;
  global.failed_addresses = routing::fresh_failed_addresses(global);
  global.possible_addresses = Binding("ADDRESS_LIST");
}

/// The reply as the caller gets it: in its own buffer when that is large enough to take any
/// reply, else through one of ours.
class ReplyArea {
 public:
  explicit ReplyArea(nri_buffer* caller) : caller_(caller) {
    if (caller != nullptr && caller->text != nullptr && caller->size > routing::work_buffer_size) {
      buffer_ = *caller;
    } else {
      own_.assign(routing::work_buffer_size, '\0');
      buffer_ = {0, static_cast<std::uint16_t>(own_.size()), own_.data()};
    }
  }

  /// Where the session layer is to put the reply.
  [[nodiscard]] nri_buffer& buffer() { return buffer_; }

  /// Hands the reply over; false when it does not fit the caller's buffer.
  [[nodiscard]] bool deliver() {
    if (caller_ == nullptr) return true;
    if (own_.empty()) {
      caller_->length = buffer_.length;
      return true;
    }
    if (caller_->size < buffer_.length || caller_->text == nullptr) {
      caller_->length = 0;
      return false;
    }
    std::memcpy(caller_->text, buffer_.text, buffer_.length);
    if (caller_->size > buffer_.length) caller_->text[buffer_.length] = '\0';
    caller_->length = buffer_.length;
    return true;
  }

 private:
  nri_buffer* caller_;
  std::string own_;
  nri_buffer buffer_{};
};

/// Closes a call that was made when its results cannot reach the caller.
void abandon(vxsess_connection& connection) {
  if (connection.connected()) {
    (void)vxsess_disconnect(connection, vxsess::disconnect_flag::abandon);
  }
}

/// Tries one route after another until a call is made or none is left.
int route_and_call(const RouteCall& call, const vxutil::TraceScope& trace,
                   vxsess_connection& connection, Binding& descriptor, ReplyArea& reply,
                   nri_buffer* caller_reply, vxsess_connect_info* info, std::string& rendered) {
  Binding route = descriptor;
  route.erase("ADDRESS");
  route.erase("ADDRESS_LIST");
  const bool address_list = descriptor.child("ADDRESS_LIST") != nullptr;

  // The descriptor as it travels; a hop on the way also gets the failed-address list inside it.
  rendered = vxutil_nv_to_text(descriptor);
  if (rendered.size() >= routing::work_buffer_size) {
    call.set_error(err::name_value);
    return -1;
  }
  // An asynchronous call must leave its reply where the caller will finish the call.
  const bool caller_takes_reply = info != nullptr &&
                                  (info->options & vxsess::option::asynchronous) != 0 &&
                                  caller_reply != nullptr && caller_reply->text != nullptr;
  nri_buffer& reply_buffer = caller_takes_reply ? *caller_reply : reply.buffer();

  routing::CallTexts texts;
  for (int attempt = 0;; ++attempt) {
    if (attempt == max_routes_per_call) {
      trace(Level::notable, "Gave up after %d routes\n", attempt);
      call.set_error(err::no_route);
      return -1;
    }
    const Decision decided = routing::nric2a(call, descriptor, route);
    if (decided == Decision::failed) {
      nricie(call);
      return -1;
    }
    trace(Level::notable, "Got routable address information\n");
    texts.address = vxutil_nv_to_text(route);
    if (vxbas35w::equal_nocase(vxutil_nv_get_text(route, "DESCRIPTION/ADDRESS/PROTOCOL"), "IPC") &&
        address_list) {
      rendered = vxutil_nv_to_text(descriptor);
      trace(Level::dump, "Removed IPC address from address list\n");
    }
    auto outgoing = decided == Decision::destination
                        ? std::optional(rendered)
                        : with_failed_addresses(rendered, call.global.failed_addresses);
    if (!outgoing || outgoing->size() >= routing::work_buffer_size ||
        texts.address.size() >= routing::work_buffer_size) {
      call.set_error(err::name_value);
      return -1;
    }
    texts.outgoing = std::move(*outgoing);
    trace(Level::notable, "Making call with following address information: %s\n",
          texts.address.c_str());
    const Placement placed = routing::nricdt(call, descriptor, &connection, route, texts,
                                             reply_buffer, info, address_list, decided);
    if (placed == Placement::another_route) continue;

    int result = placed == Placement::connected ? 0 : -1;
    if (!caller_takes_reply && !reply.deliver()) {
      trace(Level::notable,
            "Not enough memory to copy returned data into. Closing down connection\n");
      call.set_error(err::does_not_fit);
      abandon(connection);
      result = -1;
    }
    return result;
  }
}

/// Gives a caller that handed in a failed-address list the current one back. A call that was made
/// is closed again when the list cannot be given back.
int return_failed_addresses(const RouteCall& call, vxsess_connection& connection,
                            const std::string& descriptor, nri_buffer& caller, int result) {
  const auto text = with_failed_addresses(descriptor, call.global.failed_addresses);
  if (!text) {
    call.set_error(err::name_value);
    abandon(connection);
    return -1;
  }
  if (caller.text == nullptr || caller.size < text->size()) {
    caller.length = 0;
    call.set_error(err::does_not_fit);
    abandon(connection);
    return -1;
  }
  std::memcpy(caller.text, text->data(), text->size());
  if (caller.size > text->size()) caller.text[text->size()] = '\0';
  caller.length = static_cast<std::uint16_t>(text->size());
  return result;
}

int nricall(const RouteCall& call, const vxutil::TraceScope& trace, vxsess_connection& connection,
            nri_buffer& descriptor_buffer, nri_buffer* reply, vxsess_connect_info* info) {
  const std::string_view text(descriptor_buffer.text,
                              descriptor_buffer.text != nullptr ? descriptor_buffer.length : 0);
  auto parsed = vxutil_nv_parse(text);
  if (!parsed) {
    trace(Level::failure, "Poorly formed VXSESS address %s\n", std::string(text).c_str());
    call.set_error(err::bad_descriptor);
    return -1;
  }
  Binding descriptor = parsed->is("DESCRIPTION") ? std::move(*parsed)
                                                 : vxutil::wrap("DESCRIPTION", std::move(*parsed));
  ReplyArea reply_area(reply);

  // A caller that keeps the failed-address list between calls hands it in with the descriptor.
  const Binding* failed = descriptor.child("FADRL");
  const bool handed_in = failed != nullptr;
  if (handed_in) {
    trace(Level::notable, "Need failed address information\n");
    if (failed->child("COMMUNITY_LIST") != nullptr) call.global.failed_addresses = *failed;
    descriptor.erase("FADRL");
  }

  std::string rendered;
  const int result =
      route_and_call(call, trace, connection, descriptor, reply_area, reply, info, rendered);
  if (!handed_in) return result;
  return return_failed_addresses(call, connection, rendered, descriptor_buffer, result);
}

}  // namespace

extern "C" std::int16_t _NRICALL(vxsess_context* session, vxsess_connection* connection,
                                 nri_buffer* descriptor, nri_buffer* reply,
                                 vxsess_connect_info* info, vxsess_error* error) {
  vxsess_error none;
  vxsess_error& numbers = error != nullptr        ? *error
                          : connection != nullptr ? connection->error
                                                  : none;
  numbers = vxsess_error();
  vxutil_global_context* context = session != nullptr ? session->global : nullptr;
  if (context == nullptr || connection == nullptr || descriptor == nullptr) {
    numbers.routing_error = err::no_routing_record;
    return -1;
  }
  const vxutil::TraceScope trace(context, "nricall");

  int result = -1;
  try {
    if (!context->routing) {
      const int set_up = nrigbi(context);
      // A record left in place is one that routing can work with, if only to call directly.
      if (!context->routing) {
        trace(Level::failure, "Route global or NPD global not properly initialized\n");
        numbers.routing_error = static_cast<std::uint16_t>(set_up != 0 ? set_up : err::no_memory);
        return -1;
      }
    }
    nri_global& global = *context->routing;
    const RouteCall call{*context, session, global, numbers};
    start_call(call, trace);
    try {
      result = nricall(call, trace, *connection, *descriptor, reply, info);
    } catch (const std::bad_alloc&) {
      numbers.routing_error = err::no_memory;
      result = -1;
    }
    end_call(global);
  } catch (const std::bad_alloc&) {
    numbers.routing_error = err::no_memory;
    result = -1;
  }
  trace(Level::notable, "Exiting NRICALL with following termination result %d\n", result);
  return static_cast<std::int16_t>(result);
}
