// The hooks that turn a request's value into request keys, and the displays that turn a checked
// reply into the text that the host receives.
#include <algorithm>
#include <utility>

#include "vxbas35w/vxbas35w.h"
#include "vxctl/listener/listener_protocol.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"
#include "vxutil/format.h"
#include "vxutil/messages.h"
#include "vxutil/name_value.h"
#include "vxutil/password.h"
#include "vxutil/trace.h"

namespace vxctl::listener {
namespace {

using vxbas35w::Base;

// Messages of the displays.
enum : int {
  status_heading = 1020,
  status_rule = 1021,
  status_alias = 1022,
  status_version = 1023,
  status_tracing = 1024,
  status_security = 1025,
  status_start_date = 1026,
  status_trace_file = 1027,
  status_log_file = 1028,
  services_heading = 1029,
  no_services = 1030,
  status_parameter_file = 1033,
  status_uptime = 1034,
  password_changed = 1043,
  status_snmp = 1040,
};

constexpr std::uint32_t centiseconds_per_day = 8640000;
constexpr std::uint32_t centiseconds_per_hour = 360000;
constexpr std::uint32_t centiseconds_per_minute = 6000;
/// The depth of the lines that a listener streams after each reply.
constexpr int services_level = 2;
constexpr int version_level = 0;

bool has_value(const ReplyValues& reply, std::string_view key) {
  return reply[key].has_value() && !reply[key]->empty();
}

// A line of the status display: level 0, its text as it stands.
void status_line(ListenerRecord& record, int number, vxutil::Arguments arguments = {}) {
  print(record, 0, print_flag::plain, number, arguments);
}

std::uint16_t flags_of(const RequestValues& values) {
  return static_cast<std::uint16_t>(
      vxbas35w::leading_number(values[Key::arguments].value_or("")).value_or(0));
}

// Hooks.

int parameter_value(vxutil_global_context& context, std::span<const std::string> rest,
                    RequestValues& values) {
  if (rest.size() == 1) {
    values[Key::value] = rest[0];
  } else if (rest.empty() && (flags_of(values) & VXCTL_SET) != 0) {
    // A set without its value asks for it on the console.
    auto line = vxutil_read_line("Parameter Value: ");
    if (!line) {
      vxutil_err_merge(context, line.failure());
      return error::no_value_given;
    }
    values[Key::value] = std::move(*line);
  }
  return 0;
}

int trace_level(vxutil_global_context& /*context*/, std::span<const std::string> rest,
                RequestValues& values) {
  if (rest.empty()) return 0;
  if (!vxutil_trace_level_parse(rest[0]) && !vxbas35w::starts_with_nocase(rest[0], "off")) {
    return error::not_a_trace_level;
  }
  values[Key::trace] = rest[0];
  return 0;
}

int on_off(vxutil_global_context& /*context*/, std::span<const std::string> rest,
           RequestValues& values) {
  if (rest.empty()) return (flags_of(values) & VXCTL_SET) != 0 ? error::not_on_or_off.number : 0;
  const std::string_view word = rest[0];
  const auto starts = [word](std::string_view prefix) {
    return vxbas35w::starts_with_nocase(word, prefix);
  };
  if (starts("ON") || starts("YES") || starts("TRUE")) {
    values[Key::value] = "1";
  } else if (starts("OFF") || starts("NO") || starts("FALSE")) {
    values[Key::value] = "0";
  } else {
    return error::not_on_or_off;
  }
  return 0;
}

int change_password(vxutil_global_context& context, std::span<const std::string> rest,
                    RequestValues& values) {
  if (!rest.empty()) values[Key::service] = rest[0];
  const auto read = [&](const char* prompt) {
    auto line = vxutil_read_hidden(prompt);
    if (!line) {
      vxutil_err_merge(context, line.failure());
      vxutil_err_rethrow(context);
    }
    return std::move(*line);
  };
  const std::string old_password = read("Old password: ");
  const std::string new_password = read("New password: ");
  if (read("Reenter new password: ") != new_password) return error::passwords_differ;
  if (old_password.empty()) {
    values[Key::password].reset();
  } else {
    values[Key::password] = transform_password(context, old_password);
  }
  values[Key::value] = transform_password(context, new_password);
  return 0;
}

// Displays.

// The services that the listener streams after its reply, or the line that it has none.
void services_or_none(ListenerRecord& record, bool any) {
  if (!any) {
    status_line(record, no_services);
    return;
  }
  status_line(record, services_heading);
  read_descriptions(record, services_level);
}

void status(ListenerRecord& record, const ReplyValues& reply) {
  status_line(record, status_heading);
  status_line(record, status_rule);
  status_line(record, status_alias, {reply.text("ALIAS")});
  status_line(record, status_version, {reply.text("VERSION")});
  status_line(record, status_start_date, {reply.text("START_DATE")});
  if (has_value(reply, "UPTIME")) {
    const auto uptime = static_cast<std::uint32_t>(number_of(reply.text("UPTIME")));
    status_line(
        record, status_uptime,
        {uptime / centiseconds_per_day, uptime % centiseconds_per_day / centiseconds_per_hour,
         uptime % centiseconds_per_hour / centiseconds_per_minute,
         uptime % centiseconds_per_minute / 100});
  }
  status_line(record, status_tracing, {reply.text("TRACING")});
  const struct {
    const char* key;
    int message;
  } optional_lines[] = {{"SECURITY", status_security},
                        {"SNMP", status_snmp},
                        {"PRMFILE", status_parameter_file},
                        {"LOGFILE", status_log_file},
                        {"TRACEFILE", status_trace_file}};
  for (const auto& [key, message] : optional_lines) {
    if (has_value(reply, key)) status_line(record, message, {reply.text(key)});
  }
  services_or_none(record, number_of(reply.text("SIDNUM"), Base::decimal) != 0);
}

void services(ListenerRecord& record, const ReplyValues& reply) {
  services_or_none(record, number_of(reply.text("SERVICES_EXIST")) != 0);
}

void version(ListenerRecord& record, const ReplyValues& /*reply*/) {
  read_descriptions(record, version_level);
}

void parameter(ListenerRecord& record, const ReplyValues& reply) {
  record.output.replace(reply.values.size() > own_value_key
                            ? reply.values[own_value_key].value_or("")
                            : std::string());
}

void all_parameters(ListenerRecord& record, const ReplyValues& reply) {
  vxutil::Binding list("PARMETER_LIST");
  list.append(vxutil::Binding("TMP"));
  for (const char* key : parameter_keys) list.append(vxutil::Binding(key, reply.text(key)));
  record.output.replace(vxutil_nv_to_text(list));
}

void password_was_changed(ListenerRecord& record, const ReplyValues& /*reply*/) {
  print(record, 0, print_flag::plain | print_flag::end_line, password_changed,
        {record.name.empty() ? std::string("LISTENER") : record.name});
}

constexpr const char* status_keys[] = {"SECURITY",  "VERSION", "START_DATE", "SIDNUM", "LOGFILE",
                                       "TRACEFILE", "PRMFILE", "TRACING",    "UPTIME", "SNMP"};
constexpr const char* services_keys[] = {"SERVICES_EXIST"};
constexpr const char* trc_file_keys[] = {"COMMAND", "TRCFILENAME"};
constexpr const char* trc_directory_keys[] = {"COMMAND", "TRCDIRNAME"};
constexpr const char* trc_level_keys[] = {"COMMAND", "TRCLEVEL"};
constexpr const char* log_file_keys[] = {"COMMAND", "LOGFILENAME"};
constexpr const char* log_directory_keys[] = {"COMMAND", "LOGDIRNAME"};
constexpr const char* log_status_keys[] = {"COMMAND", "LOGSTATUS"};
constexpr const char* connect_timeout_keys[] = {"COMMAND", "CONNECTTIMEOUT"};
constexpr const char* startup_waittime_keys[] = {"COMMAND", "STARTUPWAITTIME"};
constexpr const char* snmp_visible_keys[] = {"COMMAND", "SNMPVISIBLE"};

const CommandProtocol protocols[] = {
    {"status", nullptr, status, status_keys},
    {"services", nullptr, services, services_keys},
    {"version", nullptr, version, {}},
    {"reload", nullptr, nullptr, {}},
    {"change_password", change_password, password_was_changed, {}},
    {"trc_file", parameter_value, parameter, trc_file_keys},
    {"trc_directory", parameter_value, parameter, trc_directory_keys},
    {"trc_level", trace_level, parameter, trc_level_keys},
    {"log_file", parameter_value, parameter, log_file_keys},
    {"log_directory", parameter_value, parameter, log_directory_keys},
    {"log_status", on_off, parameter, log_status_keys},
    {"connect_timeout", parameter_value, parameter, connect_timeout_keys},
    {"startup_waittime", parameter_value, parameter, startup_waittime_keys},
    {"snmp_visible", parameter_value, parameter, snmp_visible_keys},
    {"all", nullptr, all_parameters, all_reply_keys},
};

}  // namespace

const std::optional<std::string>& ReplyValues::operator[](std::string_view key) const {
  static const std::optional<std::string> none;
  for (std::size_t index = 0; index < keys.size() && index < values.size(); ++index) {
    if (key == keys[index]) return values[index];
  }
  return none;
}

const CommandProtocol* find_protocol(std::string_view command) {
  const auto found =
      std::find_if(std::begin(protocols), std::end(protocols),
                   [command](const CommandProtocol& p) { return command == p.name; });
  return found != std::end(protocols) ? &*found : nullptr;
}

std::int64_t number_of(std::string_view text, Base base) {
  return vxbas35w::leading_number(text, base).value_or(0);
}

void print(ListenerRecord& record, int level, unsigned flags, int number,
           vxutil::Arguments arguments) {
  vxutil_global_context& context = *record.context;
  const auto pattern =
      vxutil_msg_text(context, {network_facility, number},
                      (flags & print_flag::plain) != 0 ? VXUTIL_MSG_PLAIN : VXUTIL_MSG_NUMBERED);
  std::string text(static_cast<std::size_t>(std::max(level, 0)), ' ');
  if (pattern) {
    text += vxutil::format(*pattern, arguments);
  } else {
    // Without its text a line still shows what it carries.
    if (arguments.size() == 0) text += std::to_string(number);
    bool first = true;
    for (const vxutil::Argument& argument : arguments) {
      if (!std::exchange(first, false)) text += ' ';
      text += argument.is_number ? std::to_string(argument.number) : std::string(argument.text);
    }
  }
  if ((flags & print_flag::end_line) != 0) {
    if (!text.ends_with('\n')) text += '\n';
  } else if ((flags & print_flag::new_line) != 0) {
    text += '\n';
  }
  record.output.append(text);
}

}  // namespace vxctl::listener
