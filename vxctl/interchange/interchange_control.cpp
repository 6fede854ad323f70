// A command to a connection manager: its address, the request, each address in turn, and the
// answer that it refuses the call with.
#include "vxctl/interchange/interchange_control.h"

#include <algorithm>
#include <array>

#include "vxbas35w/vxbas35w.h"
#include "vxlink/naming.h"
#include "vxlink/routing.h"
#include "vxlink/routing/route_call.h"
#include "vxlink/routing/routing_record.h"
#include "vxutil/context.h"
#include "vxutil/name_value.h"
#include "vxutil/parameters.h"
#include "vxutil/trace.h"

namespace vxctl {
namespace {

using interchange::Result;
using vxutil::Binding;
using vxutil::Level;

constexpr std::array<std::string_view, 12> manager_commands = {
    "start",   "reload",   "SHUTDOWN",  "STOP",      "STATUS", "LOG_ON",
    "LOG_OFF", "TRACE_ON", "TRACE_OFF", "FORCE_LOG", "REREAD", "VERSION"};
constexpr std::size_t reply_room = 4096;
/// The room of a descriptor, an address text and a request, with the terminating zero.
constexpr std::size_t max_descriptor = 1024;
constexpr int missing_file = 111;
constexpr std::uint16_t no_route_reply = 12204;
constexpr std::uint16_t refused = 12564;

bool is_manager_command(std::string_view word) {
  return std::any_of(
      manager_commands.begin(), manager_commands.end(),
      [word](std::string_view known) { return vxbas35w::equal_nocase(word, known); });
}

// The name of the connection manager of this machine, from intchg.zlk.
Result local_manager_name(std::string& name) {
  vxutil::ParameterTable table;
  vxutil_error_record failure;
  const int opened = nri_open_config_file(&failure, table, "intchg.zlk");
  if (opened == missing_file) return interchange::no_interchange_file;
  if (opened != 0) return interchange::request_not_built;
  auto value = vxutil_param_get_value(table, "VXRELAYD_NAME", vxutil::whole_value);
  if (!value) return interchange::request_not_built;
  name = std::move(*value);
  return interchange::answered;
}

// The addresses of the connection manager, as an ADDRESS_LIST.
Result manager_addresses(Control& control, const std::string& name, Binding& list) {
  vxutil_global_context& context = *control.context;
  const vxutil::TraceScope trace(context, "nrgcmn", vxutil::Marks::entry);
  std::optional<Binding> binding;
  if (nrguga(context, control.interchange_session.get(), name, binding) != 0 || !binding) {
    std::string buffer = name;
    buffer.resize(std::max(buffer.size() + 1, max_descriptor));
    std::string descriptor(max_descriptor, '\0');
    auto name_length = static_cast<std::uint16_t>(name.size());
    std::uint16_t descriptor_length = 0;
    std::string qualified(max_descriptor, '\0');
    std::uint16_t qualified_length = 0;
    if (NNCIN2A(&context, buffer.data(), static_cast<std::uint16_t>(buffer.size()), &name_length,
                descriptor.data(), static_cast<std::uint16_t>(descriptor.size()),
                &descriptor_length, qualified.data(), static_cast<std::uint16_t>(qualified.size()),
                &qualified_length) != 0) {
      trace(Level::dump, "could not resolve connection manager's name\n");
      return interchange::name_not_resolved;
    }
    auto parsed = vxutil_nv_parse(std::string_view(descriptor).substr(0, descriptor_length));
    if (!parsed) {
      trace(Level::dump, "could not create an NVstring out of binding\n");
      return interchange::bad_binding;
    }
    binding = std::move(*parsed);
  }
  vxutil_error_record failure;
  if (nri_wrap_binding(&failure, *binding, "ADDRESS_LIST/ADDRESS", "ADDRESS", "(ADDRESS_LIST=)") !=
      0) {
    trace(Level::dump, "Failed to canonicalize into address list format\n");
    return interchange::bad_binding;
  }
  list = std::move(*binding);
  return interchange::answered;
}

// Calls each address until the connection manager answers; the answer's text into `reply`.
Result call_manager(Control& control, const Binding& addresses, Binding& request,
                    std::string& reply) {
  vxutil_global_context& context = *control.context;
  const vxutil::TraceScope trace(context, "nrgcmn", vxutil::Marks::none);
  for (const Binding& address : addresses.children()) {
    std::string address_text = vxutil_nv_to_text(address);
    if (address_text.size() >= max_descriptor) {
      trace(Level::dump, "could not create an NVstring out of binding\n");
      return interchange::request_not_built;
    }
    nri_strip_vxrelayd_name(address_text);
    auto stripped = vxutil_nv_parse(address_text);
    if (!stripped) return interchange::request_not_built;
    request.erase("ADDRESS");
    request.append(std::move(*stripped));
    std::string text = vxutil_nv_to_text(request);
    if (text.size() >= max_descriptor) return interchange::request_not_built;
    vxsess_connection connection;
    const vxsess_error failure = control_call(control.interchange_session.get(), connection,
                                              std::move(text), reply_room, reply);
    if (failure.routing_error == no_route_reply && failure.session_error == refused) {
      trace(Level::dump, "the returned response is:%s..\n", reply.c_str());
      return interchange::answered;
    }
    trace(Level::dump, "error while calling connection manager on address:%s\n",
          address_text.c_str());
    if (connection.connected()) vxsess_disconnect(connection, vxsess::disconnect_flag::force);
  }
  return interchange::every_address_failed;
}

// The answer of a reply: the first of its status, its error and its message.
Result answer_of(std::string_view reply, std::string& answer) {
  const auto tree = vxutil_nv_parse(reply);
  if (!tree) return interchange::request_not_built;
  for (const char* path :
       {"DESCRIPTION/REPLY/M/STATUS", "DESCRIPTION/REPLY/ERR", "DESCRIPTION/REPLY/M"}) {
    const Binding* node = vxutil_nv_find(*tree, path);
    if (node == nullptr) continue;
    if (node->is_list()) return interchange::request_not_built;
    // A text in single quotes loses them; any other is taken for what it stands for.
    answer = node->value();
    if (answer.size() >= 2 && answer.back() == '\'') {
      answer = answer.substr(1, answer.size() - 2);
    } else {
      answer = node->text();
    }
    return interchange::answered;
  }
  return interchange::request_not_built;
}

}  // namespace

std::uint16_t nrgcm(Control& control, std::string_view command) {
  const vxutil::TraceScope trace(control.context, "nrgcm");
  if (!is_manager_command(command)) return interchange::not_a_command;

  std::string name = control.name;
  if (name == " ") {
    if (const Result read = local_manager_name(name)) return read;
  }
  Binding addresses("ADDRESS_LIST");
  if (const Result found = manager_addresses(control, name, addresses)) return found;

  Binding request("DESCRIPTION");
  Binding parts("REQ");
  parts.append(Binding("TYPE", command));
  parts.append(Binding("TRACE_LEVEL"));
  parts.append(Binding("VXRELAYD_NAME", name.starts_with('(') ? control.extra.value_or("") : name));
  request.append(std::move(parts));

  std::string reply;
  if (const Result called = call_manager(control, addresses, request, reply)) return called;
  std::string answer;
  if (const Result read = answer_of(reply, answer)) return read;
  control.output.replace(answer);
  return interchange::answered;
}

}  // namespace vxctl
