// A name-server message as text in the trace, so that a trace file shows each request and
// response in full.
#include "vxlink/names/message_wire.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"
#include "vxutil/format.h"
#include "vxutil/trace.h"

using vxutil::format;

namespace {

constexpr struct {
  std::uint16_t bit;
  const char* name;
} flag_names[] = {
    {nngt_forwarding_available, "ForwardingAvailable "},
    {nngt_forwarding_desired, "ForwardingDesired "},
    {nngt_authoritative_answer, "AuthoritativeAnswer "},
    {nngt_authority_required, "AuthorityRequired "},
    {nngt_trace_desired, "TraceDesired "},
};

class Dump {
 public:
  explicit Dump(vxutil_global_context& context) : context_(context) {}
  Dump(const Dump&) = delete;
  Dump& operator=(const Dump&) = delete;
  // Whatever was put together goes out, also when a raise ends the dump.
  ~Dump() {
    if (!text_.empty()) context_.trace.stream.write(text_);
  }

  void header(std::string_view address, const nngt_msg& message, bool outgoing);
  void details(const nngt_msg& message);

 private:
  void record(const nngt_record& record);
  void objects(const nngt_objarr& objects);
  void type_part(const nngt_msg& message);

  vxutil_global_context& context_;
  std::string text_;
};

void Dump::header(std::string_view address, const nngt_msg& message, bool outgoing) {
  text_ += "----- Name Server Message Begins -----\n";
  text_ += format("%s\t%s\n", {outgoing ? "SENT to:" : "RECEIVED from:",
                               address.empty() ? std::string_view("[unknown]") : address});
  text_ += format("Message type:\t%s (%u)\n", {nngt_type_text(message.type), message.type});
  text_ += format("Object name:\t%s\n", {nng_domain_text(message.object_name)});
  text_ += format("Return code:\t%s (%u)\n",
                  {nngt_return_code_text(message.return_code), message.return_code});
  text_ += "Flags:\t\t< ";
  text_ += message.is_request() ? "Request " : "Response ";
  for (const auto& [bit, name] : flag_names) {
    if ((message.flags & bit) != 0) text_ += name;
  }
  text_ += ">\n";
}

void Dump::record(const nngt_record& record) {
  text_ += format("\tData type %s, flags < ", {nncp_type_name(record.type)});
  if ((record.flags & nngt_record_nack) != 0) text_ += "NACK ";
  text_ += ">\n";
  nng_trace_value(context_, record.value, text_);
  text_ += "\n";
}

void Dump::objects(const nngt_objarr& objects) {
  text_ += format("object array of %d objects max, %d used\n", {objects.capacity, objects.used});
  for (const nngt_object& object : objects) {
    text_ += format("    %s\n    TTL: ", {nng_domain_text(object.name)});
    nng_trace_ttl(object.ttl, text_);
    text_ += "\n\tFlags: < ";
    if ((object.flags & nngt_object_nack) != 0) text_ += "NACK ";
    text_ +=
        (object.flags & nngt_object_authoritative) != 0 ? "Authoritative " : "NonAuthoritative ";
    text_ += format(">\n    Array of %d RRs max, %d used\n",
                    {object.records.capacity, object.records.used});
    for (const nngt_record& each : object.records) record(each);
  }
  if (!objects.empty()) text_ += "\n";
}

void Dump::type_part(const nngt_msg& message) {
  switch (message.type) {
    case nngt_rename:
      text_ += "    New TTL is ";
      nng_trace_ttl(message.rename.ttl, text_);
      text_ += format("\n    New name is %s\n\n", {nng_domain_text(message.rename.new_name)});
      return;
    case nngt_update: {
      const nngt_update_part& update = message.update;
      text_ += format("    Modification type is %s (%d), TTL is ",
                      {nngt_modification_text(update.modification), update.modification});
      nng_trace_ttl(update.ttl, text_);
      text_ += "\n    Flags: < ";
      if ((update.flags & nngt_create_not_found) != 0) text_ += "CreateNotFound ";
      if ((update.flags & nngt_cname_dereference) != 0) text_ += "CnameDereference ";
      text_ += ">\n    Data:\n";
      record(update.data);
      text_ += "    Replacement data:\n";
      nng_trace_value(context_, update.replacement, text_);
      text_ += "\n";
      return;
    }
    case nngt_query:
    case nngt_scan: {
      int number = 0;
      for (const nncp_type_ref& desired : message.query.desired) {
        text_ += format("Desired type %d:\t%s\n", {++number, nncp_type_name(desired)});
      }
      text_ += "\nAnswer section: ";
      objects(message.query.answers);
      return;
    }
    default: return;
  }
}

void Dump::details(const nngt_msg& message) {
  text_ += format("Request ID:\t%u\nMy version:\t%u\nLow version:\t%u\n",
                  {message.request_id, message.my_version, message.low_version});
  text_ += "Internal flags:\t< ";
  text_ += message.in_use() ? "In-use " : "Free ";
  if ((message.internal_flags & nngt_initialized) != 0) text_ += "Initialized ";
  text_ += ">\n";
  type_part(message);
  if (message.type != nngt_empty) {
    text_ += "Name Server section: ";
    objects(message.name_server);
    text_ += "Additional information section: ";
    objects(message.additional);
    text_ += "Alias dereference section: ";
    objects(message.alias_dereference);
    text_ += "Forwarding trace section: ";
    objects(message.forwarding_trace);
  }
  text_ += "----- Name Server Message Ends -----\n";
}

}  // namespace

void nngtoms_output_msg_trace(vxutil_global_context& context, std::string_view address,
                              const nngt_msg& message, bool outgoing) {
  try {
    Dump dump(context);
    dump.header(address, message, outgoing);
    if (context.trace.level >= static_cast<int>(vxutil::Level::user)) dump.details(message);
  } catch (const std::bad_alloc&) {
    // A dump that cannot be made must not change what the messages do.
  }
}
