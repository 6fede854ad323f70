// The operations of the names client: requests to the names servers, the answers of the last one,
// and names with the default domain.

#include <cstring>
#include <string>

#include "vxlink/names/client.h"
#include "vxlink/names/names_errors.h"
#include "vxlink/naming/buffers.h"
#include "vxlink/naming/naming_errors.h"
#include "vxutil/context.h"

namespace {

using namespace nnf::nnc_error;

constexpr vxutil::ErrorCode bad_section{nnc::facility, 415};
constexpr vxutil::ErrorCode walk_stopped{nnc::facility, 416};
constexpr vxutil::ErrorCode bad_update{nnc::facility, 421};
constexpr vxutil::ErrorCode bad_record_type{nnc::facility, 422};

/// The caller's flags of a request.
enum : std::uint16_t {
  caller_authority_required = 0x01,
  caller_no_forwarding = 0x02,
  caller_cname_dereference = 0x04,
  caller_create_not_found = 0x08,
  caller_trace = 0x10,
};
/// A bit of deletes and updates that the flag vocabulary has no name for.
constexpr std::uint16_t change_request = 0x40;

using nnf::text_of;

std::uint16_t message_flags(std::uint8_t type, std::uint16_t caller) {
  std::uint16_t flags = nngt_request;
  if ((caller & caller_no_forwarding) == 0) flags |= nngt_forwarding_desired;
  if ((caller & caller_authority_required) != 0 && (type == nngt_query || type == nngt_update)) {
    flags |= nngt_authority_required;
  }
  if ((caller & caller_trace) != 0) flags |= nngt_trace_desired;
  if (type == nngt_delete || type == nngt_update) flags |= change_request;
  return flags;
}

void set_object_name(vxutil_global_context& context, std::string_view name,
                     nng_counted_name& target) {
  if (!nng_set_domain_name(context, name, target)) vxutil_err_raise(context, bad_name, {name});
}

void set_type(vxutil_global_context& context, std::string_view type, nncp_type_ref& reference) {
  if (!nncp_parse_type(context, type, reference)) {
    vxutil_err_raise(context, bad_record_type, {type});
  }
}

/// What a request operation hands to the engine besides its message.
struct Outs {
  std::uint16_t* response_flags = nullptr;
  char* answered_name = nullptr;
  std::uint16_t answered_size = 0;
  std::uint16_t* answered_length = nullptr;
};

/// Takes a message, fills it with `fill`, sends it and gives it back; 0 or an error number.
template <class Fill>
int send(vxutil_global_context* context, std::uint8_t type, std::uint16_t caller_flags,
         const Outs& outs, Fill&& fill) {
  if (outs.response_flags != nullptr) *outs.response_flags = 0;
  if (outs.answered_length != nullptr) *outs.answered_length = 0;
  nnc_client* client = nullptr;
  if (const int failed = nncpcin_maybe_init(context, &client, 0)) return failed;
  nnc_config& config = *client->config;
  if (type == nngt_query) {
    config.answer_count = 0;
    config.answer_ttl = 0;
  }
  const std::uint16_t id = ++config.last_request_id;
  nngt_msg* message = nullptr;
  try {
    message = &nngtnms_new_msg(*context, *client->pool, id, type, nngt_ok,
                               message_flags(type, caller_flags));
    fill(*context, *message);
  } catch (const vxutil::Raised& raised) {
    if (message != nullptr) nngtrms_release_msg(*context, *client->pool, *message);
    return raised.code.facility == nnc::facility ? raised.code.number
                                                 : nncp_record_error(*context, no_memory);
  } catch (const std::bad_alloc&) {
    if (message != nullptr) nngtrms_release_msg(*context, *client->pool, *message);
    return nncp_record_error(*context, no_memory);
  }
  std::uint16_t ignored = 0;
  const int result = nncpsrq_send_request(
      *client, *message, outs.answered_name, outs.answered_size, outs.answered_length,
      outs.response_flags != nullptr ? outs.response_flags : &ignored);
  nngtrms_release_msg(*context, *client->pool, *message);
  return result;
}

/// One answer for each record of an object that the server did not refuse, up to `capacity`.
std::uint16_t fill_answers(const nngt_object& object, nnf_answer* answers, std::uint16_t capacity,
                           std::uint16_t filled) {
  for (const nngt_record& record : object.records) {
    if (filled >= capacity) break;
    if ((record.flags & nngt_record_nack) != 0) continue;
    const char* type = nncp_type_name(record.type);
    answers[filled++] = {type, static_cast<std::uint16_t>(std::strlen(type)), &record.value};
  }
  return filled;
}

const nngt_objarr* section_of(const nngt_msg& response, std::uint16_t section) {
  switch (section) {
    case 1: return &response.additional;
    case 2: return &response.name_server;
    case 3: return &response.alias_dereference;
    case 4: return &response.forwarding_trace;
    default: return nullptr;
  }
}

}  // namespace

int nnci_query_name(vxutil_global_context* context, const char* name, std::uint16_t length,
                    const char* const* types, std::uint16_t type_count, std::uint16_t flags,
                    std::uint16_t* response_flags, std::uint16_t* answer_count, std::uint32_t* ttl,
                    char* answered_name, std::uint16_t answered_size,
                    std::uint16_t* answered_length) {
  if (answer_count != nullptr) *answer_count = 0;
  if (ttl != nullptr) *ttl = 0;
  const std::string_view object = text_of(name, length);
  const int result = send(context, nngt_query, flags,
                          {response_flags, answered_name, answered_size, answered_length},
                          [&](vxutil_global_context& owner, nngt_msg& message) {
                            for (std::uint16_t index = 0; index < type_count; ++index) {
                              set_type(owner, text_of(types[index], 0),
                                       nngt_add_array_slot(owner, message.query.desired));
                            }
                            set_object_name(owner, object, message.object_name);
                          });
  if (nnc_client* client = context != nullptr ? context->names_client.get() : nullptr;
      client != nullptr && client->config) {
    if (answer_count != nullptr) *answer_count = client->config->answer_count;
    if (ttl != nullptr) *ttl = client->config->answer_ttl;
  }
  return result;
}

int nnci_delete_name(vxutil_global_context* context, const char* name, std::uint16_t length,
                     std::uint16_t flags, std::uint16_t* response_flags) {
  const std::string_view object = text_of(name, length);
  return send(context, nngt_delete, flags, {response_flags},
              [&](vxutil_global_context& owner, nngt_msg& message) {
                set_object_name(owner, object, message.object_name);
              });
}

int nnci_rename_name(vxutil_global_context* context, const char* name, std::uint16_t length,
                     const char* new_name, std::uint16_t new_length, std::uint32_t ttl,
                     std::uint16_t flags, std::uint16_t* response_flags) {
  const std::string_view object = text_of(name, length);
  const std::string_view renamed = text_of(new_name, new_length);
  return send(context, nngt_rename, flags, {response_flags},
              [&](vxutil_global_context& owner, nngt_msg& message) {
                set_object_name(owner, object, message.object_name);
                set_object_name(owner, renamed, message.rename.new_name);
                message.rename.ttl = ttl;
              });
}

int nnci_update_name(vxutil_global_context* context, const char* name, std::uint16_t length,
                     std::uint32_t ttl, const nnf_update* change, std::uint16_t flags,
                     std::uint16_t* response_flags, char* answered_name,
                     std::uint16_t answered_size, std::uint16_t* answered_length) {
  const std::string_view object = text_of(name, length);
  return send(
      context, nngt_update, flags, {response_flags, answered_name, answered_size, answered_length},
      [&](vxutil_global_context& owner, nngt_msg& message) {
        nngt_update_part& update = message.update;
        update.flags = 0;
        if ((flags & caller_create_not_found) != 0) update.flags |= nngt_create_not_found;
        if ((flags & caller_cname_dereference) != 0) update.flags |= nngt_cname_dereference;
        update.ttl = ttl;
        set_object_name(owner, object, message.object_name);
        nncp_type_ref type;
        set_type(owner, text_of(change->type, change->type_length), type);
        if (change->kind < 0 || change->kind > nngt_last_modification) {
          vxutil_err_raise(owner, bad_update, {change->kind, 0, nngt_last_modification});
        }
        const std::uint8_t old_type = change->old_value != nullptr ? change->old_value->type : 0;
        const std::uint8_t new_type = change->new_value != nullptr ? change->new_value->type : 0;
        for (const std::uint8_t data_type : {old_type, new_type}) {
          if (data_type > nng_last_data_type) vxutil_err_raise(owner, bad_data_type, {data_type});
        }
        if ((change->kind == nngt_replace || change->kind == nngt_insert_replace) &&
            old_type != nng_null && old_type != new_type) {
          vxutil_err_raise(owner, bad_update);
        }
        nngt_set_update(owner, change->kind, type, change->old_value, change->new_value, message);
      });
}

int nnci_get_answers(vxutil_global_context* context, nnf_answer* answers, std::uint16_t capacity,
                     std::uint16_t* count) {
  if (count != nullptr) *count = 0;
  nnc_client* client = nullptr;
  if (const int failed = nncpcin_maybe_init(context, &client, 0)) return failed;
  const nngt_msg* response = client->config->last_response;
  if (response == nullptr || !response->has_query_part()) return 0;
  std::uint16_t filled = 0;
  for (const nngt_object& object : response->query.answers) {
    filled = fill_answers(object, answers, capacity, filled);
  }
  if (count != nullptr) *count = filled;
  return 0;
}

int nnci_walk_answers(vxutil_global_context* context, std::uint16_t section,
                      nnc_walk_function function, void* argument) {
  nnc_client* client = nullptr;
  if (const int failed = nncpcin_maybe_init(context, &client, 0)) return failed;
  const nngt_msg* response = client->config->last_response;
  if (response == nullptr) return 0;
  const nngt_objarr* objects = section_of(*response, section);
  if (objects == nullptr) return nncp_record_error(*context, bad_section);
  std::uint16_t index = 0;
  for (const nngt_object& object : *objects) {
    const int failed = vxutil::protect(*context, no_memory, [&] {
      vxutil::Vector<nnf_answer> answers(object.records.used);
      const std::uint16_t filled = fill_answers(object, answers.data(), object.records.used, 0);
      const int stop = function(argument, index, object.name.text.data(),
                                static_cast<std::uint16_t>(object.name.text.size()), object.ttl,
                                answers.data(), filled);
      if (stop != 0) vxutil_err_raise(*context, walk_stopped, {stop});
      return 0;
    });
    if (failed != 0) {
      // What another facility raised stays below, and the walk says that it was stopped.
      if (context->errors.top().facility == nnc::facility) return failed;
      return nncp_record_error(*context, walk_stopped.number);
    }
    ++index;
  }
  return 0;
}

int nnci_qualify_name(vxutil_global_context* context, char* name, std::uint16_t size,
                      std::uint16_t* length) {
  nnc_client* client = nullptr;
  if (const int failed = nncpcin_maybe_init(context, &client, 0)) return failed;
  if (*length == 0 && name != nullptr) *length = static_cast<std::uint16_t>(std::strlen(name));
  const std::string_view text(name, *length);
  if (text.ends_with('.') && (text.size() == 1 || text[text.size() - 2] != '\\')) {
    name[--*length] = '\0';  // absolute
    return 0;
  }
  const std::size_t dot = text.find('.');
  if (dot != std::string_view::npos && dot > 0 && text[dot - 1] != '\\') return 0;
  const std::string& domain = client->config->default_domain.text;
  return nnci_append_domain(context, name, size, length, domain.data(),
                            static_cast<std::uint16_t>(domain.size()));
}

int nnci_append_domain(vxutil_global_context* context, char* name, std::uint16_t size,
                       std::uint16_t* length, const char* domain, std::uint16_t domain_length) {
  const std::size_t needed = std::size_t{*length} + domain_length + 2;
  if (size < needed) return vxutil_err_push(*context, buffer_too_small, {size, needed});
  if (*length > 0 && domain_length > 0) name[(*length)++] = '.';
  std::memcpy(name + *length, domain, domain_length);
  *length = static_cast<std::uint16_t>(*length + domain_length);
  name[*length] = '\0';
  return 0;
}

int nnci_validate_domain_name(vxutil_global_context* context, const char* name,
                              std::uint16_t length) {
  nnc_client* client = nullptr;
  if (const int failed = nncpcin_maybe_init(context, &client, 0)) return failed;
  const std::string_view text = text_of(name, length);
  if (nng_domain_syntax_ok(text)) return 0;
  return vxutil_err_push(*context, bad_name, {text});
}

int nnci_set_default_domain(vxutil_global_context* context, const char* name,
                            std::uint16_t length) {
  nnc_client* client = nullptr;
  if (const int failed = nncpcin_maybe_init(context, &client, 0)) return failed;
  nnc_config& config = *client->config;
  const std::string_view text =
      name == nullptr ? std::string_view(config.configured_domain.text) : text_of(name, length);
  bool valid = false;
  const int raised = vxutil::protect(*context, no_memory, [&] {
    valid = nng_set_domain_name(*context, text, config.default_domain);
    return 0;
  });
  // Whatever ran out below, the caller hears of a lack of memory.
  if (raised != 0) return nncp_record_error(*context, no_memory);
  if (valid) return 0;
  return vxutil_err_push(*context, bad_default_domain, {text});
}

int nnci_get_default_domain(vxutil_global_context* context, char* buffer, std::uint16_t size,
                            std::uint16_t* length) {
  nnc_client* client = nullptr;
  if (const int failed = nncpcin_maybe_init(context, &client, 0)) return failed;
  const std::string& domain = client->config->default_domain.text;
  if (const int failed = nnf::copy_to_buffer(*context, buffer, size, domain)) return failed;
  *length = static_cast<std::uint16_t>(domain.size());
  return 0;
}

namespace {

/// Runs a constructor of a value: 0, `refused` with the text when it refuses the input, or 400.
template <class Build>
int build_value(vxutil_global_context* context, vxutil::ErrorCode refused, std::string_view text,
                Build&& build) {
  nnc_client* client = nullptr;
  if (const int failed = nncpcin_maybe_init(context, &client, 0)) return failed;
  bool built = false;
  const int raised = vxutil::protect(*context, no_memory, [&] {
    built = build(*context);
    return 0;
  });
  if (raised != 0) return nncp_record_error(*context, no_memory);
  if (built) return 0;
  return refused.number == bad_meta_value.number ? vxutil_err_push(*context, refused)
                                                 : vxutil_err_push(*context, refused, {text});
}

}  // namespace

int nnci_make_addr_value(vxutil_global_context* context, std::string_view text, nng_value& value) {
  return build_value(context, bad_address_value, text, [&](vxutil_global_context& owner) {
    return nng_make_addr_value(owner, text, value);
  });
}

int nnci_make_domain_value(vxutil_global_context* context, std::string_view text,
                           nng_value& value) {
  return build_value(context, bad_name, text, [&](vxutil_global_context& owner) {
    return nng_make_domain_value(owner, text, value);
  });
}

int nnci_make_text_value(vxutil_global_context* context, std::uint8_t type, std::string_view text,
                         nng_value& value) {
  return build_value(context, bad_text_value, text, [&](vxutil_global_context& owner) {
    return nng_make_text_value(owner, type, text, value);
  });
}

int nnci_make_meta_value(vxutil_global_context* context, std::uint8_t type_code,
                         std::uint16_t flags, nng_value& value) {
  return build_value(context, bad_meta_value, {}, [&](vxutil_global_context& owner) {
    return nng_make_meta_value(owner, type_code, flags, value);
  });
}

int nnci_make_octet_value(vxutil_global_context* context, vxutil::Bytes octets, nng_value& value) {
  return build_value(context, no_memory, {}, [&](vxutil_global_context& owner) {
    return nng_make_octet_value(owner, octets, value);
  });
}
