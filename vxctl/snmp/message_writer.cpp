// Writing an SNMP message: the engine's state, request ids and the BER form of a message.
#include <algorithm>

#include "vxctl/snmp/snmp.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"
#include "vxutil/messages.h"
#include "vxutil/trace.h"

using vxutil::Level;

namespace {

npl_element application(std::uint16_t tag) { return npl_tagged(npl_application, tag); }

// The application tags of the SNMP types.
enum : std::uint16_t {
  ip_address_tag = 0,
  counter_tag = 1,
  gauge_tag = 2,
  time_ticks_tag = 3,
  opaque_tag = 4
};

int put_value(vxutil_global_context& context, npl_context& codec, const nmp_variable& variable) {
  npl_element tagged;
  switch (variable.syntax) {
    case nmp_null:
    case nmp_received_null:
    case nmp_abstract: return npl_put_null(&codec, nullptr);
    case nmp_number:
      return nmp_put_integer(&codec, nullptr, static_cast<std::int32_t>(variable.number));
    case nmp_octet_string:
      if ((variable.flags & nmp_flag_text) != 0) {
        return npl_put_octets(&codec, nullptr, vxutil::as_bytes(variable.octets));
      }
      return npl_put_ia5(&codec, nullptr, variable.octets);
    case nmp_object_id: return npl_put_oid(&codec, nullptr, variable.object);
    case nmp_ip_address:
      tagged = application(ip_address_tag);
      return npl_put_octets(&codec, &tagged, vxutil::as_bytes(variable.octets));
    case nmp_counter: tagged = application(counter_tag); break;
    case nmp_gauge: tagged = application(gauge_tag); break;
    case nmp_time_ticks: tagged = application(time_ticks_tag); break;
    case nmp_opaque:
      tagged = application(opaque_tag);
      return npl_put_octets(&codec, &tagged, vxutil::as_bytes(variable.octets));
    default: npl_abandon(&codec); vxutil_err_raise(context, nmp::error::bad_value);
  }
  return npl_put_uint(&codec, &tagged, variable.number);
}

int put_varbinds(vxutil_global_context& context, npl_context& codec, const nmp_message& message) {
  if (const int begun = npl_put_seq_begin(&codec, nullptr)) return begun;
  for (const nmp_variable& variable : message.variables) {
    if (const int begun = npl_put_seq_begin(&codec, nullptr)) return begun;
    if (const int put = npl_put_oid(&codec, nullptr, variable.name)) return put;
    if (const int put = put_value(context, codec, variable)) return put;
    if (const int ended = npl_put_seq_end(&codec, nullptr)) return ended;
  }
  return npl_put_seq_end(&codec, nullptr);
}

// The status and index go out sign-extended, as the 16 bits were signed where they were made.
int put_pdu(vxutil_global_context& context, npl_context& codec, const nmp_message& message) {
  npl_element pdu = npl_tagged(npl_context_specific, message.pdu_type);
  if (const int begun = npl_put_seq_begin(&codec, &pdu)) return begun;
  if (const int put = npl_put_uint(&codec, nullptr, message.request_id)) return put;
  if (const int put =
          nmp_put_integer(&codec, nullptr, static_cast<std::int16_t>(message.error_status))) {
    return put;
  }
  if (const int put =
          nmp_put_integer(&codec, nullptr, static_cast<std::int16_t>(message.error_index))) {
    return put;
  }
  if (const int put = put_varbinds(context, codec, message)) return put;
  return npl_put_seq_end(&codec, &pdu);
}

// Everything but closing the outermost element, which sends it.
int put_message(vxutil_global_context& context, npl_context& codec, const nmp_message& message) {
  if (const int begun = npl_put_seq_begin(&codec, nullptr)) return begun;
  if (const int put = npl_put_uint(&codec, nullptr, message.version)) return put;
  if (const int put = npl_put_octets(&codec, nullptr, vxutil::as_bytes(message.community))) {
    return put;
  }
  return put_pdu(context, codec, message);
}

// The codec dumps what it writes, community and all, while its owner traces in detail; the
// engine's own dump of the message shows everything else.
class CodecDumpOff {
 public:
  CodecDumpOff(npl_context& codec, bool needed)
      : tracer_(needed && codec.owner != nullptr ? &codec.owner->trace : nullptr),
        level_(tracer_ != nullptr ? tracer_->level : 0) {
    if (tracer_ != nullptr) {
      tracer_->level = std::min(level_, static_cast<int>(Level::detail) - 1);
    }
  }
  CodecDumpOff(const CodecDumpOff&) = delete;
  CodecDumpOff& operator=(const CodecDumpOff&) = delete;
  ~CodecDumpOff() {
    if (tracer_ != nullptr) tracer_->level = level_;
  }

 private:
  vxutil::Tracer* tracer_;
  int level_;
};

}  // namespace

int nmp_error(vxutil_global_context& context, vxutil::ErrorCode code) {
  return vxutil_err_push(context, code);
}

int nmppini_init(vxutil_global_context* context, nmp_state** state) {
  if (context == nullptr) return nmp::error::internal;
  if (context->snmp == nullptr) {
    const vxutil::TraceScope trace(context, "nmppini_init", vxutil::Marks::none);
    if (vxutil_msg_register(*context, nmp::facility, "NETWORK", "NMP") != 0) {
      trace(Level::failure, "error registering SNMP message file\n");
      vxutil_err_push(*context, vxutil::error::no_message_file);
      return nmp_error(*context, nmp::error::initialization_failed);
    }
    try {
      context->snmp = vxutil::make_owned<nmp_state>();
    } catch (const std::bad_alloc&) {
      return nmp_error(*context, nmp::error::memory_exhausted);
    }
  }
  if (state != nullptr) *state = context->snmp.get();
  return 0;
}

int nmpidei_deinit(vxutil_global_context& context) {
  const vxutil::TraceScope trace(context, "nmpidei_deinit", vxutil::Marks::none);
  trace(Level::detail, "de-initializing SNMP\n");
  context.snmp.reset();
  return 0;
}

int nmpipmsg_put_message(vxutil_global_context& context, npl_context& codec, nmp_message& message) {
  const vxutil::TraceScope trace(context, "nmpipmsg_put_message");
  nmp_state* state = nullptr;
  if (const int initialised = nmppini_init(&context, &state)) return initialised;
  if (message.request_id == 0) message.request_id = ++state->last_request_id;
  message.version = 0;
  if (trace.on(Level::detail)) nmp_trace_message(context, message);

  const CodecDumpOff quiet(codec, !message.community.empty());
  if (put_message(context, codec, message) != 0) {
    npl_abandon(&codec);
    trace(Level::failure, "internal ASN.1 error while sending SNMP message\n");
    return nmp_error(context, nmp::error::cannot_encode);
  }
  if (npl_put_seq_end(&codec, nullptr) != 0 || npl_flush(&codec) != 0) {
    npl_abandon(&codec);
    trace(Level::detail, "network error while sending SNMP message\n");
    return nmp_error(context, nmp::error::io_failure);
  }
  return 0;
}
