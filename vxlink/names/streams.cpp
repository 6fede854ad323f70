// The stream cache of a names client, and the codec functions that carry each stream's octets.

#include "vxlink/names/streams.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "vxlink/names/client.h"
#include "vxlink/names/names_errors.h"
#include "vxlink/routing.h"
#include "vxutil/messages.h"
#include "vxutil/name_value.h"
#include "vxutil/trace.h"

namespace {

using vxutil::ErrorCode;
using vxutil::Level;
using vxutil::TraceScope;

constexpr ErrorCode open_failed{nnc::facility, 3};
constexpr ErrorCode read_cut_short{nnc::facility, 6};
constexpr ErrorCode no_session_messages{nnc::facility, 5};
constexpr ErrorCode no_memory_for_cache{nnc::facility, 1101};
constexpr ErrorCode no_memory_for_slots{nnc::facility, 1102};
constexpr ErrorCode no_slots{nnc::facility, 1104};
constexpr ErrorCode no_memory_for_address = no_slots;  // one number for both
constexpr ErrorCode bad_receive_address{nnc::facility, 1106};
constexpr ErrorCode bad_send_address{nnc::facility, 1107};
constexpr ErrorCode bad_flush_address{nnc::facility, 1108};
constexpr ErrorCode bad_open_address{nnc::facility, 1109};
constexpr ErrorCode answer_too_late{vxsess::error::facility, vxsess::error::timed_out};

/// The room of the reply in which a names server names its protocol version.
constexpr std::uint16_t reply_room = 10;
/// What a stream's connect asks of the session layer for a line that stays open.
constexpr std::uint16_t kept_open = 15;
/// The session number of a receive that would have to wait; it is tried again.
constexpr std::uint16_t would_block = 12536;

vxutil_global_context& context_of(const nnc_client& client) { return *client.context; }

/// Moves a session failure onto the error stack and gives its number.
int nngs_stream_error(nnc_client& client, const vxsess_error& failure, bool rethrow) {
  vxutil_global_context& context = context_of(client);
  vxutil_error_record record;
  vxsess_error_to_record(failure, record);
  vxutil_err_merge(context, record);
  int number = failure.session_error;
  if (failure.routing_error != 0) {
    number = vxutil_err_push(context, {vxsess::error::facility, failure.routing_error});
  }
  if (rethrow) vxutil_err_rethrow(context);
  return number;
}

bool same_address(const nngs_address& asked, const nngs_address& stream) {
  return asked.text == stream.text;  // the same octets: case matters
}

void clear_slot(nngs_stream& slot) {
  slot.flags = 0;
  slot.version = 0;
  slot.uid = 0;
  slot.owner = nullptr;
  slot.where = {};
  slot.codec_context.reset();
  slot.connection.error = {};
  slot.connection.line_state = 0;
  slot.answer_time = nullptr;
}

/// The stream behind a codec function; its address must be a text.
nngs_stream& stream_of(void* user, ErrorCode wrong_kind) {
  nngs_stream& stream = *static_cast<nngs_stream*>(user);
  if (stream.where.kind != nngs_address_text) {
    vxutil_err_raise(context_of(*stream.owner), wrong_kind, {stream.where.kind});
  }
  return stream;
}

int nngsrd_read_stream(void* user, std::uint8_t* buffer, std::uint16_t count) {
  nngs_stream& stream = stream_of(user, bad_receive_address);
  nnc_client& client = *stream.owner;
  const TraceScope trace(client.context, "nngsrd_read_stream", vxutil::Marks::none);
  trace(Level::dump, "want %u octets...\n", unsigned{count});
  if (count == 0) {
    // A receive of nothing would wait for a frame that nobody asked for.
    trace(Level::dump, "done\n");
    return 0;
  }
  std::uint16_t remaining = count;
  do {
    // However the octets of an answer are cut, none is waited for past the answer's deadline.
    if (stream.answer_time != nullptr &&
        nngs_wait_until(client, stream, stream.answer_time->deadline) == 0) {
      trace(Level::dump, "the answer's time ran out\n");
      stream.answer_time->ran_out = true;
      return vxutil_err_push(context_of(client), answer_too_late);
    }
    std::uint16_t received = remaining;
    std::uint8_t type = 0;
    if (vxsess_data_op(stream.connection, vxsess::DataOp::receive, buffer, &received, &type, 0) !=
        0) {
      if (stream.connection.error.session_error != would_block) {
        return nngs_stream_error(client, stream.connection.error, false);
      }
      stream.connection.line_state |= vxsess::line::retry;
      stream.connection.error = {};
      continue;
    }
    remaining = static_cast<std::uint16_t>(remaining - received);
    buffer += received;
    trace(Level::dump, remaining > 0 ? "%u remain...\n" : "done\n", unsigned{remaining});
  } while (remaining > 0 &&
           (stream.connection.line_state & (vxsess::line::more_data | vxsess::line::retry)) != 0);
  if (remaining > 0) {
    // Whatever stopped the data, the message lacks its end.
    return vxutil_err_push(context_of(client), read_cut_short, {count - remaining, count});
  }
  return 0;
}

int nngswrt_write_stream(void* user, const std::uint8_t* buffer, std::uint16_t count) {
  nngs_stream& stream = stream_of(user, bad_send_address);
  nnc_client& client = *stream.owner;
  const TraceScope trace(client.context, "nngswrt_write_stream", vxutil::Marks::none);
  trace(Level::dump, "sending %u octets\n", unsigned{count});
  std::uint8_t type = static_cast<std::uint8_t>(vxsess::FrameType::data);
  std::uint16_t sent = count;
  if (vxsess_data_op(stream.connection, vxsess::DataOp::send, const_cast<std::uint8_t*>(buffer),
                     &sent, &type, 0) != 0) {
    return nngs_stream_error(client, stream.connection.error, false);
  }
  return 0;
}

int nngs_flush_stream(void* user) {
  nngs_stream& stream = stream_of(user, bad_flush_address);
  nnc_client& client = *stream.owner;
  std::uint8_t type = static_cast<std::uint8_t>(vxsess::FrameType::data);
  if (vxsess_data_op(stream.connection, vxsess::DataOp::send, nullptr, nullptr, &type,
                     vxsess::data_flag::push) != 0) {
    return nngs_stream_error(client, stream.connection.error, false);
  }
  return 0;
}

/// The slot for a stream to `address`: an established one of that address, a free one, or else
/// the first one, closed to make room. A slot that is not a hit comes cleared, with a new UID.
nngs_stream& nngsgts_get_stream_cache(nnc_client& client, const nngs_address* address) {
  vxutil_global_context& context = context_of(client);
  nngs_cache& cache = *client.streams;
  if (cache.slots.empty()) vxutil_err_raise(context, no_slots);
  nngs_stream* free = nullptr;
  for (const auto& slot : cache.slots) {
    if ((slot->flags & nngs_established) == 0) {
      if (free == nullptr) free = slot.get();
      if (address == nullptr) break;
      continue;
    }
    if (address != nullptr && same_address(*address, slot->where)) return *slot;
  }
  if (free == nullptr) {
    free = cache.slots.front().get();
    const TraceScope trace(context, "nngsgts_get_stream_cache", vxutil::Marks::none);
    trace(Level::user, "cache is full; closing stream UID %lu\n",
          static_cast<unsigned long>(free->uid));
    nngscls_close_stream(client, *free, nngs_close_for_room);
  }
  clear_slot(*free);
  free->owner = &client;
  free->uid = ++cache.last_uid;
  return *free;
}

/// The ADDRESS of a description that names an RPC service, which is what is called.
void strip_rpc_description(std::string& text) {
  if (text.empty()) return;
  const auto tree = vxutil_nv_parse(text);
  if (!tree || vxutil_nv_find(*tree, "DESCRIPTION/CONNECT_DATA/RPC") == nullptr) return;
  const vxutil::Binding* address = vxutil_nv_find(*tree, "DESCRIPTION/ADDRESS");
  if (address != nullptr) text = vxutil_nv_to_text(*address);
}

/// Places the stream's call; false, with the failure recorded, when it does not go through.
bool connect(nnc_client& client, nngs_stream& slot, const std::string& descriptor_text) {
  vxutil_global_context& context = context_of(client);
  const TraceScope trace(context, "nngsget_get_stream", vxutil::Marks::none);
  if (descriptor_text.size() + 1 > nngs_descriptor_room) {
    // The routing call takes no more; a longer address is refused before anything is sent.
    trace(Level::failure, "address of %zu characters is too long\n", descriptor_text.size());
    return false;
  }
  std::array<char, nngs_descriptor_room> descriptor_area{};
  descriptor_text.copy(descriptor_area.data(), descriptor_text.size());
  trace(Level::detail, "no caller address will be sent to callee\n");
  nri_buffer descriptor{static_cast<std::uint16_t>(descriptor_text.size()),
                        static_cast<std::uint16_t>(nngs_descriptor_room), descriptor_area.data()};
  std::array<char, reply_room + 1> reply_area{};
  nri_buffer reply{0, reply_room, reply_area.data()};
  vxsess_connect_info info{};
  info.stream_options = kept_open;

  slot.connection.role = vxsess::Role::control;
  vxsess_context& session = *client.streams->session;
  vxsess_connection* const watched[] = {&slot.connection};
  if (_NRICALL(&session, &slot.connection, &descriptor, &reply, &info, nullptr) != 0 ||
      vxsess_event_setup(session, watched, {}, &slot.connection.error) != 0) {
    (void)nngs_stream_error(client, slot.connection.error, false);
    (void)vxsess_disconnect(slot.connection, vxsess::disconnect_flag::force);
    clear_slot(slot);
    return false;
  }
  slot.flags |= nngs_opened;
  if (npl_create(context, nngsrd_read_stream, nngswrt_write_stream, nngs_flush_stream, &slot,
                 slot.codec_context) != 0) {
    nngscls_close_stream(client, slot, nngs_close_other);
    return false;
  }
  const std::string_view answer(reply_area.data(), std::min<std::size_t>(reply.length, reply_room));
  if (!answer.empty()) {
    const std::string shown(answer);
    trace(Level::detail, "callee sent protocol version string \"%s\"\n", shown.c_str());
  } else {
    trace(Level::detail, "callee sent no protocol version string, assuming V5\n");
  }
  slot.version = nngs_reply_version(answer);
  slot.flags |= nngs_established;
  trace(Level::detail, "set up outbound stream UID %lu\n", static_cast<unsigned long>(slot.uid));
  return true;
}

}  // namespace

void nngs_stream::close() { nngscls_close_stream(*owner, *this, nngs_close_other); }

void nngsini_init_streams(nnc_client& client, std::int16_t slots) {
  if (client.streams) return;
  vxutil_global_context& context = context_of(client);
  const auto count =
      static_cast<std::size_t>(std::clamp<std::int16_t>(slots, 0, nngs_cache::max_slots));
  {
    const TraceScope trace(context, "nngsini_init_streams", vxutil::Marks::none);
    trace(Level::detail, "initializing stream subsystem, cache size is %d\n",
          static_cast<int>(count));
  }
  if (vxutil_msg_register(context, vxsess::error::facility, "NETWORK", "ktp") != 0) {
    vxutil_err_push(context, vxutil::error::no_message_file, {"ktp"});
    vxutil_err_raise(context, no_session_messages);
  }
  vxutil::Owned<nngs_cache> cache;
  nnc::raising_on_no_memory(context, no_memory_for_cache, sizeof(nngs_cache), [&] {
    cache = vxutil::make_owned<nngs_cache>();
    cache->session = vxsess::open_session(context);
    if (!cache->session) throw std::bad_alloc();
  });
  nnc::raising_on_no_memory(context, no_memory_for_slots, count * sizeof(nngs_stream), [&] {
    cache->slots.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
      cache->slots.push_back(vxutil::make_owned<nngs_stream>());
    }
  });
  client.streams = std::move(cache);
}

void nngsdei_deinit_streams(nnc_client& client) noexcept {
  const TraceScope trace(client.context, "nngsdei_deinit_streams", vxutil::Marks::none);
  trace(Level::detail, "deinit\n");
  if (!client.streams) return;
  for (const auto& slot : client.streams->slots) {
    nngscls_close_stream(client, *slot, nngs_close_other);
  }
  client.streams.reset();  // the session context last
}

nngs_stream& nngsget_get_stream(nnc_client& client, nngs_address& address) {
  vxutil_global_context& context = context_of(client);
  const TraceScope trace(context, "nngsget_get_stream", vxutil::Marks::none);
  trace(Level::detail, "looking for \"%s\"\n", address.text.c_str());
  if (address.kind != nngs_address_text) {
    vxutil_err_raise(context, bad_open_address, {address.kind});
  }
  nngs_stream& slot = nngsgts_get_stream_cache(client, &address);
  if ((slot.flags & nngs_established) != 0) {
    trace(Level::detail, "cache hit, stream UID %lu\n", static_cast<unsigned long>(slot.uid));
    return slot;
  }
  trace(Level::detail, "cache miss, opening new stream\n");
  nngsnad_new_stream_addr(client, address.text, slot.where);
  strip_rpc_description(address.text);
  if (connect(client, slot, address.text)) return slot;

  clear_slot(slot);
  trace(Level::failure, "open failure, error stack follows\n");
  if (trace.on(Level::failure)) vxutil_err_print(context, context.trace.stream);
  vxutil_err_raise(context, open_failed, {address.text});
}

bool nngs_find_stream_by_addr(const nnc_client& client, const nngs_address& address) {
  if (!client.streams) return false;
  for (const auto& slot : client.streams->slots) {
    if ((slot->flags & nngs_established) != 0 && same_address(address, slot->where)) return true;
  }
  return false;
}

void nngscls_close_stream(nnc_client& client, nngs_stream& stream, std::uint16_t reason) {
  const TraceScope trace(client.context, "nngscls_close_stream", vxutil::Marks::none);
  if ((stream.flags & nngs_opened) == 0) {
    trace(Level::detail, "UID %lu not established, ignored\n",
          static_cast<unsigned long>(stream.uid));
    return;
  }
  trace(Level::detail, "UID %lu, flags 0x%x\n", static_cast<unsigned long>(stream.uid),
        unsigned{reason});
  if ((stream.flags & nngs_established) != 0) {
    trace(Level::detail, "UID %lu, killing presentation\n", static_cast<unsigned long>(stream.uid));
  }
  npl_destroy(stream.codec_context);
  (void)vxsess_disconnect(stream.connection, vxsess::disconnect_flag::force);
  nngsfad_free_stream_addr(client, &stream.where);
  clear_slot(stream);
}

void nngsnad_new_stream_addr(nnc_client& client, std::string_view text, nngs_address& address) {
  nnc::raising_on_no_memory(context_of(client), no_memory_for_address, text.size() + 1, [&] {
    address.kind = nngs_address_text;
    address.text.assign(text);
  });
}

void nngsfad_free_stream_addr(nnc_client& client, nngs_address* address) noexcept {
  const TraceScope trace(client.context, "nngsfad_free_stream_addr", vxutil::Marks::none);
  if (address == nullptr) {
    trace(Level::detail, "address is null\n");
    return;
  }
  trace(Level::detail, "\"%s\"\n", address->kind != 0 ? address->text.c_str() : "[none]");
  *address = {};
}

std::int32_t nngs_wait_seconds(std::uint32_t centiseconds) {
  if (centiseconds == 0) return -1;
  return static_cast<std::int32_t>(std::max<std::uint32_t>((centiseconds + 50) / 100, 1));
}

namespace {

std::uint8_t wait_for_event(nnc_client& client, nngs_stream& stream, std::int32_t seconds) {
  vxsess_context& session = *client.streams->session;
  const vxsess_wait_params params{.timeout_seconds = seconds};
  if (vxsess_event_setup(session, {}, params, nullptr) != 0 ||
      vxsess_event_wait(session, &stream.connection) != 0) {
    (void)nngs_stream_error(client, stream.connection.error, true);
  }
  return stream.connection.event;
}

}  // namespace

std::uint8_t nngs_wait_response(nnc_client& client, nngs_stream& stream,
                                std::uint32_t centiseconds) {
  return wait_for_event(client, stream, nngs_wait_seconds(centiseconds));
}

std::uint8_t nngs_wait_until(nnc_client& client, nngs_stream& stream,
                             nngs_clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::seconds>(deadline - nngs_clock::now());
  if (left.count() <= 0) return 0;
  return wait_for_event(client, stream, static_cast<std::int32_t>(left.count()));
}

std::uint8_t nngs_reply_version(std::string_view reply) {
  if (reply.empty()) return nngt_high_version;
  std::size_t at = 0;
  while (at < reply.size() && (reply[at] == ' ' || reply[at] == '\t')) ++at;
  bool negative = false;
  if (at < reply.size() && (reply[at] == '+' || reply[at] == '-')) negative = reply[at++] == '-';
  unsigned value = 0;
  while (at < reply.size() && std::isdigit(static_cast<unsigned char>(reply[at])) != 0) {
    value = value * 10 + static_cast<unsigned>(reply[at++] - '0');
  }
  return static_cast<std::uint8_t>(negative ? 0U - value : value);
}
