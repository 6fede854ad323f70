// Reading an SNMP message from its BER form.
#include "vxctl/snmp/snmp.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"
#include "vxutil/trace.h"

using vxutil::Level;

namespace {

constexpr std::size_t variables_step = 2;

// Room for one more binding: two at first, then two more each time.
nmp_variable& add_variable(vxutil_global_context& context, nmp_message& message) {
  auto& variables = message.variables;
  if (variables.size() == variables.capacity()) {
    const vxutil::ErrorCode no_memory = variables.empty() ? nmp::error::no_memory_for_variables
                                                          : nmp::error::no_memory_to_grow_variables;
    vxutil::raising_on_no_memory(context, no_memory,
                                 [&] { variables.reserve(variables.size() + variables_step); });
  }
  return variables.emplace_back();
}

// The content of an octet element, copied whole, with NPL 1005 when there is no memory for it.
int get_octets(npl_context& codec, npl_element* element, std::uint16_t universal_tag,
               std::string& octets) {
  vxutil::Bytes content;
  if (const int read = npl_read_element(&codec, element, universal_tag, npl_primitive, &content)) {
    return read;
  }
  vxutil::raising_on_no_memory(*codec.owner, npl::error::no_memory_for_octets,
                               [&] { octets.assign(vxutil::as_text(content)); });
  return 0;
}

// A value of a type that the engine does not read fails its binding, as one that is left over.
int refuse_value(npl_context& codec, npl_element& seen) {
  vxutil::Bytes ignored;
  if (const int taken = npl_read_element(&codec, &seen, npl_octet_string, seen.form, &ignored)) {
    return taken;
  }
  return npl_error(codec, npl::error::sequence_not_used_up, {seen.content_length});
}

// The value of a binding by the header that it comes with.
int get_value(npl_context& codec, nmp_variable& variable) {
  npl_element seen{.flags = npl_has_all};
  if (const int peeked = npl_peek_element(&codec, &seen)) return peeked;
  npl_element element = npl_tagged(seen.element_class, seen.tag);
  if (seen.element_class == npl_universal) {
    switch (seen.tag) {
      case npl_integer: {
        variable.syntax = nmp_number;
        std::int32_t number = 0;
        const int read = nmp_get_integer(&codec, nullptr, number);
        variable.number = static_cast<std::uint32_t>(number);
        return read;
      }
      case npl_octet_string:
        variable.syntax = nmp_octet_string;
        variable.flags |= nmp_flag_text;
        return get_octets(codec, nullptr, npl_octet_string, variable.octets);
      case npl_ia5_string:
        variable.syntax = nmp_octet_string;
        return get_octets(codec, nullptr, npl_ia5_string, variable.octets);
      case npl_null: variable.syntax = nmp_received_null; return npl_get_null(&codec, nullptr);
      case npl_object_identifier:
        variable.syntax = nmp_object_id;
        return npl_get_oid(&codec, nullptr, variable.object);
      default: return refuse_value(codec, seen);
    }
  }
  if (seen.element_class != npl_application) return refuse_value(codec, seen);
  switch (seen.tag) {
    case 0:
      variable.syntax = nmp_ip_address;
      return get_octets(codec, &element, npl_octet_string, variable.octets);
    case 1: variable.syntax = nmp_counter; break;
    case 2: variable.syntax = nmp_gauge; break;
    case 3: variable.syntax = nmp_time_ticks; break;
    default: return refuse_value(codec, seen);
  }
  return npl_get_uint(&codec, &element, variable.number);
}

int get_varbinds(vxutil_global_context& context, npl_context& codec, nmp_message& message) {
  if (const int entered = npl_get_seq_begin(&codec, nullptr)) return entered;
  while (!npl_at_seq_end(&codec)) {
    nmp_variable& variable = add_variable(context, message);
    if (const int entered = npl_get_seq_begin(&codec, nullptr)) return entered;
    if (const int read = npl_get_oid(&codec, nullptr, variable.name)) return read;
    if (const int read = get_value(codec, variable)) return read;
    if (const int left = npl_get_seq_end(&codec)) return left;
  }
  return npl_get_seq_end(&codec);
}

int get_trap(npl_context& codec, nmp_message& message) {
  if (const int read = npl_get_oid(&codec, nullptr, message.enterprise)) return read;
  // The agent address and the time stamp are taken whatever their tags.
  npl_element seen{.flags = npl_has_class | npl_has_tag};
  if (const int peeked = npl_peek_element(&codec, &seen)) return peeked;
  if (const int read = get_octets(codec, &seen, npl_octet_string, message.agent_address)) {
    return read;
  }
  if (const int read = npl_get_uint(&codec, nullptr, message.generic_trap)) return read;
  if (const int read = npl_get_uint(&codec, nullptr, message.specific_trap)) return read;
  seen = {.flags = npl_has_class | npl_has_tag};
  if (const int peeked = npl_peek_element(&codec, &seen)) return peeked;
  return npl_get_uint(&codec, &seen, message.time_stamp);
}

// The PDU's tag is its type, whatever its class.
int get_pdu(vxutil_global_context& context, npl_context& codec, nmp_message& message) {
  npl_element pdu{.flags = npl_has_class | npl_has_form | npl_has_tag};
  if (const int peeked = npl_peek_element(&codec, &pdu)) return peeked;
  message.pdu_type = pdu.tag;
  npl_element expected = npl_tagged(pdu.element_class, pdu.tag);
  if (const int entered = npl_get_seq_begin(&codec, &expected)) return entered;
  if (message.pdu_type == nmp_trap) {
    if (const int read = get_trap(codec, message)) return read;
  } else {
    std::uint32_t status = 0;
    std::uint32_t index = 0;
    if (const int read = npl_get_uint(&codec, nullptr, message.request_id)) return read;
    if (const int read = npl_get_uint(&codec, nullptr, status)) return read;
    if (const int read = npl_get_uint(&codec, nullptr, index)) return read;
    message.error_status = static_cast<std::uint16_t>(status);
    message.error_index = static_cast<std::uint16_t>(index);
  }
  if (const int read = get_varbinds(context, codec, message)) return read;
  return npl_get_seq_end(&codec);
}

int get_message(vxutil_global_context& context, npl_context& codec, nmp_message& message) {
  if (const int entered = npl_get_seq_begin(&codec, nullptr)) return entered;
  if (const int read = npl_get_uint(&codec, nullptr, message.version)) return read;
  if (const int read = get_octets(codec, nullptr, npl_octet_string, message.community)) {
    return read;
  }
  if (const int read = get_pdu(context, codec, message)) return read;
  return npl_get_seq_end(&codec);
}

}  // namespace

int nmpigms_get_message(vxutil_global_context& context, npl_context& codec,
                        vxutil::Owned<nmp_message>& message) {
  const vxutil::TraceScope trace(context, "nmpigms_get_message");
  message = vxutil::raising_on_no_memory(context, nmp::error::no_memory_for_message,
                                         [] { return vxutil::make_owned<nmp_message>(); });
  if (get_message(context, codec, *message) != 0) {
    npl_abandon(&codec);
    trace(Level::failure, "ASN.1 error while reading SNMP message\n");
    return nmp_error(context, nmp::error::io_failure);
  }
  if (trace.on(Level::detail)) nmp_trace_message(context, *message);
  if (message->version != 0) {
    trace(Level::failure, "SNMP message has bad version number %lu, expected 0\n",
          static_cast<unsigned long>(message->version));
    return nmp_error(context, nmp::error::unsupported_version);
  }
  if (message->error_status != 0) {
    trace(Level::user, "SNMP message is valid, but contains error code %d\n",
          message->error_status);
    return nmp_error(context, {nmp::facility, message->error_status});
  }
  return 0;
}

int nmpifmsg_free_message(vxutil_global_context& context, vxutil::Owned<nmp_message>& message) {
  const vxutil::TraceScope trace(context, "nmpifmsg_free_message", vxutil::Marks::none);
  trace(Level::detail, "freeing SNMP message\n");
  message.reset();
  return 0;
}
