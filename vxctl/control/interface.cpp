// The seven exports: a state's set-up and release, its requests, and the lists of its commands.
#include <algorithm>
#include <cstring>

#include "vxbas35w/vxbas35w.h"
#include "vxctl/control/control.h"
#include "vxctl/interchange/interchange_control.h"
#include "vxctl/listener/listener_protocol.h"
#include "vxctl/names/names_control.h"
#include "vxlink/naming.h"
#include "vxlink/routing/routing_record.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"
#include "vxutil/messages.h"
#include "vxutil/name_value.h"
#include "vxutil/password.h"
#include "vxutil/stream.h"

namespace vxctl {
namespace {

constexpr std::size_t max_help = 256;
constexpr std::uint16_t list_arguments = 3;
using listener::parameter_keys;
constexpr std::size_t get_all_records = parameter_keys.size();

Control& control_of(vxctl_state& state) { return *state.control; }

template <class Body>
decltype(auto) or_no_memory(vxutil_global_context& context, Body&& body) {
  return vxutil::raising_on_no_memory(context, error::no_memory, std::forward<Body>(body));
}

void build_lists(Control& control) {
  vxutil_global_context& context = *control.context;
  const IdRange range = id_range(control.state->service_type);
  for (std::uint16_t id = range.first; id != 0 && id <= range.last; ++id) {
    const auto row =
        std::find_if(command_table().begin(), command_table().end(),
                     [id](const CommandRow& candidate) { return candidate.command_id == id; });
    if (row == command_table().end()) continue;
    auto& list = (row->flags & row_command) != 0 ? control.commands : control.parameters;
    if (list.size() == VXCTL_MAX_LIST) break;
    const auto text = vxutil_msg_text(context, {facility, id});
    or_no_memory(context, [&] {
      const std::string& help =
          control.help_texts.emplace_back(text ? text->substr(0, max_help) : std::string());
      list.push_back({row->keyword, list_arguments, help.c_str(),
                      static_cast<std::uint16_t>(help.size()), id,
                      (row->flags & row_command) != 0 ? std::uint16_t{0} : row->value_type,
                      control.state->service_type});
    });
  }
}

// Gives a request its own password for as long as it runs.
class RequestPassword {
 public:
  RequestPassword(Control& control, const char* password, std::uint16_t length)
      : control_(control) {
    if (password == nullptr && length == 0) return;
    kept_ = std::move(control.password);
    replaced_ = true;
    control.password = transform_password(
        *control.context,
        std::string_view(password != nullptr ? password : "", password != nullptr ? length : 0));
  }
  RequestPassword(const RequestPassword&) = delete;
  RequestPassword& operator=(const RequestPassword&) = delete;
  ~RequestPassword() {
    if (replaced_) control_.password = std::move(kept_);
  }

 private:
  Control& control_;
  std::optional<std::string> kept_;
  bool replaced_ = false;
};

struct Handed {
  const char* text = nullptr;
  std::uint16_t length = 0;
};

Handed hand(const Output& output) {
  return {output.text().c_str(), static_cast<std::uint16_t>(output.length())};
}

// Runs a handler in a protected region: 0, or 1 with the status at -1.
int run_handler(Control& control, const CommandRow& row, std::span<const std::string> arguments) {
  vxctl_state& state = *control.state;
  if (state.status == 1) state.request_flags = VXCTL_MODE_1;
  const int result = vxutil::protect(*control.context, error::no_memory, [&] {
    row.handler(control, arguments, state.request_flags);
    return 0;
  });
  if (result == 0) return 0;
  state.status = -1;
  return 1;
}

int send_request(Control& control, const char* password, std::uint16_t password_length,
                 std::uint16_t command_id, const char* value, Handed& handed) {
  vxctl_state& state = *control.state;
  vxutil_global_context& context = *control.context;
  state.command_id = command_id;
  control.handed_out.clear();
  control.number_value.reset();
  const RequestPassword request_password(control, password, password_length);
  const CommandRow* row = find_row(state.service_type, command_id);
  if (row == nullptr) vxutil_err_raise(context, error::no_such_command, {command_id});

  std::vector<std::string> arguments;
  switch (state.service_type) {
    case VXCTL_LISTENER: {
      ListenerRecord& record = control.listener;
      record.password = control.password ? &*control.password : nullptr;
      or_no_memory(context, [&] {
        arguments.emplace_back(row->keyword);
        if (value != nullptr) arguments.emplace_back(value);
      });
      record.output.clear();
      const int result = run_handler(control, *row, arguments);
      handed = hand(record.output);
      return result;
    }
    case VXCTL_NAMES_SERVER: {
      or_no_memory(context, [&] {
        arguments.emplace_back(value != nullptr ? value : control.name);
        if (value != nullptr) arguments.emplace_back(control.name);
      });
      control.output.clear();
      const int result = run_handler(control, *row, arguments);
      if (result != 0) control.output.clear();
      handed = hand(control.output);
      return result;
    }
    case VXCTL_INTERCHANGE: {
      control.output.clear();
      const std::uint16_t result = nrgcm(control, row->keyword);
      if (result != 0 || control.output.length() == 0) {
        vxutil_err_push(context, {network_facility, result != 0 ? result : 38});
        state.interchange_failed = 1;
        state.interchange_result = result;
        state.status = -1;
        return 1;
      }
      state.interchange_failed = 0;
      handed = hand(control.output);
      return 0;
    }
    default: return 0;
  }
}

void write_handed(const Handed& handed, const char** output, std::uint16_t* output_length) {
  if (output != nullptr) *output = handed.text;
  if (output_length != nullptr) *output_length = handed.length;
}

// A value read from the start of a reply, by its type, into a record.
void read_value(Control& control, std::uint16_t value_type, std::string_view text,
                vxctl_parm_record& record) {
  record.value_type = value_type;
  record.value_length = 0;
  switch (value_type) {
    case VXCTL_BYTE:
      record.value.number = 0;
      record.value.byte = static_cast<std::uint8_t>(vxbas35w::leading_number(text).value_or(0));
      break;
    case VXCTL_NUMBER:
      record.value.number = control.number_value.value_or(
          static_cast<std::int32_t>(vxbas35w::leading_number(text).value_or(0)));
      break;
    case VXCTL_TEXT: {
      const std::string& kept = or_no_memory(*control.context, [&]() -> const std::string& {
        return control.handed_out.emplace_back(text);
      });
      record.value.text = kept.c_str();
      record.value_length = static_cast<std::uint16_t>(kept.size());
      break;
    }
    default: break;
  }
}

const vxctl_list_entry* find_parameter(const Control& control, std::uint16_t id) {
  const auto entry = std::find_if(control.parameters.begin(), control.parameters.end(),
                                  [id](const vxctl_list_entry& e) { return e.command_id == id; });
  return entry != control.parameters.end() ? &*entry : nullptr;
}

void describe(const vxctl_list_entry* entry, vxctl_parm_record& record) {
  if (entry == nullptr) return;
  record.command_id = entry->command_id;
  record.help = entry->help;
  record.help_length = entry->help_length;
  record.value_type = entry->value_type;
}

// The messages of the network layer, which the displays and results use. Without them a
// service is still controlled, with numbers for texts.
void register_network_messages(vxutil_global_context& context) {
  if (const int registered = vxutil_msg_register(context, network_facility, "NETWORK", "KTP")) {
    vxutil_stream_printf(context.log, "Failed to register KTP emfi with VXUTIL error %d\n",
                         registered);
  }
}

int get_all_listener(Control& control, const char* password, std::uint16_t length,
                     vxctl_parm_record** records, std::uint16_t* count, Handed& handed) {
  vxutil_global_context& context = *control.context;
  if (send_request(control, password, length, 15, nullptr, handed) != 0 ||
      control.state->status == -1) {
    return 1;
  }
  const auto reply = vxutil_nv_parse(control.listener.output.text());
  if (!reply) {
    vxutil_err_merge(context, reply.failure());
    control.listener.output.replace(vxutil_err_format(context));
    handed = hand(control.listener.output);
    return 1;
  }
  auto* block =
      static_cast<vxctl_parm_record*>(vxutil_calloc(get_all_records, sizeof(vxctl_parm_record)));
  if (block == nullptr) {
    vxutil_err_push(context, error::no_memory);
    control.listener.output.replace(vxutil_err_format(context));
    handed = hand(control.listener.output);
    return 1;
  }
  for (std::size_t index = 0; index < get_all_records; ++index) {
    const std::string_view key = parameter_keys[index];
    const auto entry = std::find_if(
        control.parameters.begin(), control.parameters.end(),
        [key](const vxctl_list_entry& e) { return vxbas35w::equal_nocase(e.keyword, key); });
    if (entry == control.parameters.end()) continue;
    describe(&*entry, block[index]);
    const std::string value =
        vxutil_nv_get_text(*reply, std::string("PARMETER_LIST/") + key.data());
    read_value(control, entry->value_type, value, block[index]);
  }
  *records = block;
  *count = get_all_records;
  return 0;
}

int get_all_names(Control& control, const char* password, std::uint16_t length,
                  vxctl_parm_record** records, std::uint16_t* count, Handed& handed) {
  auto* block =
      static_cast<vxctl_parm_record*>(vxutil_calloc(get_all_records, sizeof(vxctl_parm_record)));
  if (block == nullptr) {
    handed = hand(control.output);
    return 1;
  }
  std::uint16_t filled = 0;
  for (const vxctl_list_entry& entry : std::vector(control.parameters)) {
    if (filled == get_all_records) break;
    control.state->request_flags = VXCTL_GET;
    // Each value is kept apart: the next request replaces the output.
    std::deque<std::string> kept = std::move(control.handed_out);
    const int result = send_request(control, password, length, entry.command_id, nullptr, handed);
    std::move(control.handed_out.begin(), control.handed_out.end(), std::back_inserter(kept));
    control.handed_out = std::move(kept);
    if (result != 0) {
      vxutil_free(block);
      return 1;
    }
    describe(&entry, block[filled]);
    read_value(control, entry.value_type, control.output.text(), block[filled]);
    ++filled;
  }
  *records = block;
  *count = filled;
  return 0;
}

}  // namespace

std::string transform_password(vxutil_global_context& context, std::string_view password) {
  auto transformed = vxutil_password_encrypt(password);
  if (!transformed) vxutil_err_raise(context, error::password_not_transformed);
  return std::move(*transformed);
}

}  // namespace vxctl

using namespace vxctl;

extern "C" int _VXCTLINI_INIT(vxutil_global_context* context, uint16_t service_type,
                              vxctl_state* state, const char* name, const char* password,
                              const char* extra, const char** output) {
  if (context == nullptr || state == nullptr) return 1;
  state->context = context;
  state->control = or_no_memory(*context, [&] { return vxutil::make_owned<Control>(); }).release();
  Control& control = control_of(*state);
  control.state = state;
  control.context = context;
  or_no_memory(*context, [&] {
    control.name = name != nullptr ? name : "";
    if (extra != nullptr) control.extra = extra;
  });
  if (password != nullptr) control.password = transform_password(*context, password);

  if (const int registered = vxutil_msg_register(*context, facility, "network", "vxctl")) {
    vxutil_stream_printf(context->log, "Failed to register VXOBJ emfi with VXUTIL error %d\n",
                         registered);
    return registered;
  }
  state->service_type = service_type;
  if (service_type == VXCTL_LISTENER) {
    ListenerRecord& record = control.listener;
    record.context = context;
    record.session = vxsess::open_session(*context);
    if (record.session == nullptr) vxutil_err_raise(*context, error::no_memory);
    register_network_messages(*context);
    record.name = control.name;
    record.flags = ListenerRecord::serves_interface;
  } else if (service_type == VXCTL_NAMES_SERVER) {
    nnccini_init(*context);
    control.names_started = true;
    if (password != nullptr) nnccspw_set_my_passwd(*context, password);
  } else if (service_type == VXCTL_INTERCHANGE) {
    control.interchange_session = vxsess::open_session(*context);
    if (control.interchange_session == nullptr) vxutil_err_raise(*context, error::no_memory);
    static_cast<void>(nrigbi(context));
    register_network_messages(*context);
    static_cast<void>(nrg_trace_setup(*context));
  }
  build_lists(control);

  Handed handed;
  const int result =
      send_request(control, nullptr, 0, id_range(service_type).first, nullptr, handed);
  if (output != nullptr) *output = handed.text != nullptr ? handed.text : "";
  return result;
}

extern "C" int _VXCTLDEI_DEINIT(vxctl_state* state) {
  if (state == nullptr || state->control == nullptr) return 0;
  vxutil::Owned<Control> control = vxutil::reclaim(state->control);
  state->control = nullptr;
  // Routing data that the calls of a listener or an interchange loaded goes with their state.
  if ((state->service_type == VXCTL_INTERCHANGE && control->interchange_session != nullptr) ||
      (state->service_type == VXCTL_LISTENER && control->listener.context != nullptr)) {
    nrigbd(control->context);
  }
  if (control->names_started) nnccdei_deinit(*control->context);
  return 0;
}

extern "C" int _VXCTLSRE_SEND_REQUEST(vxctl_state* state, const char* password,
                                      uint16_t password_length, uint16_t command_id,
                                      const char* value, const char** output,
                                      uint16_t* output_length) {
  Handed handed;
  const int result =
      send_request(control_of(*state), password, password_length, command_id, value, handed);
  if (handed.text != nullptr) write_handed(handed, output, output_length);
  return result;
}

extern "C" int _VXCTLSPV_SET_PARM_VALUE(vxctl_state* state, const char* password,
                                        uint16_t password_length, vxctl_parm_record* record,
                                        const char** output, uint16_t* output_length) {
  Control& control = control_of(*state);
  std::string value;
  const char* sent = nullptr;
  if (state->service_type == VXCTL_LISTENER || state->service_type == VXCTL_NAMES_SERVER) {
    state->request_flags = VXCTL_SET | (record->persist != 0 ? VXCTL_KEEP : 0);
    // The record's value type says which member of its value the host filled; a record that
    // names none is read as its parameter's type.
    const CommandRow* row = find_row(state->service_type, record->command_id);
    std::uint16_t type = record->value_type;
    if (type != VXCTL_BYTE && type != VXCTL_NUMBER && type != VXCTL_TEXT && row != nullptr) {
      type = row->value_type;
    }
    or_no_memory(*control.context, [&] {
      if (type == VXCTL_TEXT) {
        // The host's text ends at its length, whatever follows.
        value.assign(
            record->value.text != nullptr ? record->value.text : "",
            record->value.text != nullptr ? strnlen(record->value.text, record->value_length) : 0);
      } else if (type == VXCTL_NUMBER) {
        value = std::to_string(record->value.number);
      } else {
        value = std::to_string(unsigned{record->value.byte});
      }
    });
    sent = value.c_str();
  }
  Handed handed;
  const int result =
      send_request(control, password, password_length, record->command_id, sent, handed);
  if (handed.text != nullptr) write_handed(handed, output, output_length);
  return result;
}

extern "C" int _VXCTLGPV_GET_PARM_VALUE(vxctl_state* state, const char* password,
                                        uint16_t password_length, vxctl_parm_record* record,
                                        const char** output, uint16_t* output_length) {
  Control& control = control_of(*state);
  state->request_flags = VXCTL_GET;
  Handed handed;
  static_cast<void>(
      send_request(control, password, password_length, record->command_id, nullptr, handed));
  if (handed.text != nullptr) write_handed(handed, output, output_length);
  if (state->status == -1) return 1;
  describe(find_parameter(control, record->command_id), *record);
  const CommandRow* row = find_row(state->service_type, record->command_id);
  if (row != nullptr && handed.text != nullptr) {
    read_value(control, row->value_type, std::string_view(handed.text, handed.length), *record);
  }
  return 0;
}

extern "C" int _VXCTLGAP_GET_ALL_PARMS(vxctl_state* state, const char* password,
                                       uint16_t password_length, vxctl_parm_record** records,
                                       uint16_t* count, const char** output,
                                       uint16_t* output_length) {
  Control& control = control_of(*state);
  state->request_flags = VXCTL_GET;
  Handed handed;
  int result = 0;
  switch (state->service_type) {
    case VXCTL_LISTENER:
      result = get_all_listener(control, password, password_length, records, count, handed);
      break;
    case VXCTL_NAMES_SERVER:
      result = get_all_names(control, password, password_length, records, count, handed);
      break;
    default: return 0;
  }
  if (handed.text != nullptr) write_handed(handed, output, output_length);
  return result;
}

extern "C" int _VXCTLLCM_LIST_COMMANDS(vxctl_state* state, const vxctl_list_entry** list,
                                       uint16_t* count) {
  const Control& control = control_of(*state);
  *list = control.commands.data();
  *count = static_cast<std::uint16_t>(control.commands.size());
  return 0;
}
