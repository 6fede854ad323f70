// Placing a call: the call frame with the connect data, and the far end's accept or refusal.
#include <algorithm>
#include <vector>

#include "platform/vxsess/line.h"
#include "vxbas35w/vxbas35w.h"
#include "vxsess/vxsess.h"
#include "vxutil/bytes.h"
#include "vxutil/parameters.h"
#include "vxutil/trace.h"

namespace vxsess {
namespace {

using vxutil::Binding;
using vxutil::Level;

/// The addresses that the text names, in the order in which they are tried.
void collect_addresses(const Binding& node, std::vector<const Binding*>& addresses) {
  if (node.is("ADDRESS")) {
    addresses.push_back(&node);
  } else if (node.is("ADDRESS_LIST") || node.is("DESCRIPTION") || node.is("DESCRIPTION_LIST")) {
    for (const Binding& child : node.children()) collect_addresses(child, addresses);
  }
}

/// No service of this layer encrypts or checksums, so a client that requires one cannot call.
bool security_required(const vxutil_global_context& context) {
  for (const char* key : {"TARVIX.ENCRYPTION_CLIENT", "TARVIX.CRYPTO_CHECKSUM_CLIENT"}) {
    const auto value = vxutil_param_get_value(context.parameters, key, vxutil::whole_value);
    if (value && vxbas35w::equal_nocase(vxbas35w::trim(*value), "REQUIRED")) return true;
  }
  return false;
}

std::string_view text_of(const nri_buffer& buffer) {
  std::string_view text(buffer.text != nullptr ? buffer.text : "", buffer.length);
  while (!text.empty() && (text.back() == '\0' || vxbas35w::is_space(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

void give_reply(std::span<const std::uint8_t> text, nri_buffer* reply) {
  if (reply == nullptr || reply->size == 0 || reply->text == nullptr) return;
  const std::size_t count = std::min<std::size_t>(text.size(), reply->size - 1);
  std::copy_n(text.begin(), count, reply->text);
  reply->text[count] = '\0';
  reply->length = static_cast<std::uint16_t>(count);
}

/// The failure of a channel that could not be opened, as the error record holds it. The transport
/// word holds the local-server adapter's own number where it gave one.
void record_transport(vxsess_error& error, const vxxport::Failure& failure) {
  error.session_error = failure.number;
  error.transport_error = failure.adapter_error != 0 ? failure.adapter_error : failure.number;
  error.transport_secondary = failure.secondary;
  error.system_error = static_cast<std::uint16_t>(failure.system_error);
}

struct Call {
  vxsess_context& session;
  vxsess_connection& connection;
  std::span<const std::uint8_t> connect_data;
  nri_buffer* reply;
  vxsess_connect_info* info;
  vxsess_error& error;
};

/// The answer to a call, whatever arrives before it, tells the session number; 0 for an accept.
int answer(Call& call, Line& line, sys::Deadline deadline, std::uint16_t& agreed) {
  vxutil::Vector<std::uint8_t> payload(2 + (call.reply != nullptr ? call.reply->size : 0));
  Frame frame;
  const LineFailure failure = line.receive(payload, frame, deadline, false);
  if (failure.number == error::timed_out || failure.number == error::interrupted) {
    return record(call.error, failure);
  }
  // A far end that closes or talks nonsense before it answers is no listener of ours.
  if (failure.number != 0) {
    return record(call.error, {error::transport_failed, failure.system_error}, failure.number);
  }
  const auto received = std::span(payload).first(frame.stored);
  if (frame.type == FrameType::refuse) {
    give_reply(received, call.reply);
    return record(call.error, {error::refused, 0});
  }
  if (frame.type == FrameType::accept) {
    agreed = static_cast<std::uint16_t>(received[0] << 8 | received[1]);
  }
  if (agreed < min_buffer_size || agreed > offered_buffer_size) {
    return record(call.error, {error::transport_failed, 0}, error::malformed);
  }
  give_reply(received.subspan(2), call.reply);
  return 0;
}

/// One address: its channel, the call frame and the answer.
int attempt(Call& call, const Binding& address) {
  const vxutil::TraceScope trace(call.session.global, "vxsess_connect", vxutil::Marks::none);
  if (trace.on(Level::notable)) {
    trace(Level::notable, "calling %s\n", vxutil_nv_to_text(address).c_str());
  }
  const auto deadline = sys::Deadline::after(call_timeout(*call.session.global));
  vxxport::OpenOptions options;
  options.context = call.session.global;
  if (call.info != nullptr && call.info->dead_connection_enabled != 0) {
    options.keepalive_minutes = call.info->dead_connection_minutes;
  }
  auto opened = vxxport::open(address, deadline, options);
  if (!opened) {
    record_transport(call.error, opened.failure);
    trace(Level::notable, "not reached: %d, errno %d\n", opened.failure.number,
          opened.failure.system_error);
    return -1;
  }

  auto line =
      vxutil::make_owned<Line>(call.session.global, std::move(opened.channel), offered_buffer_size);
  const std::array<std::uint8_t, 2> offer{offered_buffer_size >> 8, offered_buffer_size & 0xFF};
  if (const auto failure = line->send_frame(FrameType::call, offer, call.connect_data);
      failure.number != 0) {
    if (failure.number == error::interrupted) return record(call.error, failure);
    return record(call.error, {error::transport_failed, failure.system_error}, failure.number);
  }
  std::uint16_t agreed = 0;
  if (answer(call, *line, deadline, agreed) != 0) {
    trace(Level::notable, "no call: %d\n", call.error.session_error);
    return -1;
  }
  trace(Level::notable, "accepted by %s, frames of %u bytes\n", line->peer().c_str(),
        unsigned{agreed});
  line->agree(agreed);
  line->owner = &call.connection;
  call.connection.line.reset(line.release());
  if (call.info != nullptr) call.info->buffer_size = agreed;
  return 0;
}

/// Another address may help unless the far end answered or the caller was interrupted.
bool worth_another(const vxsess_error& error) {
  return error.session_error != error::refused && error.session_error != error::interrupted;
}

}  // namespace
}  // namespace vxsess

int vxsess_connect(vxsess_context& session, vxsess_connection& connection,
                   const nri_buffer& address, const nri_buffer* connect_data, nri_buffer* reply,
                   vxsess_connect_info* info, vxsess_error* error) {
  using namespace vxsess;
  vxsess_error& failure = error != nullptr ? *error : connection.error;
  const std::uint16_t routing_error = failure.routing_error;
  failure = {};
  failure.routing_error = routing_error;
  if (reply != nullptr) reply->length = 0;
  if (connection.line) return record(failure, {error::transport_failed, 0});

  if (security_required(*session.global)) return record(failure, {error::security_required, 0});

  try {
    const std::string_view text = text_of(address);
    const auto tree = vxutil_nv_parse(text);
    std::vector<const vxutil::Binding*> addresses;
    if (tree) collect_addresses(*tree, addresses);
    const std::string_view data = connect_data != nullptr ? text_of(*connect_data) : "";
    if (addresses.empty() || data.size() > max_payload - 2) {
      return record(failure, {error::bad_address, 0});
    }
    Call call{session, connection, vxutil::as_bytes(data), reply, info, failure};
    for (const vxutil::Binding* each : addresses) {
      const std::uint16_t routing = failure.routing_error;
      failure = {};
      failure.routing_error = routing;
      if (attempt(call, *each) == 0) return 0;
      if (!worth_another(failure)) break;
    }
    return -1;
  } catch (const std::bad_alloc&) {
    return record(failure, {error::transport_failed, ENOMEM});
  }
}
