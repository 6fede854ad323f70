// The pool that messages are taken from and given back to.
#include <algorithm>

#include "vxlink/names/messages.h"
#include "vxlink/names/names_errors.h"
#include "vxutil/trace.h"

using vxutil::Level;
using vxutil::Marks;
using vxutil::TraceScope;
namespace error = nnc::error;

namespace {

nngt_pool_block& add_block(vxutil_global_context& context, nngt_pool& pool,
                           std::uint16_t capacity) {
  const std::size_t bytes = sizeof(nngt_pool_block) + capacity * sizeof(nngt_msg);
  nngt_pool_block* added = nullptr;
  nnc::raising_on_no_memory(context, error::no_memory_for_pool_block, bytes, [&] {
    auto block = vxutil::make_owned<nngt_pool_block>();
    block->messages.resize(capacity);
    block->capacity = capacity;
    pool.blocks.reserve(pool.blocks.size() + 1);
    added = block.get();
    pool.blocks.push_back(std::move(block));
  });
  pool.capacity = static_cast<std::uint16_t>(pool.capacity + capacity);
  return *added;
}

// The first message not in use, in the first block that has one; the counts say there is one.
nngt_pool_block& block_with_free_message(nngt_pool& pool) {
  for (const auto& block : pool.blocks) {
    if (block->taken != block->capacity) return *block;
  }
  return *pool.blocks.back();
}

nngt_msg& free_message(nngt_pool_block& block) {
  for (nngt_msg& message : block.messages) {
    if (!message.in_use()) return message;
  }
  return block.messages.front();
}

// Empties the part of the message's type, keeping its buffers.
void clear_type_part(nngt_msg& message) {
  switch (message.type) {
    case nngt_query:
    case nngt_scan:
      message.query.desired.used = 0;
      nngt_reset_objarr(message.query.answers);
      break;
    case nngt_rename:
      message.rename.new_name.text.clear();
      message.rename.ttl = 0;
      break;
    case nngt_update: {
      nngt_update_part& update = message.update;
      update.flags = 0;
      update.modification = 0;
      update.ttl = 0;
      update.data.flags = 0;
      update.data.type.code = 0;
      update.data.type.name.text.clear();
      update.data.value.type = nng_null;
      update.data.value.data.clear();
      update.replacement.type = nng_null;
      update.replacement.data.clear();
      break;
    }
    default: break;
  }
}

}  // namespace

void nngtini_init_msg(vxutil_global_context& context, vxutil::Owned<nngt_pool>& pool,
                      std::uint16_t first_block_size) {
  if (pool) return;
  nnc::raising_on_no_memory(context, error::no_memory_for_pool, sizeof(nngt_pool),
                            [&] { pool = vxutil::make_owned<nngt_pool>(); });
  // A block of no messages could give none.
  pool->first_block_size =
      std::clamp<std::uint16_t>(first_block_size, 1, nngt_pool::largest_first_block);
  const TraceScope trace(context, "nngtini_init_msg", Marks::none);
  trace(Level::detail, "initializing PDU subsystem, initial pool size is %u\n",
        pool->first_block_size);
}

namespace {

// The arrays own their elements; what is left is the line that says an allocated one goes.
void free_objarr(const TraceScope& trace, const nngt_objarr& objects) {
  if (objects.capacity != 0) trace(Level::detail, "free message object array\n");
}

// Reports a message going with its pool, and gives it back first if it is still in use.
void free_msg(vxutil_global_context& context, nngt_pool& pool, nngt_msg& message) {
  const TraceScope trace(context, "nngtfms_free_msg", Marks::none);
  trace(Level::dump, "message ID %d\n", message.request_id);
  trace(Level::dump, message.is_request() ? "message was a request\n" : "message was a response\n");
  trace(Level::detail, "message free, type %u\n", message.type);
  if ((message.internal_flags & nngt_initialized) == 0) return;
  if (message.in_use()) {
    trace(Level::dump, "message %d not yet released.  releasing...\n", message.request_id);
    nngtrms_release_msg(context, pool, message);
  }
  for (const nngt_objarr* section : {&message.name_server, &message.additional,
                                     &message.alias_dereference, &message.forwarding_trace}) {
    free_objarr(trace, *section);
  }
  if (message.has_query_part()) free_objarr(trace, message.query.answers);
  // The pool goes in destructors, where a raise for a strange type would end the process.
  if (nngt_is_message_type(message.type)) nngtfmt_free_msg_type(context, message);
}

}  // namespace

void nngtdei_deinit_msg(vxutil_global_context& context, vxutil::Owned<nngt_pool>& pool) {
  if (!pool) return;
  const TraceScope trace(context, "nngtdei_deinit_msg", Marks::none);
  for (const auto& block : pool->blocks) {
    trace(Level::dump, "free message pool block\n");
    for (nngt_msg& message : block->messages) free_msg(context, *pool, message);
  }
  pool.reset();
}

nngt_msg& nngtnms_new_msg(vxutil_global_context& context, nngt_pool& pool, std::uint16_t request_id,
                          std::uint8_t type, std::uint8_t return_code, std::uint16_t flags) {
  const TraceScope trace(context, "nngtnms_new_msg", Marks::none);
  trace(Level::detail, "new message, ID %u, type %u\n", request_id, type);
  nngt_pool_block* block = nullptr;
  if (pool.capacity == 0) {
    trace(Level::detail, "initial message pool block, size %u\n", pool.first_block_size);
    block = &add_block(context, pool, pool.first_block_size);
  } else if (pool.taken >= pool.capacity) {
    trace(Level::detail, "extension message pool block, size %u\n", nngt_pool::extension_block);
    block = &add_block(context, pool, nngt_pool::extension_block);
  } else {
    block = &block_with_free_message(pool);
  }
  nngt_msg& message = free_message(*block);
  nngtims_init_msg(context, message, type, request_id, return_code, flags);
  message.internal_flags = nngt_in_use | nngt_initialized;
  message.block = block;
  ++pool.taken;
  ++block->taken;
  return message;
}

void nngtims_init_msg(vxutil_global_context& context, nngt_msg& message, std::uint8_t type,
                      std::uint16_t request_id, std::uint8_t return_code, std::uint16_t flags) {
  const TraceScope trace(context, "nngtims_init_msg", Marks::none);
  if (message.type != 0 && message.type != type) {
    trace(Level::detail, "message type switch, %u -> %u\n", message.type, type);
    nngtfmt_free_msg_type(context, message);
  } else if (message.type != 0 && !nngt_is_message_type(message.type)) {
    vxutil_err_raise(context, error::bad_type_to_reuse, {message.type});
  }
  clear_type_part(message);
  nngt_reset_objarr(message.name_server);
  nngt_reset_objarr(message.additional);
  nngt_reset_objarr(message.alias_dereference);
  nngt_reset_objarr(message.forwarding_trace);
  message.type = type;
  message.request_id = request_id;
  message.return_code = return_code;
  message.flags = flags;
  message.my_version = 0;
  message.low_version = 0;
  message.object_name.text.clear();
}

void nngtrms_release_msg(vxutil_global_context& context, nngt_pool& pool, nngt_msg& message) {
  TraceScope trace(context, "nngtrms_release_msg");
  trace(Level::dump, "Message ID %d\n", message.request_id);
  trace(Level::dump, "msg pointer = %p\n", static_cast<void*>(&message));
  if (!message.in_use()) {
    trace(Level::dump, "message not in use\n");
    return;
  }
  message.internal_flags &= ~nngt_in_use;
  --pool.taken;
  --message.block->taken;
}

void nngtfmt_free_msg_type(vxutil_global_context& context, nngt_msg& message) {
  const TraceScope trace(context, "nngtfmt_free_msg_type", Marks::none);
  trace(Level::detail, "type-specific message free, type %u\n", message.type);
  if ((message.internal_flags & nngt_initialized) == 0) return;
  switch (message.type) {
    case nngt_query:
    case nngt_scan: message.query = {}; break;
    case nngt_rename: message.rename = {}; break;
    case nngt_update: message.update = {}; break;
    case nngt_delete:
    case nngt_empty: break;
    default: vxutil_err_raise(context, error::bad_type_to_free, {message.type});
  }
}
