#include <array>
#include <chrono>

#include "vxbas35w/vxbas35w.h"
#include "vxlink/routing/route_call.h"
#include "vxutil/bytes.h"
#include "vxutil/trace.h"

using routing::Binding;
using vxutil::Level;
namespace err = routing::err;

// A request goes to the navigator as a message number, the size of the reply that the requester
// can take, and the request text; the answer comes back as a response number and the reply text.
// Both numbers of two bytes are sent least significant first.

namespace {

/// What the requester can take of a reply, and announces.
constexpr std::uint16_t reply_size = 2048;
/// The response number of a navigator whose answer would not fit.
constexpr std::uint8_t answer_too_big = 11;
/// The longest address text of a navigator that is called.
constexpr std::size_t navigator_address_size = 512;
/// The longest connection-manager name that a request can carry.
constexpr std::size_t max_manager_name = 239;

constexpr int attempts = 2;

bool send_all(vxsess_connection& connection, std::string_view bytes) {
  return vxsess_send_raw(connection, bytes.data(), bytes.size()) == static_cast<long>(bytes.size());
}

std::array<char, 2> little_endian(std::uint16_t value) {
  return {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
}

/// Sends one request frame and pushes it out.
int nrgusr(vxutil_global_context& context, vxsess_connection& connection, unsigned type,
           std::string_view argument, std::uint16_t receive_size) {
  const vxutil::TraceScope trace(context, "nrgusr");
  const char number = static_cast<char>(type & 0xff);
  const auto size = little_endian(receive_size);
  const auto length = little_endian(static_cast<std::uint16_t>(argument.size()));
  if (!send_all(connection, {&number, 1})) {
    trace(Level::dump, "Failed to send message number\n");
    return -1;
  }
  if (!send_all(connection, {size.data(), size.size()})) {
    trace(Level::dump, "Failed to send receive buffer size\n");
    return -1;
  }
  if (!send_all(connection, {length.data(), length.size()})) {
    trace(Level::dump, "Failed to send argument buffer size\n");
    return -1;
  }
  if (!argument.empty()) {
    trace(Level::dump, "Sending argument buffer\n");
    if (!send_all(connection, argument)) {
      trace(Level::dump, "Failed to send argument to buffer\n");
      return -1;
    }
  }
  std::uint16_t nothing = 0;
  std::uint8_t packet = 0;
  (void)vxsess_data_op(connection, vxsess::DataOp::send, nullptr, &nothing, &packet,
                       vxsess::data_flag::push);
  return 0;
}

using Deadline = std::chrono::steady_clock::time_point;

/// Receives exactly `count` bytes into `buffer`, which may be null to drop them, by `deadline`.
bool receive_all(const vxutil::TraceScope& trace, vxsess_connection& connection, char* buffer,
                 std::size_t count, Deadline deadline) {
  std::array<char, 256> dropped{};
  while (count > 0) {
    char* into = buffer != nullptr ? buffer : dropped.data();
    const std::size_t wanted = buffer != nullptr ? count : std::min(count, dropped.size());
    const auto received = vxsess_receive_raw(connection, into, wanted, deadline);
    if (received == 0 && connection.error.session_error == 0) {
      connection.error.session_error = vxsess::error::end_of_file;
    }
    if (received <= 0) {
      trace(Level::dump, "Failed to receive data: res->nsresn = %u\n",
            connection.error.session_error);
      return false;
    }
    count -= static_cast<std::size_t>(received);
    if (buffer != nullptr) buffer += received;
  }
  return true;
}

/// Receives one response frame into `reply`. The whole response, however it is cut, shares one
/// TARVIX.CALL_TIMEOUT, so that a navigator cannot hold the requester by trickling it.
int nrgupr(vxutil_global_context& context, vxsess_connection& connection, std::string& reply) {
  const vxutil::TraceScope trace(context, "nrgupr");
  const Deadline deadline = std::chrono::steady_clock::now() + vxsess_call_timeout(context);
  std::array<char, 3> head{};
  if (!receive_all(trace, connection, head.data(), 1, deadline)) {
    trace(Level::dump, "Failed to receive response number\n");
    return -1;
  }
  if (!receive_all(trace, connection, head.data() + 1, 2, deadline)) {
    trace(Level::dump, "Failed to receive response data length\n");
    return -1;
  }
  vxutil::ByteCursor cursor(vxutil::as_bytes({head.data(), head.size()}));
  const auto number = cursor.byte();
  const auto length = cursor.little_endian<std::uint16_t>();
  if (number == answer_too_big) {
    trace(Level::dump, "Not enough buffer space available\n");
    return -1;
  }
  // An answer longer than was asked for is read to its end, so that the next one starts clean,
  // and then refused.
  reply.assign(std::min<std::size_t>(*length, reply_size), '\0');
  if (!receive_all(trace, connection, reply.data(), reply.size(), deadline)) return -1;
  if (*length > reply_size) {
    if (!receive_all(trace, connection, nullptr, *length - reply_size, deadline)) return -1;
    trace(Level::dump, "Not enough buffer space available\n");
    return -1;
  }
  return 0;
}

/// Opens a connection to the first navigator of the list that answers. 0, -1 when none did.
int nrigcn(vxutil_global_context& context, vxsess_context* session, nri_global& global) {
  const vxutil::TraceScope trace(context, "nrigcn");
  int position = 0;
  for (const Binding& navigator : global.navigators->children()) {
    ++position;
    std::string text = vxutil_nv_to_text(navigator);
    if (text.size() >= navigator_address_size) continue;
    nri_buffer address{static_cast<std::uint16_t>(text.size() + 1),
                       static_cast<std::uint16_t>(text.size() + 1), text.data()};
    vxsess_connect_info info{};
    global.navigator = vxsess_connection();
    global.navigator.role = vxsess::Role::control;
    global.navigator_error = vxsess_error();
    trace(Level::notable, "Contacting Navigator at %s\n", text.c_str());
    if (vxsess_connect(*session, global.navigator, address, nullptr, nullptr, &info,
                       &global.navigator_error) == 0) {
      global.navigator_connected = true;
      global.navigator_index = static_cast<std::int16_t>(position);
      trace(Level::notable, "Contacted Navigator successfully\n");
      return 0;
    }
  }
  return -1;
}

/// One exchange with a navigator, with a second attempt over a new connection when the first one
/// broke.
int nrignr(vxutil_global_context& context, vxsess_context* session, unsigned type,
           std::string_view text, std::optional<Binding>& reply, vxsess_error* failure) {
  const vxutil::TraceScope trace(context, "nrignr");
  nri_global* global = context.routing.get();
  if (global == nullptr || !global->navigators) return err::no_navigators;
  if (failure != nullptr) *failure = vxsess_error();

  std::string received;
  bool complete = false;
  for (int attempt = 0; attempt < attempts && !complete; ++attempt) {
    if (!global->navigator_connected) {
      if (nrigcn(context, session, *global) != 0) {
        if (failure != nullptr) *failure = global->navigator_error;
        trace(Level::notable, "Failed to contact any Navigator.\n");
        return err::navigator_unreachable;
      }
    }
    complete = nrgusr(context, global->navigator, type, text, reply_size) == 0 &&
               nrgupr(context, global->navigator, received) == 0;
    if (complete) break;
    if (global->navigator.error.session_error == 0) {
      trace(Level::notable, "Failed to contact any Navigator.\n");
      return err::navigator_unreachable;
    }
    if (failure != nullptr) *failure = global->navigator.error;
    (void)vxsess_disconnect(global->navigator, vxsess::disconnect_flag::force);
    global->navigator_connected = false;
  }
  auto parsed =
      complete ? vxutil_nv_parse(received) : vxutil::Result<Binding>(vxutil_error_record());
  if (!parsed) {
    trace(Level::notable, "Could not create route data name value binding\n");
    return err::name_value;
  }
  reply = std::move(*parsed);
  return 0;
}

}  // namespace

int routing::nrigrt(vxutil_global_context& context, vxsess_context* session, vxsess_error* failure,
                    unsigned type, const RequestParts& parts, std::optional<Binding>& answer) {
  const vxutil::TraceScope trace(context, "nrigrt");
  answer.reset();
  const unsigned number = type & 0xff;
  std::string text = "(REQ=(TYPE=" + std::to_string(number) + ")";
  for (const std::size_t part : {0, 1, 3, 2, 4}) {
    if (parts[part] != nullptr) text += vxutil_nv_to_text(*parts[part]);
  }
  text += ')';
  if (text.size() + 1 > reply_size) return err::name_value;

  std::optional<Binding> reply;
  if (const int exchanged = nrignr(context, session, number, text, reply, failure);
      exchanged != 0) {
    trace(Level::notable, "Unable to get reply from navigator\n");
    return exchanged;
  }
  const Binding* found = vxutil_nv_find(*reply, "DESCRIPTION/REPLY");
  const Binding* refused = found != nullptr ? found->child("ERR") : nullptr;
  const Binding* message = found != nullptr ? found->child("M") : nullptr;
  if (found == nullptr ||
      (refused != nullptr && (refused->is_list() || !refused->value().empty())) ||
      message == nullptr || !message->is_list()) {
    trace(Level::notable, "Poorly formed navigator response string\n");
    return err::name_value;
  }
  answer = message->children().front();
  return 0;
}

int nrguga(vxutil_global_context& context, vxsess_context* session, std::string_view name,
           std::optional<Binding>& address) {
  const vxutil::TraceScope trace(context, "nrguga");
  address.reset();
  if (name.empty()) return -1;
  if (name.starts_with('(')) {
    auto parsed = vxutil_nv_parse(name);
    if (!parsed) return -1;
    address = std::move(*parsed);
    return 0;
  }
  if (name.size() > max_manager_name) return -1;
  const Binding manager("VXRELAYD_NAME", name);
  return routing::nrigrt(context, session, nullptr, routing::request::manager_address,
                         {nullptr, nullptr, &manager, nullptr, nullptr}, address) == 0
             ? 0
             : -1;
}
