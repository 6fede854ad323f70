// What a message read from a names server must be, beyond its form.
#include <algorithm>

#include "vxlink/names/message_elements.h"

namespace {

// Judges a fully read message by how its fields fit together, which the reader cannot tell from
// single elements. nngt_follows_rules checks the header and arrays first, then the part that
// belongs to the message's type.
bool has_any_or_alias(const nngt_array<nncp_type_ref>& desired) {
  return std::ranges::any_of(desired, [](const nncp_type_ref& type) {
    return type.code == nncp_any_type || type.code == nncp_cname_type;
  });
}

}  // namespace

bool nngt_follows_rules(const nngt_msg& message) {
  if (message.is_request()) {
    if (message.return_code != nngt_ok || !message.name_server.empty() ||
        !message.additional.empty() || !message.alias_dereference.empty()) {
      return false;
    }
  } else if (message.return_code > nngt_last_return_code) {
    return false;
  }
  if (message.has_query_part()) {
    const nngt_query_part& query = message.query;
    // Any and CNAME must stand alone in the list of desired types.
    if (query.desired.used > 1 && has_any_or_alias(query.desired)) return false;
    if (message.is_request() && !query.answers.empty()) return false;
  }
  if (message.type == nngt_update) {
    const nngt_update_part& update = message.update;
    if (update.modification > nngt_last_modification) return false;
    const bool replaces =
        update.modification == nngt_replace || update.modification == nngt_insert_replace;
    // A null old value leaves the type of the replacement free; otherwise both must have the same
    // type.
    if (replaces && update.data.value.type != nng_null &&
        update.replacement.type != update.data.value.type) {
      return false;
    }
  }
  return true;
}
