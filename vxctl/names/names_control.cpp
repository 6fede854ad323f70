// The names control: its start, its password and its ten commands.
#include "vxctl/names/names_control.h"

#include <chrono>
#include <map>
#include <mutex>

#include "vxctl/control/name_lookup.h"
#include "vxctl/names/names_mib.h"
#include "vxlink/names/client.h"
#include "vxutil/errors.h"
#include "vxutil/messages.h"
#include "vxutil/name_value.h"
#include "vxutil/parameters.h"
#include "vxutil/password.h"
#include "vxutil/time.h"
#include "vxutil/trace.h"

namespace vxctl {
namespace {

using vxutil::Level;

constexpr std::uint16_t default_connections = 10;
constexpr std::size_t max_server_name = 255;
constexpr int unknown_name = 406;
constexpr int ping_message = 266;

enum class Kind { interval, text, level };

// What each command of a names server asks for.
struct Setting {
  std::uint16_t id;
  const char* name;  ///< the variable, or null
  Kind kind;
};
constexpr Setting settings[] = {
    {24, "1.3.6.1.3.1.1.8.18.0", Kind::level},    {25, "1.3.6.1.3.1.1.8.12.0", Kind::interval},
    {26, "1.3.6.1.3.1.1.8.15.0", Kind::interval}, {27, "1.3.6.1.3.1.1.8.17.0", Kind::interval},
    {29, "1.3.6.1.3.1.1.8.19.0", Kind::text},     {30, "1.3.6.1.3.1.1.8.20.0", Kind::text},
};
constexpr const char* version_names[] = {"1.3.6.1.3.1.1.8.2.0", "1.3.6.1.3.1.1.8.1.0"};
constexpr const char* ping_name = "1.3.6.1.3.1.1.8.3.0";
constexpr const char* status_root = "1.3.6.1.3.1.1.8";

// The names control of each context that runs one. It is kept apart from the names client, which
// the naming framework stops whenever it is torn down.
std::mutex controls_mutex;
std::map<const vxutil_global_context*, vxutil::Owned<nncc_context>>& controls() {
  static std::map<const vxutil_global_context*, vxutil::Owned<nncc_context>> all;
  return all;
}

nncc_context* find_control(const vxutil_global_context& context) {
  const std::lock_guard lock(controls_mutex);
  const auto found = controls().find(&context);
  return found != controls().end() ? found->second.get() : nullptr;
}

nncc_context& control_of(vxutil_global_context& context) {
  nncc_context* names = find_control(context);
  if (names == nullptr) vxutil_err_raise(context, vxctl::error::service_not_controlled);
  return *names;
}

// The names client of the context, started again when the naming framework stopped it.
nnc_client& client_of(vxutil_global_context& context) {
  nnc_client* client = nullptr;
  if (nncpcin_maybe_init(&context, &client, default_connections) != 0 || client == nullptr) {
    vxutil_err_rethrow(context);
  }
  return *client;
}

// The slot of a variable of the table.
const nmp_variable& slot_of(vxutil_global_context& context, const nncc_context& names,
                            const char* name) {
  nmp_variable wanted;
  if (!nmp_text_to_oid(context, name, false, wanted.name))
    vxutil_err_raise(context, nncc::error::no_such_variable);
  nmp_match kind = nmp_nearest;
  const std::uint16_t index = nmpifnd_find_match(context, wanted, names.mib.slots, kind);
  return names.mib.slots[index];
}

// A names server's reply, handed back to the engine, which traces its release, when it goes.
class Reply {
 public:
  explicit Reply(vxutil_global_context& context) : context_(&context) {}
  Reply(Reply&& other) noexcept = default;
  Reply& operator=(Reply&& other) noexcept {
    release();
    context_ = other.context_;
    message_ = std::move(other.message_);
    return *this;
  }
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply() { release(); }

  [[nodiscard]] vxutil::Owned<nmp_message>& owned() { return message_; }
  const nmp_message* operator->() const { return message_.get(); }

 private:
  void release() noexcept {
    if (message_) static_cast<void>(nmpifmsg_free_message(*context_, message_));
  }
  vxutil_global_context* context_;
  vxutil::Owned<nmp_message> message_;
};

using Clock = std::chrono::steady_clock;
using centiseconds = std::chrono::duration<std::int64_t, std::centi>;

// One request on its way to a names server.
struct Exchange {
  vxutil_global_context& context;
  nnc_client& client;
  nngs_address address;
  nngs_stream* stream = nullptr;
  bool retried = false;

  nngs_stream& open() {
    if (stream == nullptr) stream = &nngsget_get_stream(client, address);
    return *stream;
  }
  // After an I/O failure the stream is closed and a new one opened, once in all.
  bool retry() {
    if (retried || !context.errors.top().is(nmp::error::io_failure)) return false;
    retried = true;
    if (stream != nullptr) nngscls_close_stream(client, *stream, nngs_close_other);
    stream = nullptr;
    context.errors.clear();
    return true;
  }
  std::uint32_t timeout() const {
    const std::uint32_t base =
        client.config != nullptr ? client.config->servers[0].timeout_base : 0;
    return std::max<std::uint32_t>(base * 2, 1);
  }

  /// The reply to one variable.
  Reply run(const nmp_variable& variable, std::uint16_t type) {
    nmp_message request;
    request.pdu_type = type;
    request.community = control_of(context).community;
    request.variables.push_back(variable);
    for (;;) {
      if (nmpipmsg_put_message(context, open().codec(), request) != 0) {
        if (retry()) continue;
        vxutil_err_rethrow(context);
      }
      // Replies to other requests are passed over, within the one wait that this one has.
      const auto deadline = Clock::now() + centiseconds(timeout());
      for (;;) {
        const auto left = std::chrono::ceil<centiseconds>(deadline - Clock::now());
        if (left.count() <= 0 ||
            nngs_wait_response(client, *stream, static_cast<std::uint32_t>(left.count())) == 0) {
          vxutil_err_raise(context, nncc::error::request_ended);
        }
        Reply reply(context);
        if (nmpigms_get_message(context, stream->codec(), reply.owned()) == 0) {
          if (reply->request_id != request.request_id) continue;
          return reply;
        }
        if (context.errors.top().is(nmp::error::io_failure)) break;
        if (context.errors.top().is(nmp::error::no_such_name)) {
          context.errors.clear();
          vxutil_err_raise(context, type == nmp_set_request ? nncc::error::no_such_setting
                                                            : nncc::error::no_such_variable);
        }
        vxutil_err_raise(context, nncc::error::reply_not_usable);
      }
      if (!retry()) vxutil_err_rethrow(context);
    }
  }
};

// The address of the names server of that name, with any RPC part taken out.
std::string server_address(vxutil_global_context& context, const std::string& server) {
  // A name longer than any that the naming framework takes is refused like an unknown one.
  if (server.size() > max_server_name) {
    vxutil_err_push(context, nncc::error::unknown_server, {server});
    vxutil_err_raise(context, nncc::error::request_ended);
  }
  NameLookup lookup = look_up_name(context, server);
  if (!lookup.found) {
    if (context.errors.top().is({8, unknown_name})) {
      context.errors.clear();
      vxutil_err_push(context, nncc::error::unknown_server, {server});
    } else {
      vxutil_err_push(context, nncc::error::server_not_resolved, {server});
    }
    vxutil_err_raise(context, nncc::error::request_ended);
  }
  std::string address = std::move(lookup.address);
  if (auto tree = vxutil_nv_parse(address)) {
    if (vxutil::Binding* data = vxutil_nv_find(*tree, "DESCRIPTION/CONNECT_DATA")) {
      if (data->child("RPC") != nullptr) {
        data->erase("RPC");
        address = vxutil_nv_to_text(*tree);
      }
    }
  }
  return address;
}

// Runs `body` with an exchange to the one names server that the arguments name.
template <class Body>
void with_server(Control& control, std::span<const std::string> servers, Body&& body) {
  vxutil_global_context& context = *control.context;
  if (servers.empty()) vxutil_err_raise(context, nncc::error::no_server_named);
  for (const std::string& server : servers) {
    // The resolution may stop the names client, which is therefore taken after it.
    const std::string address = server_address(context, server);
    nnc_client& client = client_of(context);
    Exchange exchange{context, client, {}};
    nngsnad_new_stream_addr(client, address, exchange.address);
    const int failed = vxutil::protect(context, vxctl::error::no_memory, [&] {
      body(exchange);
      return 0;
    });
    nngsfad_free_stream_addr(client, &exchange.address);
    if (failed != 0) vxutil_err_raise(context, nncc::error::request_ended);
  }
}

void status(Control& control, std::span<const std::string> servers) {
  vxutil_global_context& context = *control.context;
  nncc_context& names = control_of(context);
  with_server(control, servers, [&](Exchange& exchange) {
    nmp_variable walk;
    if (!nmp_text_to_oid(context, status_root, false, walk.name)) return;
    const nmp_oid root = nmp_oid_copy(context, walk.name);
    for (;;) {
      Reply reply(context);
      const int failed = vxutil::protect(context, vxctl::error::no_memory, [&] {
        reply = exchange.run(walk, nmp_get_next_request);
        return 0;
      });
      if (failed != 0) {
        if (context.errors.top().is(nncc::error::no_such_variable)) {
          context.errors.clear();
          return;
        }
        vxutil_err_rethrow(context);
      }
      if (reply->variables.empty()) return;
      const nmp_variable& binding = reply->variables.front();
      int last_equal = 0;
      const bool inside = binding.name.count() >= root.count() &&
                          nmp_oid_compare(binding.name, root, &last_equal) > 0 &&
                          last_equal >= static_cast<int>(root.count()) - 1;
      // A names server that does not move on ends the walk too.
      if (!inside || nmp_oid_compare(binding.name, walk.name) <= 0) return;
      nmp_match kind = nmp_nearest;
      const std::uint16_t slot = nmpifnd_find_match(context, binding, names.mib.slots, kind);
      nncc_print_labelled(context, names.units, control.output, &binding, names.mib.slots[slot]);
      walk.name = nmp_oid_copy(context, binding.name);
    }
  });
}

void version(Control& control, std::span<const std::string> servers) {
  vxutil_global_context& context = *control.context;
  nncc_context& names = control_of(context);
  with_server(control, servers, [&](Exchange& exchange) {
    for (const char* name : version_names) {
      const nmp_variable& slot = slot_of(context, names, name);
      nmp_variable asked = slot;
      const auto reply = exchange.run(asked, nmp_get_request);
      nncc_print_labelled(context, names.units, control.output,
                          reply->variables.empty() ? nullptr : &reply->variables.front(), slot);
    }
  });
}

void ping(Control& control, std::span<const std::string> servers) {
  vxutil_global_context& context = *control.context;
  nncc_context& names = control_of(context);
  with_server(control, servers, [&](Exchange& exchange) {
    const nmp_variable& slot = slot_of(context, names, ping_name);
    const std::int64_t before = vxutil_time_current();
    static_cast<void>(exchange.run(slot, nmp_get_request));
    const auto elapsed = static_cast<std::uint32_t>(vxutil_time_current() - before);
    const std::string interval = nncc_format_interval(names.units, elapsed);
    const auto text = vxutil_msg_text(context, {nncc::label_facility, ping_message});
    control.output.replace(text ? vxutil::format(*text, {interval}) : interval);
  });
}

// The words of a value, or the value itself when it has none.
std::vector<std::string_view> words_of(std::string_view value) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; (at = value.find_first_not_of(" \t", at)) != std::string_view::npos;) {
    const std::size_t end = std::min(value.find_first_of(" \t", at), value.size());
    words.push_back(value.substr(at, end - at));
    at = end;
  }
  if (words.empty()) words.push_back(value);
  return words;
}

void setting(Control& control, const Setting& which, std::span<const std::string> arguments,
             std::uint16_t flags) {
  vxutil_global_context& context = *control.context;
  nncc_context& names = control_of(context);
  const nmp_variable& slot = slot_of(context, names, which.name);
  nmp_variable asked = slot;
  const bool set = (flags & VXCTL_SET) != 0;
  std::size_t taken = 0;
  if (set) {
    if (arguments.empty()) vxutil_err_raise(context, nncc::error::set_without_value);
    switch (which.kind) {
      case Kind::interval: {
        // A value of days comes as one text, "3 days": its words are read as arguments of their
        // own, and the servers' names follow them. Words that the interval leaves are ignored.
        std::vector<std::string_view> words = words_of(arguments[0]);
        const std::size_t value_words = words.size();
        words.insert(words.end(), arguments.begin() + 1, arguments.end());
        std::size_t read = 0;
        asked.number =
            static_cast<std::uint32_t>(nncc_parse_interval(context, names.units, words, read));
        taken = 1 + (read > value_words ? read - value_words : 0);
        break;
      }
      case Kind::level: {
        const auto level = vxutil_trace_level_parse(arguments[0]);
        asked.number =
            static_cast<std::uint32_t>(level ? *level : nncc_parse_number(context, arguments[0]));
        taken = 1;
        break;
      }
      case Kind::text:
        asked.octets = arguments[0];
        taken = 1;
        break;
    }
  }
  // A request that is no set reads the setting.
  with_server(control, arguments.subspan(taken), [&](Exchange& exchange) {
    const auto reply = exchange.run(asked, set ? nmp_set_request : nmp_get_request);
    const nmp_variable* binding = reply->variables.empty() ? nullptr : &reply->variables.front();
    nncc_print_value(context, names.units, control.output, binding, slot);
    // A host reads an interval back in the seconds that it sets it in, not from the words.
    if (which.kind == Kind::interval && binding != nullptr) {
      control.number_value = static_cast<std::int32_t>(binding->number / 100);
    }
  });
}

}  // namespace

void nnccspw_set_my_passwd(vxutil_global_context& context, std::string_view password) {
  nncc_context& names = control_of(context);
  const auto transform =
      vxutil_param_get_bool(context.parameters, "vxdircmd.internal_encrypt_password");
  if (!transform || *transform) {
    auto transformed = vxutil_password_encrypt(password);
    if (!transformed) vxutil_err_raise(context, nncc::error::password_not_set);
    names.community = std::move(*transformed);
  } else {
    if (password.size() > vxutil::transformed_password_length) {
      vxutil_err_raise(context, nncc::error::password_not_set);
    }
    names.community = password;
  }
  const vxutil::TraceScope trace(context, "nnccspw_set_my_passwd", vxutil::Marks::none);
  trace(Level::user, "the password sent to names servers has changed\n");
}

void nnccini_init(vxutil_global_context& context) {
  static_cast<void>(client_of(context));
  if (nncc_context* running = find_control(context)) {
    ++running->states;
    return;
  }
  // The labels of every value are its texts: without them the control does not start.
  if (const int registered = vxutil_msg_register(context, nncc::label_facility, "NETWORK", "NNL")) {
    vxutil_err_raise(context, {vxutil::error::facility, registered}, {"nnl"});
  }
  auto names = vxutil::raising_on_no_memory(context, nncc::error::no_memory_for_control,
                                            [] { return vxutil::make_owned<nncc_context>(); });
  names->units = nncc_load_unit_texts(context);
  names->mib = nncc_make_mib(context);
  names->states = 1;
  {
    const std::lock_guard lock(controls_mutex);
    controls()[&context] = std::move(names);
  }
  if (const std::string password = nncp_get_string_param(context, "vxdircmd.server_password");
      !password.empty()) {
    nnccspw_set_my_passwd(context, password);
  }
  const nnc_client* client = nncp_client(&context);
  if (client != nullptr && client->config != nullptr && client->config->server_count == 0) {
    vxutil_err_push(context, nncc::error::no_names_servers);
    vxutil_err_print(context, context.log);
    context.errors.clear();
  }
}

void nnccdei_deinit(vxutil_global_context& context) noexcept {
  vxutil::Owned<nncc_context> ended;
  {
    const std::lock_guard lock(controls_mutex);
    const auto found = controls().find(&context);
    if (found == controls().end() || --found->second->states > 0) return;
    ended = std::move(found->second);
    controls().erase(found);
  }
  nmpidei_deinit(context);
  if (nncp_client(&context) != nullptr) static_cast<void>(nnci_deinit(&context));
}

void nncc_request(Control& control, std::span<const std::string> arguments,
                  std::uint16_t request_flags) {
  vxutil_global_context& context = *control.context;
  const std::uint16_t id = control.state->command_id;
  switch (id) {
    // These take no value: a value given names one more names server to ask, before the state's.
    case 21: version(control, arguments); return;
    case 22: status(control, arguments); return;
    case 23: ping(control, arguments); return;
    case 28:
      if ((request_flags & VXCTL_SET) != 0 && arguments.size() > 1) {
        nnccspw_set_my_passwd(context, arguments[0]);
      }
      control.output.clear();  // a password is never handed out
      return;
    default: break;
  }
  for (const Setting& which : settings) {
    if (which.id == id) {
      setting(control, which, arguments, request_flags);
      return;
    }
  }
  vxutil_err_raise(context, vxctl::error::no_such_command, {id});
}

}  // namespace vxctl
