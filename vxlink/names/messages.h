#pragma once

// Name-server messages in memory, and the pool of the names client that they come from.
//
// A message taken from the pool keeps the arrays and buffers that it grew, so that the next
// message of the same type reuses them; counts are reset, buffers only grown. What a message held
// before is never shown again: reused names, values and counts start empty.

#include <cstdint>

#include "vxlink/names/record_types.h"
#include "vxlink/names/values.h"
#include "vxutil/memory.h"
#include "vxutil/vxutil.h"

/// Message types.
enum : std::uint8_t {
  nngt_query = 100,
  nngt_rename = 101,
  nngt_delete = 102,
  nngt_update = 103,
  nngt_empty = 104,
  nngt_scan = 105,
};
[[nodiscard]] constexpr bool nngt_is_message_type(unsigned type) {
  return type >= nngt_query && type <= nngt_scan;
}

/// Return codes of a response.
enum : std::uint8_t {
  nngt_ok = 0,
  nngt_no_such_name = 1,
  nngt_content_error = 2,
  nngt_cname_loop = 3,
  nngt_server_failure = 4,
  nngt_name_exists = 5,
  nngt_not_authority = 6,
  nngt_not_a_leaf = 7,
  nngt_not_allowed = 8,
  nngt_unknown_type = 9,
  nngt_metadata_violation = 10,
  nngt_version_skew = 11,
};
inline constexpr std::uint8_t nngt_last_return_code = nngt_version_skew;

/// Message flags.
enum : std::uint16_t {
  nngt_request = 0x01,  ///< clear in a response
  nngt_forwarding_available = 0x02,
  nngt_forwarding_desired = 0x04,
  nngt_authoritative_answer = 0x08,
  nngt_authority_required = 0x10,
  nngt_trace_desired = 0x20,
};

/// Internal flags of a message, which are never sent.
enum : std::uint16_t { nngt_in_use = 0x01, nngt_initialized = 0x02 };

/// Flags of an update, of an object and of a record.
enum : std::uint16_t { nngt_create_not_found = 0x01, nngt_cname_dereference = 0x02 };
enum : std::uint16_t { nngt_object_nack = 0x01, nngt_object_authoritative = 0x02 };
enum : std::uint16_t { nngt_record_nack = 0x01 };

/// Modification types of an update.
enum : std::int16_t {
  nngt_remove = 1,
  nngt_add = 2,
  nngt_replace = 3,
  nngt_insert_replace = 4,
  nngt_no_op = 5,
};
inline constexpr std::int16_t nngt_last_modification = nngt_no_op;

/// An array that starts with a capacity of 2, grows by 2 when it is full, and always keeps one
/// element spare beyond its capacity.
template <class T>
struct nngt_array {
  std::uint16_t used = 0;
  std::uint16_t capacity = 0;
  vxutil::Vector<T> elements;  ///< capacity + 1 of them once the array has any

  [[nodiscard]] T* begin() { return elements.data(); }
  [[nodiscard]] T* end() { return elements.data() + used; }
  [[nodiscard]] const T* begin() const { return elements.data(); }
  [[nodiscard]] const T* end() const { return elements.data() + used; }
  [[nodiscard]] bool empty() const { return used == 0; }
};

struct nngt_record {
  std::uint16_t flags = 0;
  nncp_type_ref type;
  nng_value value;
};

struct nngt_object {
  nng_counted_name name;
  nngt_array<nngt_record> records;
  std::uint32_t ttl = 0;  ///< seconds
  std::uint16_t flags = 0;
};

using nngt_objarr = nngt_array<nngt_object>;

struct nngt_query_part {
  nngt_array<nncp_type_ref> desired;
  nngt_objarr answers;
};

struct nngt_rename_part {
  nng_counted_name new_name;
  std::uint32_t ttl = 0;  ///< what the object gets under its new name
};

struct nngt_update_part {
  std::uint16_t flags = 0;
  std::int16_t modification = 0;
  std::uint32_t ttl = 0;
  nngt_record data;
  nng_value replacement;
};

struct nngt_pool_block;

/// A pooled message. Only the part of its type is in use: query and scan, rename, or update.
struct nngt_msg {
  std::uint8_t my_version = 0;   ///< the sender's protocol version
  std::uint8_t low_version = 0;  ///< the lowest that the sender accepts
  std::uint8_t type = 0;         ///< 0 in a message that was never used
  std::uint8_t return_code = 0;
  std::uint16_t request_id = 0;
  std::uint16_t flags = 0;
  std::uint16_t internal_flags = 0;
  nngt_pool_block* block = nullptr;
  nng_counted_name object_name;
  nngt_objarr name_server;
  nngt_objarr additional;
  nngt_objarr alias_dereference;
  nngt_objarr forwarding_trace;
  nngt_query_part query;
  nngt_rename_part rename;
  nngt_update_part update;

  [[nodiscard]] bool in_use() const { return (internal_flags & nngt_in_use) != 0; }
  [[nodiscard]] bool is_request() const { return (flags & nngt_request) != 0; }
  [[nodiscard]] bool has_query_part() const { return type == nngt_query || type == nngt_scan; }
};

struct nngt_pool_block {
  std::uint16_t capacity = 0;
  std::uint16_t taken = 0;
  vxutil::Vector<nngt_msg> messages;  ///< never resized, so that messages stay where they are
};

/// The message pool of a names client. Blocks are freed only with the pool.
struct nngt_pool {
  static constexpr std::uint16_t largest_first_block = 256;
  static constexpr std::uint16_t extension_block = 10;

  std::uint16_t first_block_size = 0;
  std::uint16_t taken = 0;     ///< messages in use
  std::uint16_t capacity = 0;  ///< messages in all blocks
  vxutil::Vector<vxutil::Owned<nngt_pool_block>> blocks;
};

/// Makes the pool unless there is one; a first block holds at most 256 messages.
void nngtini_init_msg(vxutil_global_context& context, vxutil::Owned<nngt_pool>& pool,
                      std::uint16_t first_block_size);
void nngtdei_deinit_msg(vxutil_global_context& context, vxutil::Owned<nngt_pool>& pool);

/// A message in use, prepared for its type. It stays the pool's: give it back with
/// nngtrms_release_msg.
[[nodiscard]] nngt_msg& nngtnms_new_msg(vxutil_global_context& context, nngt_pool& pool,
                                        std::uint16_t request_id, std::uint8_t type,
                                        std::uint8_t return_code, std::uint16_t flags);
void nngtims_init_msg(vxutil_global_context& context, nngt_msg& message, std::uint8_t type,
                      std::uint16_t request_id, std::uint8_t return_code, std::uint16_t flags);
/// Releasing a message that is not in use changes nothing.
void nngtrms_release_msg(vxutil_global_context& context, nngt_pool& pool, nngt_msg& message);
/// Frees the part of the message's type.
void nngtfmt_free_msg_type(vxutil_global_context& context, nngt_msg& message);

/// Fills the update part: the modification, the data record's type and the old value (NULL when
/// none), and the new value as the replacement (NULL when none).
void nngt_set_update(vxutil_global_context& context, std::int16_t modification,
                     const nncp_type_ref& type, const nng_value* old_value,
                     const nng_value* new_value, nngt_msg& message);

/// Empties an array of objects, and the records of each, keeping every buffer.
void nngt_reset_objarr(nngt_objarr& objects);
/// Append an element, empty, and give it.
nngt_object& nngt_add_object(vxutil_global_context& context, nngt_objarr& objects);
nngt_record& nngt_add_record(vxutil_global_context& context, nngt_object& object);
nncp_type_ref& nngt_add_array_slot(vxutil_global_context& context, nngt_array<nncp_type_ref>& list);

// Texts of traces; "[unknown]" beyond the vocabularies.
[[nodiscard]] const char* nngt_type_text(unsigned type);
[[nodiscard]] const char* nngt_return_code_text(unsigned code);
[[nodiscard]] const char* nngt_modification_text(int modification);
