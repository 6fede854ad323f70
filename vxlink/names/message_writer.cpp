// Writing a name-server message as BER elements.
#include <iterator>

#include "vxlink/names/message_elements.h"
#include "vxlink/names/message_wire.h"
#include "vxlink/names/names_errors.h"
#include "vxutil/context.h"
#include "vxutil/trace.h"

using vxutil::Level;
namespace error = nnc::error;

namespace {

// Writes an in-use message to a stream as BER elements, in the order in which Reader takes them.
// nngtpma_put_msg_asn checks the message and stream, stamps the protocol versions, runs
// Writer::message and flushes. Writer keeps a copy of the version because it decides the form of
// an address. Failures raise out of whatever sequences are open, and nngtpma_put_msg_asn then
// abandons the codec's message before passing the error on.
class Writer {
 public:
  Writer(vxutil_global_context& context, npl_context& codec, std::uint8_t version)
      : context_(context), codec_(&codec), version_(version) {}

  void message(const nngt_msg& message);

 private:
  // A failure of an element of the message's own level, and of one inside it.
  void own(int result) const {
    if (result != 0) vxutil_err_raise(context_, error::element_unwritable);
  }
  void inner(int result) const {
    if (result != 0) vxutil_err_raise(context_, error::element_unreadable);
  }
  void begin(npl_element element) const { inner(npl_put_seq_begin(codec_, &element)); }
  void end() const { inner(npl_put_seq_end(codec_, nullptr)); }
  void put_uint(npl_element element, std::uint32_t value) const {
    inner(npl_put_uint(codec_, &element, value));
  }

  void name(const nng_counted_name& name) const {
    npl_element element = nngt_application(nngt_name_tag);
    inner(npl_put_octets(codec_, &element, vxutil::as_bytes(name.text)));
  }
  void type(const nncp_type_ref& type) const;
  void value(const nng_value& value) const;
  void record(const nngt_record& record) const;
  void objects(const nngt_objarr& objects) const;
  void type_part(const nngt_msg& message) const;

  vxutil_global_context& context_;
  npl_context* codec_;
  std::uint8_t version_;
};

void Writer::type(const nncp_type_ref& type) const {
  inner(npl_put_uint(codec_, nullptr, type.code));
  // The name follows only the code for a named type; Reader looks for it under the same condition,
  // so the two must change together.
  if (type.code == nncp_named_type) name(type.name);
}

void Writer::value(const nng_value& value) const {
  // The data type doubles as the application tag, which is how the reader learns what the value
  // is.
  npl_element element = nngt_application(value.type);
  switch (value.type) {
    case nng_null: inner(npl_put_null(codec_, &element)); return;
    case nng_text:
    case nng_nvstr:
    case nng_ctext:
    case nng_domain: inner(npl_put_octets(codec_, &element, vxutil::as_bytes(value.data))); return;
    case nng_octet: inner(npl_put_ia5(codec_, &element, value.data)); return;
    case nng_addr:
      // A version 4 peer gets the bare octets, so cost and round-trip time are not sent to it.
      if (version_ < nngt_high_version) {
        inner(npl_put_octets(codec_, &element, vxutil::as_bytes(value.data)));
        return;
      }
      begin(element);
      inner(npl_put_octets(codec_, nullptr, vxutil::as_bytes(value.data)));
      // Cost goes before round-trip time. Both are plain integers, so a swap would go unnoticed by
      // the reader.
      inner(npl_put_uint(codec_, nullptr, value.cost));
      inner(npl_put_uint(codec_, nullptr, value.srtt));
      end();
      return;
    case nng_meta:
      begin(element);
      inner(npl_put_uint(codec_, nullptr, value.meta_type));
      inner(npl_put_uint(codec_, nullptr, value.meta_flags));
      end();
      return;
    // May raise with the record, object and message sequences still open; nngtpma_put_msg_asn
    // clears them away.
    default: vxutil_err_raise(context_, error::value_type_unwritable, {value.type});
  }
}

void Writer::record(const nngt_record& record) const {
  begin(nngt_application(nngt_record_tag));
  type(record.type);
  put_uint(nngt_context(0), record.flags);
  value(record.value);
  end();
}

// An array without objects is still written, as an empty sequence, because the reader enters it
// unconditionally.
void Writer::objects(const nngt_objarr& objects) const {
  begin(nngt_context(6));
  for (const nngt_object& object : objects) {
    begin(nngt_context(7));
    name(object.name);
    put_uint(nngt_application(nngt_ttl_tag), object.ttl);
    npl_element flags = nngt_context(0);
    // Cast to 16 signed bits, so flags with the top bit set go out negative: 0x8000 is sent as
    // -32768, and the reader's cast restores it.
    inner(npl_put_int(codec_, &flags, static_cast<std::int16_t>(object.flags)));
    begin(nngt_context(1));
    for (const nngt_record& each : object.records) record(each);
    // Ends the list of records; the next end closes the object.
    end();
    end();
  }
  end();
}

void Writer::type_part(const nngt_msg& message) const {
  switch (message.type) {
    case nngt_query:
    case nngt_scan: {
      npl_element list = nngt_context(5);
      own(npl_put_seq_begin(codec_, &list));
      for (const nncp_type_ref& desired : message.query.desired) type(desired);
      own(npl_put_seq_end(codec_, nullptr));
      objects(message.query.answers);
      return;
    }
    case nngt_rename: {
      name(message.rename.new_name);
      npl_element ttl = nngt_application(nngt_ttl_tag);
      own(npl_put_uint(codec_, &ttl, message.rename.ttl));
      return;
    }
    case nngt_update: {
      const nngt_update_part& update = message.update;
      // The update's flags go out without a tag of their own, while the modification below carries
      // context tag 0; the reader expects exactly this.
      own(npl_put_int(codec_, nullptr, static_cast<std::int16_t>(update.flags)));
      npl_element ttl = nngt_application(nngt_ttl_tag);
      own(npl_put_uint(codec_, &ttl, update.ttl));
      npl_element modification = nngt_context(0);
      own(npl_put_int(codec_, &modification, update.modification));
      record(update.data);
      value(update.replacement);
      return;
    }
    // Delete and empty messages add nothing between the object name and what follows it.
    default: return;
  }
}

void Writer::message(const nngt_msg& message) {
  npl_element whole = nngt_application(message.type);
  own(npl_put_seq_begin(codec_, &whole));
  // The position in this array is the context tag of the field, 0 for my_version up to 4 for
  // flags, so reordering it changes the wire format.
  const std::uint32_t header[] = {message.my_version, message.low_version, message.request_id,
                                  message.return_code, message.flags};
  for (std::size_t tag = 0; tag < std::size(header); ++tag) {
    npl_element field = nngt_context(static_cast<std::uint16_t>(tag));
    own(npl_put_uint(codec_, &field, header[tag]));
  }
  name(message.object_name);
  type_part(message);
  // The reader stops after the object name of an empty message, so no arrays may follow there.
  if (message.type != nngt_empty) {
    objects(message.name_server);
    objects(message.additional);
    objects(message.alias_dereference);
    objects(message.forwarding_trace);
  }
  // Tested here rather than through own, because a failure to close the outermost sequence can
  // have two causes that raise different errors.
  if (npl_put_seq_end(codec_, nullptr) != 0) {
    // A message that no reader would take is refused before it goes out, and no other server
    // would take it either; only a line that failed is worth another server.
    const bool sent_nothing = (codec_->state & npl_context::failed) == 0;
    vxutil_err_raise(context_,
                     sent_nothing ? error::element_unwritable : error::stream_not_established);
  }
}

}  // namespace

void nngtpma_put_msg_asn(vxutil_global_context& context, nngt_stream& stream, nngt_msg& message) {
  const vxutil::TraceScope trace(context, "nngtpma_put_msg_asn");
  if (!message.in_use()) vxutil_err_raise(context, error::message_not_in_use);
  if (!stream.established()) vxutil_err_raise(context, error::stream_not_established);
  // Before anything is written, so that no element is left open.
  if (!nngt_is_message_type(message.type)) {
    vxutil_err_raise(context, error::bad_message_type, {message.type});
  }
  // The message takes the version known for the far end, so that the header and the form of its
  // addresses agree. This overwrites what the caller had set.
  message.my_version = stream.protocol_version();
  message.low_version = nngt_low_version;

  npl_context& codec = stream.codec();
  try {
    Writer(context, codec, message.my_version).message(message);
  } catch (const vxutil::Raised&) {
    npl_abandon(&codec);  // the next message must not land inside this one
    throw;
  }
  // Elements may still be buffered when Writer is done, so a broken connection can first show
  // here.
  if (npl_flush(&codec) != 0) vxutil_err_raise(context, error::stream_not_established);
  // Traced only after the flush, so a message that failed to go out is not shown as sent.
  if (trace.on(Level::notable)) {
    nngtoms_output_msg_trace(context, stream.address(), message, true);
  }
}
