#include "peers/names_server/names.h"

#include <algorithm>

#include "vxbas35w/vxbas35w.h"

namespace names_server {
namespace {

constexpr std::uint32_t default_ttl = 86400;

std::string key_of(std::string_view name) { return vxbas35w::to_lower(name); }

/// The data type of the values of a record type.
std::uint8_t data_type_of(std::string_view type) {
  const std::string key = key_of(type);
  if (key == "a.smd" || key == "v1addr.npd.omd") return nng_addr;
  if (key == "nv.smd") return nng_nvstr;
  if (key == "dn.smd") return nng_domain;
  if (key == "ctxt.smd") return nng_ctext;
  if (key == "oct.smd") return nng_octet;
  return nng_text;
}

bool make_value(vxutil_global_context& context, std::uint8_t type, std::string_view text,
                nng_value& value) {
  switch (type) {
    case nng_addr: return nng_make_addr_value(context, text, value);
    case nng_domain: return nng_make_domain_value(context, text, value);
    case nng_octet: return nng_make_octet_from_hex(context, text, value);
    default: return nng_make_text_value(context, type, text, value);
  }
}

bool same_type(const nncp_type_ref& left, const nncp_type_ref& right) {
  return left.code == right.code && key_of(left.name.text) == key_of(right.name.text);
}

bool wanted(const nngt_msg& request, const nncp_type_ref& type) {
  if (request.query.desired.empty()) return true;
  return std::any_of(request.query.desired.begin(), request.query.desired.end(),
                     [&](const nncp_type_ref& desired) {
                       return desired.code == nncp_any_type || same_type(desired, type);
                     });
}

void copy_type(vxutil_global_context& context, const nncp_type_ref& from, nncp_type_ref& to) {
  to.code = from.code;
  (void)nng_set_domain_name(context, from.name.text, to.name);
}

}  // namespace

Entry* Names::find(std::string_view name) {
  const auto found = entries_.find(key_of(name));
  return found == entries_.end() ? nullptr : &found->second;
}

bool Names::add(vxutil_global_context& context, std::string_view name, std::string_view type,
                std::string_view value) {
  Record record;
  if (!nncp_parse_type(context, type, record.type) ||
      !make_value(context, data_type_of(type), value, record.value)) {
    return false;
  }
  const std::scoped_lock lock(guard_);
  Entry& entry = entries_[key_of(name)];
  if (entry.name.empty()) entry = {std::string(name), default_ttl, {}};
  entry.records.push_back(std::move(record));
  return true;
}

std::uint8_t Names::answer(vxutil_global_context& context, const nngt_msg& request,
                           nngt_msg& response) {
  const std::scoped_lock lock(guard_);
  (void)nng_set_domain_name(context, request.object_name.text, response.object_name);
  switch (request.type) {
    case nngt_query: return query(context, request, response);
    case nngt_update: return update(context, request);
    case nngt_rename: return rename(request);
    case nngt_delete: return remove(request);
    default: return nngt_not_allowed;
  }
}

std::uint8_t Names::query(vxutil_global_context& context, const nngt_msg& request,
                          nngt_msg& response) {
  const Entry* entry = find(request.object_name.text);
  if (entry == nullptr) return nngt_no_such_name;
  nngt_object& object = nngt_add_object(context, response.query.answers);
  (void)nng_set_domain_name(context, entry->name, object.name);
  object.ttl = entry->ttl;
  object.flags = nngt_object_authoritative;
  for (const Record& record : entry->records) {
    if (!wanted(request, record.type)) continue;
    nngt_record& added = nngt_add_record(context, object);
    copy_type(context, record.type, added.type);
    nng_copy_value(context, added.value, record.value);
  }
  return nngt_ok;
}

std::uint8_t Names::update(vxutil_global_context& /*context*/, const nngt_msg& request) {
  const nngt_update_part& change = request.update;
  Entry* entry = find(request.object_name.text);
  if (entry == nullptr) {
    if ((change.flags & nngt_create_not_found) == 0) return nngt_no_such_name;
    entry = &entries_[key_of(request.object_name.text)];
    *entry = {request.object_name.text, change.ttl != 0 ? change.ttl : default_ttl, {}};
  }
  auto& records = entry->records;
  const auto matching = [&](const Record& record) {
    return same_type(record.type, change.data.type) &&
           (change.data.value.type == nng_null || record.value == change.data.value);
  };
  const auto found = std::find_if(records.begin(), records.end(), matching);
  const Record added{change.data.type, change.replacement};
  switch (change.modification) {
    case nngt_remove:
      if (found == records.end()) return nngt_no_such_name;
      std::erase_if(records, matching);
      return nngt_ok;
    case nngt_add: records.push_back(added); return nngt_ok;
    case nngt_replace:
      if (found == records.end()) return nngt_no_such_name;
      *found = added;
      return nngt_ok;
    case nngt_insert_replace:
      if (found == records.end()) {
        records.push_back(added);
      } else {
        *found = added;
      }
      return nngt_ok;
    default: return nngt_ok;
  }
}

std::uint8_t Names::rename(const nngt_msg& request) {
  const std::string from = key_of(request.object_name.text);
  const std::string to = key_of(request.rename.new_name.text);
  const auto found = entries_.find(from);
  if (found == entries_.end()) return nngt_no_such_name;
  if (entries_.contains(to)) return nngt_name_exists;
  Entry entry = std::move(found->second);
  entries_.erase(found);
  entry.name = request.rename.new_name.text;
  if (request.rename.ttl != 0) entry.ttl = request.rename.ttl;
  entries_.emplace(to, std::move(entry));
  return nngt_ok;
}

std::uint8_t Names::remove(const nngt_msg& request) {
  return entries_.erase(key_of(request.object_name.text)) > 0 ? nngt_ok : nngt_no_such_name;
}

}  // namespace names_server
