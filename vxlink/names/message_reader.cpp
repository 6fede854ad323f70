// Reading a name-server message from BER elements.
#include "vxlink/names/message_elements.h"
#include "vxlink/names/message_wire.h"
#include "vxlink/names/names_errors.h"
#include "vxutil/context.h"
#include "vxutil/trace.h"

using vxutil::Level;
namespace error = nnc::error;

namespace {

// Reads one BER message from a stream's codec into a pooled nngt_msg, and decides what becomes of
// the stream when that fails. nngtgma_get_msg_asn runs Reader::message and then nngt_follows_rules
// under vxutil::protect; on failure it abandons the codec's message or closes the stream, and
// releases what was taken from the pool. The private readers consume elements strictly in
// sequence, so their calls must keep the order in which Writer puts them, and an enter needs its
// leave. A failed step raises, which ends the whole read.
class Reader {
 public:
  Reader(vxutil_global_context& context, npl_context& codec) : context_(context), codec_(&codec) {}

  /// Takes the message from the pool as soon as its header is read.
  void message(nngt_pool& pool, nngt_stream& stream, nngt_received& received);

 private:
  // Turns a failed codec call into a raise, so the code after a check runs only when the element
  // was read.
  void check(int result) const {
    if (result != 0) vxutil_err_raise(context_, error::element_unreadable);
  }
  void malformed() const { vxutil_err_raise(context_, error::message_malformed); }

  void enter(npl_element element) const { check(npl_get_seq_begin(codec_, &element)); }
  void leave() const { check(npl_get_seq_end(codec_)); }
  [[nodiscard]] bool more() const { return !npl_at_seq_end(codec_); }
  [[nodiscard]] std::uint32_t get_uint(npl_element element) const {
    std::uint32_t value = 0;
    check(npl_get_uint(codec_, &element, value));
    return value;
  }
  [[nodiscard]] std::int32_t get_int(npl_element* element) const {
    std::int32_t value = 0;
    check(npl_get_int(codec_, element, value));
    return value;
  }
  // Describes the next element without consuming it, which lets name and value test its class and
  // tag before they read it.
  [[nodiscard]] npl_element peek() const {
    npl_element next{.flags = npl_has_all};
    check(npl_peek_element(codec_, &next));
    return next;
  }

  void name(nng_counted_name& name) const;
  void type(nncp_type_ref& type) const;
  void value(nng_value& value, std::uint8_t expected) const;
  void record(nngt_record& record) const;
  void objects(nngt_objarr& objects) const;
  void type_part(nngt_msg& message) const;

  vxutil_global_context& context_;
  npl_context* codec_;
  // Stays 0 until message has accepted the sender's version; value compares it to choose the form
  // of an address.
  std::uint8_t version_ = 0;
};

void Reader::name(nng_counted_name& name) const {
  const npl_element next = peek();
  // Tested before the read so that a wrong element raises message_malformed; a failure of the read
  // itself raises element_unreadable.
  if (next.element_class != npl_application || next.tag != nngt_name_tag) malformed();
  npl_element element = nngt_application(nngt_name_tag);
  check(npl_get_octets(codec_, &element, name.text));
}

void Reader::type(nncp_type_ref& type) const {
  type.code = static_cast<std::uint8_t>(get_uint(npl_tagged(npl_universal, npl_integer)));
  if (type.code == nncp_named_type) {
    name(type.name);
  } else {
    // The reference may belong to a reused message, so a name left from earlier use is dropped
    // when the code does not call for one.
    type.name.text.clear();
  }
}

void Reader::value(nng_value& value, std::uint8_t expected) const {
  const npl_element next = peek();
  if (next.element_class != npl_application) malformed();
  // An expected type of 0 accepts whichever application tag comes.
  if (expected != 0 && next.tag != expected) malformed();
  npl_element element = nngt_application(next.tag);
  // These fields are filled for only some types, so they are cleared first; otherwise a reused
  // value would keep the cost or metadata of its predecessor.
  value.srtt = 0;
  value.cost = 0;
  value.meta_type = 0;
  value.meta_flags = 0;
  // The codec grows the value's buffer to what the payload needs.
  const auto octets = [&](npl_element* described, bool ia5) {
    check(ia5 ? npl_get_ia5(codec_, described, value.data)
              : npl_get_octets(codec_, described, value.data));
  };
  switch (next.tag) {
    case nng_null:
      check(npl_get_null(codec_, &element));
      // A null element has no payload that would overwrite the buffer, so the old data is cleared
      // here.
      value.data.clear();
      break;
    case nng_text:
    case nng_nvstr:
    case nng_domain:
    case nng_ctext: octets(&element, false); break;
    case nng_octet: octets(&element, true); break;
    case nng_addr:
      // A version 4 sender puts an address as plain octets; from version 5 on it is a sequence of
      // octets, cost and round-trip time, in that order.
      if (version_ < nngt_high_version) {
        octets(&element, false);
        break;
      }
      enter(element);
      octets(nullptr, false);
      value.cost = get_uint(npl_tagged(npl_universal, npl_integer));
      value.srtt = get_uint(npl_tagged(npl_universal, npl_integer));
      leave();
      break;
    case nng_meta: {
      enter(element);
      const std::uint32_t type_code = get_uint(npl_tagged(npl_universal, npl_integer));
      const std::uint32_t flags = get_uint(npl_tagged(npl_universal, npl_integer));
      leave();
      // The code is compared at its full 32 bits before it is narrowed; 257 would otherwise become
      // 1 and could pass for another type.
      if (type_code > nng_last_data_type ||
          !nng_make_meta_value(context_, static_cast<std::uint8_t>(type_code),
                               static_cast<std::uint16_t>(flags), value)) {
        malformed();
      }
      // Skips the common assignment of the type below and leaves the value as nng_make_meta_value
      // built it.
      return;
    }
    default: vxutil_err_raise(context_, error::value_type_unreadable, {next.tag});
  }
  // Set last, so a payload that cannot be read raises before the type claims it.
  value.type = static_cast<std::uint8_t>(next.tag);
}

void Reader::record(nngt_record& record) const {
  enter(nngt_application(nngt_record_tag));
  type(record.type);
  record.flags = static_cast<std::uint16_t>(get_uint(nngt_context(0)));
  value(record.value, 0);
  leave();
}

// The array is one sequence of objects, and each object ends with a sequence of its records. An
// empty array is still a sequence on the wire, so it is entered and left without adding anything.
void Reader::objects(nngt_objarr& objects) const {
  enter(nngt_context(6));
  while (more()) {
    nngt_object& object = nngt_add_object(context_, objects);
    enter(nngt_context(7));
    name(object.name);
    object.ttl = get_uint(nngt_application(nngt_ttl_tag));
    // The flags travel as a signed integer. Writer sends 0xFFFF as -1, and the cast to 16 unsigned
    // bits gives 0xFFFF again.
    npl_element flags = nngt_context(0);
    object.flags = static_cast<std::uint16_t>(get_int(&flags));
    enter(nngt_context(1));
    while (more()) record(nngt_add_record(context_, object));
    // The first leave closes the records, the second the object around them.
    leave();
    leave();
  }
  leave();
}

void Reader::type_part(nngt_msg& message) const {
  switch (message.type) {
    case nngt_query:
    case nngt_scan:
      enter(nngt_context(5));
      while (more()) type(nngt_add_array_slot(context_, message.query.desired));
      leave();
      objects(message.query.answers);
      return;
    case nngt_rename:
      name(message.rename.new_name);
      message.rename.ttl = get_uint(nngt_application(nngt_ttl_tag));
      return;
    case nngt_update: {
      nngt_update_part& update = message.update;
      update.flags = static_cast<std::uint16_t>(get_int(nullptr));
      update.ttl = get_uint(nngt_application(nngt_ttl_tag));
      npl_element modification = nngt_context(0);
      update.modification = static_cast<std::int16_t>(get_int(&modification));
      record(update.data);
      value(update.replacement, 0);
      return;
    }
    // Delete and empty messages have no part of their own; message has already refused tags that
    // are not message types.
    default: return;
  }
}

void Reader::message(nngt_pool& pool, nngt_stream& stream, nngt_received& received) {
  npl_element header{.flags = npl_has_all};
  // The peeked header is kept because its tag is the message type and its content length is traced
  // at the end.
  if (npl_peek_element(codec_, &header) != 0 || header.element_class != npl_application) {
    vxutil_err_raise(context_, error::element_unreadable);
  }
  if (!nngt_is_message_type(header.tag)) malformed();
  enter(nngt_application(header.tag));
  const std::uint32_t my_version = get_uint(nngt_context(0));
  // Stored before the range check below, so the stream takes the sender's version even from a
  // message that is then refused.
  stream.set_protocol_version(static_cast<std::uint8_t>(my_version));
  const std::uint32_t low_version = get_uint(nngt_context(1));
  received.request_id = static_cast<std::uint16_t>(get_uint(nngt_context(2)));
  const std::uint32_t return_code = get_uint(nngt_context(3));
  received.flags = static_cast<std::uint16_t>(get_uint(nngt_context(4)));

  nngt_msg& message =
      nngtnms_new_msg(context_, pool, received.request_id, static_cast<std::uint8_t>(header.tag),
                      static_cast<std::uint8_t>(return_code), received.flags);
  // Handed out before anything further can raise, so that nngtgma_get_msg_asn can release the
  // message and see whether it was a request.
  received.message = &message;
  message.low_version = static_cast<std::uint8_t>(low_version);
  message.my_version = static_cast<std::uint8_t>(my_version);
  // Compares the value as read, not the narrowed copy: 260 narrows to 4 and would look like a
  // supported version.
  if (my_version < nngt_low_version || my_version > nngt_high_version) {
    vxutil_err_raise(context_, error::version_unsupported);
  }
  version_ = message.my_version;

  name(message.object_name);
  type_part(message);
  // An empty message ends after its object name. The other types carry all four arrays, even where
  // they hold no objects.
  if (message.type != nngt_empty) {
    objects(message.name_server);
    objects(message.additional);
    objects(message.alias_dereference);
    objects(message.forwarding_trace);
  }
  leave();
  const vxutil::TraceScope trace(context_, "nngtgma_get_msg_asn", vxutil::Marks::none);
  trace(Level::detail, "incoming message, %u bytes long\n", header.content_length);
}

}  // namespace

nngt_received nngtgma_get_msg_asn(vxutil_global_context& context, nngt_pool& pool,
                                  nngt_stream& stream) {
  const vxutil::TraceScope trace(context, "nngtgma_get_msg_asn");
  nngt_received received;
  // Here the message is null while the error is 0, so a caller must test the message and not only
  // the error.
  if (!stream.established()) return received;

  npl_context& codec = stream.codec();
  received.error = vxutil::protect(context, vxutil::error::no_memory, [&] {
    Reader(context, codec).message(pool, stream, received);
    // Checked inside the protected call, so that a broken rule is handled like a failed read,
    // though the message has been read to its end.
    if (!nngt_follows_rules(*received.message))
      vxutil_err_raise(context, error::message_inconsistent);
    return 0;
  });
  if (received.error == 0) {
    if (trace.on(Level::notable)) {
      nngtoms_output_msg_trace(context, stream.address(), *received.message, false);
    }
    return received;
  }

  trace(Level::detail, "error reading message, error stack follows\n");
  if (trace.on(Level::detail)) vxutil_err_print(context, context.trace.stream);
  // A request that is only refused leaves the stream usable; the far end may send more.
  const bool refused_request = (received.error == error::message_inconsistent ||
                                received.error == error::version_unsupported) &&
                               context.errors.top().facility == nnc::facility &&
                               received.message != nullptr && received.message->is_request();
  // The same errors in a response close the stream, and so does a request that was malformed or
  // unreadable.
  if (refused_request) {
    npl_abandon(&codec);
  } else {
    stream.close();
  }
  // Comes after the decision above, which still reads the message's flags. The caller gets a null
  // pointer, but keeps the request id and flags read from the header.
  if (received.message != nullptr) nngtrms_release_msg(context, pool, *received.message);
  received.message = nullptr;
  return received;
}
