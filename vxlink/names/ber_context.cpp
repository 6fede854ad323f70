// Making a codec, checking it and the descriptors of its callers.
#include <algorithm>

#include "vxlink/names/ber_internal.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"
#include "vxutil/messages.h"
#include "vxutil/trace.h"

namespace error = npl::error;

int npl_create(vxutil_global_context& owner, npl_read_function read, npl_write_function write,
               npl_flush_function flush, void* user, vxutil::Owned<npl_context>& context) {
  context.reset();
  if (read == nullptr || write == nullptr || flush == nullptr) {
    return vxutil_err_push(owner, error::missing_function);
  }
  if (vxutil_msg_register(owner, npl::facility, "NETWORK", "NPL") != 0) {
    return vxutil_err_push(owner, error::no_message_file);
  }
  try {
    context = vxutil::make_owned<npl_context>();
  } catch (const std::bad_alloc&) {
    vxutil_err_raise(owner, error::no_memory_for_context, {sizeof(npl_context)});
  }
  context->owner = &owner;
  context->read = read;
  context->write = write;
  context->flush = flush;
  context->user = user;
  return 0;
}

void npl_destroy(vxutil::Owned<npl_context>& context) noexcept { context.reset(); }

int npl_refuse_context(npl_context* context) {
  if (context == nullptr) return error::no_context;
  return npl_error(*context, error::in_error_state);
}

int npl_error(npl_context& context, vxutil::ErrorCode code, vxutil::Arguments arguments) {
  return vxutil_err_push(*context.owner, code, arguments);
}

int npl_flush(npl_context* context) {
  if (const int checked = npl_check_ctx(context)) return checked;
  return context->flush(context->user);
}

void npl_abandon(npl_context* context) noexcept {
  if (context == nullptr) return;
  context->encoder_depth = 0;
  context->current_constructed = nullptr;
  context->current = nullptr;
  context->root.child_count = 0;
  context->decoder_depth = 0;
  context->state &= ~npl_context::header_read;
  context->remaining = 0;
  context->position = 0;
}

bool npl_is_known_universal_tag(std::uint16_t tag) noexcept {
  static constexpr std::uint16_t known[] = {
      npl_boolean,       npl_integer,    npl_bit_string,
      npl_octet_string,  npl_null,       npl_object_identifier,
      npl_sequence,      npl_ia5_string, npl_generalized_time,
      npl_general_string};
  return std::ranges::find(known, tag) != std::end(known);
}

int npl_refuse_element(npl_context& context, const npl_element& element, std::uint16_t own_type) {
  if ((element.flags & npl_has_class) == 0) return npl_error(context, error::no_class);
  if ((element.flags & npl_has_tag) == 0) return npl_error(context, error::no_tag);
  if (element.tag > npl::max_tag) return npl_error(context, error::tag_too_large, {element.tag});
  if (own_type != 0 && element.tag != own_type) {
    return npl_error(context, error::wrong_universal_type, {element.tag});
  }
  return npl_error(context, error::unsupported_universal_tag, {element.tag});
}

int npl_ensure_buffer(npl_context& context, npl_buffer& buffer, std::uint32_t need,
                      vxutil::ErrorCode no_memory) {
  // Checked before anything is allocated: the length may come from outside.
  if (need > npl::max_buffer - npl::buffer_slack) {
    return npl_error(context, error::longer_than_buffers, {need});
  }
  if (buffer.room != 0 && need <= buffer.room) return 0;
  const std::uint32_t room =
      std::min<std::uint32_t>(buffer.room + need + npl::buffer_slack, npl::max_buffer);
  try {
    buffer.data.resize(room);
  } catch (const std::bad_alloc&) {
    vxutil_err_raise(*context.owner, no_memory, {room});
  }
  buffer.room = static_cast<std::uint16_t>(room);
  return 0;
}

bool npl_tracing(const npl_context& context) noexcept {
  return context.owner->trace.level >= static_cast<int>(vxutil::Level::detail);
}
