// The control requests of a listener: its status and services, its settings and its password.
#include "peers/listener/control.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "vxbas35w/vxbas35w.h"
#include "vxutil/bytes.h"
#include "vxutil/format.h"
#include "vxutil/name_value.h"
#include "vxutil/password.h"
#include "vxutil/trace.h"

namespace listener {
namespace {

using vxsess::FrameType;
using vxutil::Binding;

enum : int { wrong_password = 1169, bad_value = 1170, unknown_command = 1102 };
enum : unsigned { set_flag = 0x04 };

// A setting: the command that names it, its reply key and the key of get-all.
struct Setting {
  const char* command;
  const char* reply_key;
  const char* all_key;
  enum Kind { text, number, on_off, level } kind;
};

constexpr Setting settings_table[] = {
    {"trc_file", "TRCFILENAME", "TRC_FILE", Setting::text},
    {"trc_directory", "TRCDIRNAME", "TRC_DIRECTORY", Setting::text},
    {"trc_level", "TRCLEVEL", "TRC_LEVEL", Setting::level},
    {"log_file", "LOGFILENAME", "LOG_FILE", Setting::text},
    {"log_directory", "LOGDIRNAME", "LOG_DIRECTORY", Setting::text},
    {"log_status", "LOGSTATUS", "LOG_STATUS", Setting::on_off},
    {"connect_timeout", "CONNECTTIMEOUT", "CONNECT_TIMEOUT", Setting::number},
    {"startup_waittime", "STARTUPWAITTIME", "STARTUP_WAITTIME", Setting::number},
    {"snmp_visible", "SNMPVISIBLE", "SNMP_VISIBLE", Setting::on_off},
};

// What every call of this process shares.
struct State {
  std::mutex mutex;
  std::map<std::string, std::string> values = {
      {"trc_file", "listener.trc"}, {"trc_directory", "."},    {"trc_level", "OFF"},
      {"log_file", "listener.log"}, {"log_directory", "."},    {"log_status", "1"},
      {"connect_timeout", "10"},    {"startup_waittime", "0"}, {"snmp_visible", "0"}};
  std::optional<std::string> password;  ///< transformed
  bool password_read = false;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

State& state() {
  static State shared;
  return shared;
}

Binding reply(int error = 0) {
  Binding description("DESCRIPTION");
  description.append(Binding("TMP"));
  description.append(Binding("VSNNUM", std::to_string(vxutil::product_version)));
  description.append(Binding("ERR", std::to_string(error)));
  description.append(Binding("ALIAS", "LISTENER"));
  return description;
}

bool refuse(PeerLine& line, const Binding& answer) {
  return line.send(FrameType::refuse, vxutil::as_bytes(vxutil_nv_to_text(answer)));
}

bool refuse_with(PeerLine& line, int error, std::string_view argument = {}) {
  Binding answer = reply(error);
  if (!argument.empty()) answer.append(Binding("ERRARGS", argument));
  return refuse(line, answer);
}

// Accepts with the reply, streams the descriptions and hangs up.
void accept_and_stream(PeerLine& line, std::size_t offer, const Binding& answer,
                       std::string_view descriptions) {
  const std::size_t agreed = std::min<std::size_t>(offer, vxsess::offered_buffer_size);
  std::string accept{static_cast<char>(agreed >> 8), static_cast<char>(agreed & 0xFF)};
  accept += vxutil_nv_to_text(answer);
  if (!line.send(FrameType::accept, vxutil::as_bytes(accept))) return;
  static_cast<void>(line.send_data(vxutil::as_bytes(descriptions), agreed));
}

constexpr std::string_view service_descriptions =
    "(SERVICE_DESC=(SID=sales)(NUM=1)(REG=1)(SREG=1)),,"
    "(INSTANCE_DESC=(TYP=DEDICATED SERVER)(EST=3)(REF=0)(INF=LOCAL SERVER)"
    "(ADR=(ADDRESS=(PROTOCOL=ipc)(KEY=sales))))";

std::optional<std::string> valid(const Setting& setting, std::string value) {
  switch (setting.kind) {
    case Setting::text: return value;
    case Setting::number:
      if (!vxbas35w_text_to_long(value) || *vxbas35w_text_to_long(value) < 0) return std::nullopt;
      return value;
    case Setting::on_off:
      if (value != "0" && value != "1") return std::nullopt;
      return value;
    case Setting::level:
      if (vxbas35w::starts_with_nocase(value, "off")) return std::string("OFF");
      if (!vxutil_trace_level_parse(value)) return std::nullopt;
      return value;
  }
  return std::nullopt;
}

void answer_setting(PeerLine& line, const Setting& setting, const Binding& data, unsigned flags) {
  State& shared = state();
  if ((flags & set_flag) != 0) {
    const char* carrier = setting.kind == Setting::level ? "TRACE" : "VALUE";
    auto value = valid(setting, vxutil_nv_get_text(data, std::string("CONNECT_DATA/") + carrier));
    if (!value) {
      refuse_with(line, bad_value,
                  vxutil_nv_get_text(data, std::string("CONNECT_DATA/") + carrier));
      return;
    }
    shared.values[setting.command] = std::move(*value);
  }
  Binding answer = reply();
  answer.append(Binding("COMMAND", setting.command));
  answer.append(Binding(setting.reply_key, shared.values[setting.command]));
  refuse(line, answer);
}

// Status and services: the reply, then the descriptions of the services.
void answer_status(PeerLine& line, std::size_t offer, State& shared, bool status) {
  Binding answer = reply();
  if (status) {
    const auto up = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - shared.started)
                        .count() /
                    10;
    const struct {
      const char* key;
      std::string value;
    } lines[] = {{"VERSION", "Tarvix listener for tests 1.0.0"},
                 {"START_DATE", "today"},
                 {"SIDNUM", "1"},
                 {"LOGFILE", shared.values["log_directory"] + "/" + shared.values["log_file"]},
                 {"TRACEFILE", shared.values["trc_directory"] + "/" + shared.values["trc_file"]},
                 {"TRACING", shared.values["trc_level"]},
                 {"UPTIME", std::to_string(up)},
                 {"SECURITY", shared.password ? "ON" : "OFF"}};
    for (const auto& [key, value] : lines) answer.append(Binding(key, value));
  } else {
    answer.append(Binding("SERVICES_EXIST", "1"));
  }
  accept_and_stream(line, offer, answer, service_descriptions);
}

}  // namespace

bool answer_control(PeerLine& line, std::string_view connect_data, const Options& options) {
  const auto tree = vxutil_nv_parse(connect_data);
  if (!tree) return false;
  const Binding* data = tree->is("CONNECT_DATA") ? &*tree : tree->child("CONNECT_DATA");
  if (data == nullptr || data->child("COMMAND") == nullptr || data->child("VERSION") == nullptr) {
    return false;
  }
  const std::string command = vxbas35w::to_lower(vxutil_nv_get_text(*data, "CONNECT_DATA/COMMAND"));
  const auto flags = static_cast<unsigned>(
      vxbas35w::leading_number(vxutil_nv_get_text(*data, "CONNECT_DATA/ARGUMENTS")).value_or(0));
  const std::size_t offer = vxsess::offered_buffer_size;

  State& shared = state();
  const std::lock_guard lock(shared.mutex);
  if (!shared.password_read) {
    shared.password_read = true;
    if (!options.password.empty()) shared.password = *vxutil_password_encrypt(options.password);
  }
  const Binding* given = data->child("PASSWORD");
  if (shared.password && (given == nullptr || given->text() != *shared.password)) {
    refuse_with(line, wrong_password);
    return true;
  }

  if (command == "version") {
    accept_and_stream(line, offer, reply(),
                      "Tarvix listener for tests: version 1.0.0,,"
                      "TCP/IP adapter: version 1.0.0,,IPC adapter: version 1.0.0");
  } else if (command == "status" || command == "services") {
    answer_status(line, offer, shared, command == "status");
  } else if (command == "reload") {
    refuse(line, reply());
  } else if (command == "change_password") {
    shared.password = vxutil_nv_get_text(*data, "CONNECT_DATA/VALUE");
    if (shared.password->empty()) shared.password.reset();
    refuse(line, reply());
  } else if (command == "all") {
    Binding answer = reply();
    answer.append(Binding("COMMAND", "all"));
    for (const Setting& setting : settings_table) {
      answer.append(Binding(setting.all_key, shared.values[setting.command]));
    }
    refuse(line, answer);
  } else if (const auto* setting = std::ranges::find(settings_table, command, &Setting::command);
             setting != std::end(settings_table)) {
    answer_setting(line, *setting, *data, flags);
  } else {
    refuse_with(line, unknown_command, command);
  }
  return true;
}

}  // namespace listener
