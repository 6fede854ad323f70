// A control request to a listener: the connect data that carries the command, the listener's
// addresses, the call with its retries, and the check of the reply.
#include <cstdio>

#include "vxbas35w/vxbas35w.h"
#include "vxctl/control/name_lookup.h"
#include "vxctl/listener/listener_protocol.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"
#include "vxutil/name_value.h"
#include "vxutil/parameters.h"
#include "vxutil/time.h"
#include "vxutil/trace.h"

namespace vxctl::listener {
namespace {

using vxutil::Binding;

constexpr std::size_t max_name = 255;
constexpr std::size_t reply_room = 2040;
constexpr int max_retries = 10;
constexpr std::chrono::microseconds retry_step{50000};
constexpr const char* local_listener = "LISTENER";
constexpr const char* local_key = "PNPKEY";

enum : std::uint16_t {
  refused = 12564,
  nobody_listens = 12541,
  unusable_address = 12533,
  no_route_reply = 12204,
  routing_failed = 12202,
  routing_ignored = 12206,
};

[[noreturn]] void raise_utility(vxutil_global_context& context, const vxutil_error_record& failure,
                                vxutil::ErrorCode code, vxutil::Arguments arguments = {}) {
  vxutil_err_merge(context, failure);
  vxutil_err_raise(context, code, arguments);
}

// The address text of the listener that SERVICE names.
std::string address_text(vxutil_global_context& context, const std::string& service) {
  if (auto configured = vxutil_param_get_value(context.parameters, service, vxutil::whole_value)) {
    return std::move(*configured);
  }
  if (service.size() >= max_name) vxutil_err_raise(context, error::name_too_long);
  if (service == local_listener) {
    Binding address("ADDRESS");
    address.append(Binding("PROTOCOL", "ipc"));
    address.append(Binding("KEY", local_key));
    return vxutil_nv_to_text(address);
  }
  NameLookup lookup = look_up_name(context, service);
  if (!lookup.found) vxutil_err_raise(context, error::name_not_resolved, {lookup.qualified});
  return std::move(lookup.address);
}

// Every ADDRESS in the tree, in order: of an ADDRESS, an ADDRESS_LIST, a DESCRIPTION or a list of
// them, a SERVICE_LIST.
void collect_addresses(const Binding& node, std::vector<const Binding*>& addresses) {
  if (node.is("ADDRESS")) {
    addresses.push_back(&node);
    return;
  }
  for (const Binding& child : node.children()) collect_addresses(child, addresses);
}

Binding connect_data(const RequestValues& values) {
  Binding data("CONNECT_DATA");
  Binding id("CID");
  id.append(Binding("PROGRAM"));
  id.append(Binding("HOST"));
  id.append(Binding("USER"));
  data.append(std::move(id));
  for (std::size_t key = 0; key < request_keys.size(); ++key) {
    if (values[key]) data.append(Binding(request_keys[key], *values[key]));
  }
  return data;
}

// The errors of a refusing reply's ERROR_STACK onto the context's stack.
bool push_error_stack(vxutil_global_context& context, const Binding& stack) {
  for (const Binding& entry : stack.children()) {
    if (vxutil_nv_find(entry, "ERROR/BUF") != nullptr) continue;
    const auto code = vxbas35w::leading_number(vxutil_nv_get_text(entry, "ERROR/CODE"));
    const auto facility = vxbas35w::leading_number(vxutil_nv_get_text(entry, "ERROR/EMFI"));
    if (!code || !facility) return false;
    std::string text = vxutil_nv_get_text(entry, "ERROR/ARGS");
    if (text.starts_with('\'')) text.erase(0, 1);
    if (text.ends_with('\'')) text.pop_back();
    std::vector<std::string> arguments;
    if (!text.empty()) {
      for (std::size_t start = 0;;) {
        const std::size_t split = text.find(",,", start);
        arguments.push_back(text.substr(start, split - start));
        if (split == std::string::npos) break;
        start = split + 2;
      }
    }
    if (arguments.size() > 3) continue;
    vxutil_err_push(context, {static_cast<int>(*facility), static_cast<int>(*code)});
    if (!arguments.empty()) {
      vxutil_error_record record{{static_cast<int>(*facility), static_cast<int>(*code)}, arguments};
      context.errors.drop();
      vxutil_err_merge(context, record);
    }
  }
  return true;
}

// One address: the call, its retries while nobody listens, and the reply. Raises when the
// listener there did not answer.
void call_address(ListenerRecord& record, const CommandProtocol& protocol, const Binding& request,
                  int& retries) {
  vxutil_global_context& context = *record.context;
  for (;;) {
    std::string reply;
    const vxsess_error failure = control_call(record.session.get(), record.connection,
                                              vxutil_nv_to_text(request), reply_room, reply);
    if (failure.session_error == 0 || failure.routing_error == no_route_reply ||
        failure.session_error == refused) {
      // The connection lasts only as long as the display reads from it.
      struct Hangup {
        vxsess_connection& connection;
        ~Hangup() {
          if (connection.connected()) vxsess_disconnect(connection, vxsess::disconnect_flag::force);
        }
      } hangup{record.connection};
      check_reply(record, protocol, reply);
      return;
    }
    if (failure.session_error == nobody_listens && ++retries <= max_retries) {
      vxutil_sleep(retry_step * retries);
      continue;
    }
    vxutil_error_record session_failure;
    vxsess_error_to_record(failure, session_failure);
    vxutil_err_merge(context, session_failure);
    if (failure.routing_error == routing_failed || failure.session_error == 0) {
      vxutil_err_raise(context, error::no_usable_reply);
    }
    if (failure.routing_error != 0 && failure.routing_error != routing_ignored) {
      vxutil_err_raise(context, {network_facility, failure.routing_error});
    }
    if (failure.session_error == unusable_address) {
      vxutil_err_raise(context, error::address_not_usable_by_session);
    }
    vxutil_err_rethrow(context);
  }
}

}  // namespace

void check_reply(ListenerRecord& record, const CommandProtocol& protocol, std::string_view text) {
  vxutil_global_context& context = *record.context;
  const auto reply = vxutil_nv_parse(text);
  if (!reply) raise_utility(context, reply.failure(), error::text_not_parsable, {text});
  static constexpr const char* common[common_reply_keys] = {"VSNNUM", "ERR", "ERRARGS", "ALIAS",
                                                            "ERROR_STACK"};
  std::vector<const char*> keys(std::begin(common), std::end(common));
  keys.insert(keys.end(), protocol.reply_keys.begin(), protocol.reply_keys.end());
  ReplyValues values;
  for (const char* key : keys) {
    const Binding* node = reply->child(key);
    values.values.push_back(node != nullptr && !node->is_list()
                                ? std::optional<std::string>(node->text())
                                : std::nullopt);
  }
  values.keys = keys;

  if (const Binding* stack = reply->child("ERROR_STACK")) {
    const std::size_t depth = context.errors.depth();
    if (!push_error_stack(context, *stack)) vxutil_err_raise(context, error::no_usable_reply);
    // A stack that gave no error leaves the reply to be judged by its ERR.
    if (context.errors.depth() > depth) vxutil_err_rethrow(context);
  }
  const std::string err = values.text("ERR");
  if (err.empty()) vxutil_err_raise(context, error::no_usable_reply);
  if (const auto number = vxbas35w::leading_number(err); number && *number != 0) {
    const vxutil::ErrorCode code{network_facility, static_cast<int>(*number)};
    if (values["ERRARGS"] && !values["ERRARGS"]->empty()) {
      vxutil_err_raise(context, code, {*values["ERRARGS"]});
    }
    vxutil_err_raise(context, code);
  }
  if (protocol.display != nullptr) protocol.display(record, values);
}

}  // namespace vxctl::listener

namespace vxctl {

void vxctl_listener_request(Control& control, std::span<const std::string> arguments,
                            std::uint16_t request_flags) {
  using namespace listener;
  ListenerRecord& record = control.listener;
  vxutil_global_context& context = *record.context;
  const vxutil::TraceScope trace(context, "vxctl_listener_request");

  std::string command = arguments.empty() ? std::string() : arguments[0];
  if (command.starts_with('_')) command.erase(0, 1);
  const std::span<const std::string> rest = arguments.empty() ? arguments : arguments.subspan(1);
  RequestValues values;
  values[Key::command] = command;
  values[Key::arguments] = std::to_string(request_flags);
  if (record.password != nullptr) values[Key::password] = *record.password;
  values[Key::version] = std::to_string(protocol_version);

  const CommandProtocol* protocol = find_protocol(command);
  if (protocol == nullptr) vxutil_err_raise(context, listener::error::no_usable_reply);
  if (protocol->prepare != nullptr) {
    if (const int refused = protocol->prepare(context, rest, values)) {
      vxutil_err_raise(context, {network_facility, refused});
    }
  } else if (!rest.empty()) {
    values[Key::service] = rest[0];
  }
  if (!values[Key::service]) values[Key::service] = record.name.empty() ? "LISTENER" : record.name;

  const std::string text = address_text(context, *values[Key::service]);
  const auto address_tree = vxutil_nv_parse(text);
  if (!address_tree)
    raise_utility(context, address_tree.failure(), listener::error::address_not_usable);
  std::vector<const vxutil::Binding*> addresses;
  collect_addresses(*address_tree, addresses);
  if (addresses.empty()) vxutil_err_raise(context, listener::error::address_not_usable);

  vxutil::Binding request("DESCRIPTION");
  request.append(*addresses.front());
  request.append(connect_data(values));

  // Each address in turn until one answers; when none does, the last failure is the request's,
  // with what that address wrote. An address that fails before another is tried takes back what
  // it wrote, so that the host never reads a broken answer run into a good one.
  int retries = 0;
  for (std::size_t index = 0; index < addresses.size(); ++index) {
    request.children().front() = *addresses[index];
    const std::size_t depth = context.errors.depth();
    const std::size_t written = record.output.length();
    const int failed = vxutil::protect(context, vxctl::error::no_memory, [&] {
      call_address(record, *protocol, request, retries);
      return 0;
    });
    if (failed == 0) return;
    vxutil_err_print(context, context.log);
    if (index + 1 < addresses.size()) {
      context.errors.truncate(depth);
      record.output.truncate(written);
    }
  }
  vxutil_err_rethrow(context);
}

}  // namespace vxctl
