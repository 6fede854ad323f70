// The statistics and settings of a names server, read and set with SNMP version 1.
#include "peers/names_server/snmp_agent.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "vxctl/snmp/snmp.h"
#include "vxutil/context.h"
#include "vxutil/password.h"

namespace names_server {
namespace {

struct Variable {
  nmp_variable value;
  bool settable = false;
};

std::mutex variables_mutex;
bool stuck = false;
bool other_ids = false;
/// How long, and how often, a names server that answers with other ids sends.
constexpr auto other_ids_time = std::chrono::seconds(30);
constexpr auto other_ids_step = std::chrono::milliseconds(500);
const auto started = std::chrono::steady_clock::now();

std::vector<Variable> make_variables(vxutil_global_context& context) {
  const struct {
    const char* name;
    nmp_syntax syntax;
    std::uint32_t number;
    const char* text;
    bool settable;
  } rows[] = {
      {"1.3.6.1.3.1.1.1.1.1.0", nmp_counter, 42, "", false},
      {"1.3.6.1.3.1.1.8.1.0", nmp_octet_string, 0, "Tarvix names server for tests 1.0.0", false},
      {"1.3.6.1.3.1.1.8.2.0", nmp_octet_string, 0, "names protocol 5", false},
      {"1.3.6.1.3.1.1.8.3.0", nmp_time_ticks, 0, "", false},
      {"1.3.6.1.3.1.1.8.4.0", nmp_number, 1, "", false},
      {"1.3.6.1.3.1.1.8.12.0", nmp_time_ticks, 360000, "", true},
      {"1.3.6.1.3.1.1.8.15.0", nmp_time_ticks, 8640000, "", true},
      {"1.3.6.1.3.1.1.8.17.0", nmp_time_ticks, 0, "", true},
      {"1.3.6.1.3.1.1.8.18.0", nmp_number, 0, "", true},
      {"1.3.6.1.3.1.1.8.19.0", nmp_octet_string, 0, "names.trc", true},
      {"1.3.6.1.3.1.1.8.20.0", nmp_octet_string, 0, "names.log", true},
      {"1.3.6.1.3.1.1.9.1.0", nmp_counter, 7, "", false},
  };
  std::vector<Variable> variables;
  for (const auto& row : rows) {
    Variable& variable = variables.emplace_back();
    static_cast<void>(nmp_text_to_oid(context, row.name, false, variable.value.name));
    variable.value.syntax = row.syntax;
    variable.value.number = row.number;
    variable.value.octets = row.text;
    if (row.syntax == nmp_octet_string) variable.value.flags = nmp_flag_text;
    variable.settable = row.settable;
  }
  return variables;
}

std::vector<Variable>& variables(vxutil_global_context& context) {
  static std::vector<Variable> all = make_variables(context);
  return all;
}

// The answer to one binding: its error status, 0 when it was served.
std::uint16_t serve(vxutil_global_context& context, std::uint16_t type, nmp_variable& binding) {
  auto& all = variables(context);
  Variable* found = nullptr;
  if (stuck && type == nmp_get_next_request) found = &all[1];
  for (Variable& variable : all) {
    if (found != nullptr) break;
    const int order = nmp_oid_compare(binding.name, variable.value.name);
    if (type == nmp_get_next_request ? order < 0 : order == 0) {
      found = &variable;
      break;
    }
  }
  if (found == nullptr) return nmp::error::no_such_name;
  if (found->value.syntax == nmp_time_ticks && found->value.name.arcs.back() == 0 &&
      found->value.name.arcs[found->value.name.arcs.size() - 2] == 3) {
    found->value.number =
        static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - started)
                                       .count() /
                                   10);
  }
  if (type == nmp_set_request) {
    if (!found->settable) return nmp::error::read_only;
    if (binding.syntax != found->value.syntax) return nmp::error::bad_value;
    found->value.number = binding.number;
    found->value.octets = binding.octets;
  }
  const std::uint8_t flags = found->value.flags;
  binding = found->value;
  binding.flags = flags;
  return 0;
}

// The reply again and again, each time with the id of another request, and never as it is.
void send_other_ids(vxutil_global_context& context, nngt_stream& line, nmp_message& reply) {
  ++reply.request_id;
  const auto end = std::chrono::steady_clock::now() + other_ids_time;
  while (std::chrono::steady_clock::now() < end) {
    if (nmpipmsg_put_message(context, line.codec(), reply) != 0) return;
    std::this_thread::sleep_for(other_ids_step);
  }
}

}  // namespace

void stop_moving_on() { stuck = true; }

void answer_with_other_ids() { other_ids = true; }

bool answer_snmp(vxutil_global_context& context, nngt_stream& line, const std::string& password) {
  npl_element next{.flags = npl_has_class | npl_has_tag};
  if (npl_peek_element(&line.codec(), &next) != 0) return false;
  if (next.element_class != npl_universal || next.tag != npl_sequence) return false;

  vxutil::Owned<nmp_message> request;
  const int read = nmpigms_get_message(context, line.codec(), request);
  context.errors.clear();
  if (read != 0 || request == nullptr) return true;
  nmp_message reply;
  reply.pdu_type = nmp_get_response;
  reply.request_id = request->request_id;
  reply.community = request->community;
  {
    const std::lock_guard lock(variables_mutex);
    if (!password.empty() && request->community != *vxutil_password_encrypt(password)) {
      reply.error_status = nmp::error::general_failure;
    } else {
      std::uint16_t index = 0;
      for (nmp_variable& binding : request->variables) {
        ++index;
        if (const std::uint16_t status = serve(context, request->pdu_type, binding)) {
          reply.error_status = status;
          reply.error_index = index;
          break;
        }
      }
    }
  }
  reply.variables = std::move(request->variables);
  if (other_ids) {
    send_other_ids(context, line, reply);
  } else {
    static_cast<void>(nmpipmsg_put_message(context, line.codec(), reply));
  }
  context.errors.clear();
  return true;
}

}  // namespace names_server
