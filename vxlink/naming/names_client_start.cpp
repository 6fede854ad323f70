// The names client of a context as the naming framework starts and stops it: its two names files
// and its default domain. Requests to names servers find none configured: this build of the client
// knows no names server yet, so each of them fails with 409.

#include <cstring>
#include <string>

#include "vxlink/names/values.h"
#include "vxlink/naming/buffers.h"
#include "vxlink/naming/names_client.h"
#include "vxlink/naming/names_files.h"
#include "vxlink/naming/naming_errors.h"
#include "vxutil/context.h"
#include "vxutil/parameters.h"
#include "vxutil/trace.h"

struct nnc_config {
  nng_counted_name default_domain;     ///< the current one
  nng_counted_name configured_domain;  ///< names.default_domain
  nnc_names_file local_names;
  nnc_names_file system_names;
};

struct nnc_client {
  vxutil_global_context* context = nullptr;
  std::optional<nnc_config> config;
};

namespace {

using namespace nnf::nnc_error;
using vxutil::Level;
using vxutil::TraceScope;

constexpr int nnc_messages = 8;

std::string_view text_of(const char* text, std::uint16_t length) {
  if (text == nullptr) return {};
  return {text, length == 0 ? std::strlen(text) : length};
}

nnc_config* config_of(vxutil_global_context* context) {
  nnc_client* client = nullptr;
  if (nncpcin_maybe_init(context, &client, 0) != 0) return nullptr;
  return &*client->config;
}

int configure(vxutil_global_context& context, nnc_config& config) {
  const TraceScope trace(context, "nncpcin_maybe_init", vxutil::Marks::none);
  nncpmlf_make_local_addrfile(context, config.local_names);
  nncpmsf_make_sys_addrfile(context, config.system_names);
  const std::string domain =
      vxutil_param_get_value(context.parameters, "names.default_domain").value_or("");
  if (!nng_set_domain_name(context, domain, config.default_domain) ||
      !nng_set_domain_name(context, domain, config.configured_domain)) {
    vxutil_err_push(context, bad_default_domain, {domain});
    trace(Level::failure, "Name Server API initialise failed, see error stack\n");
    return vxutil_err_push(context, start_failed);
  }
  trace(Level::user, "default name server domain is %s\n",
        nng_domain_text(config.configured_domain));
  return 0;
}

int no_server(vxutil_global_context* context) {
  if (config_of(context) == nullptr) return context == nullptr ? no_context : start_failed;
  return vxutil_err_push(*context, no_server_answered);
}

}  // namespace

int nncpcin_maybe_init(vxutil_global_context* context, nnc_client** out, std::uint16_t) {
  if (context == nullptr) return no_context;
  *out = context->names_client.get();
  if (*out != nullptr && (*out)->config) return 0;
  if (vxutil_msg_register(*context, nnc_messages, "NETWORK", "nnc") != 0) {
    const TraceScope trace(context, "nncpcin_maybe_init", vxutil::Marks::none);
    trace(Level::failure, "Name server API init failed, no error message file\n");
    vxutil_err_push(*context, vxutil::error::no_message_file, {"nnc"});
    return vxutil_err_push(*context, start_failed);
  }
  return vxutil::protect(*context, no_memory, [&] {
    if (!context->names_client) {
      context->names_client = vxutil::make_owned<nnc_client>();
      context->names_client->context = context;
    }
    nnc_client& client = *context->names_client;
    client.config.emplace();
    if (const int failed = configure(*context, *client.config)) {
      context->names_client.reset();
      *out = nullptr;
      return failed;
    }
    *out = &client;
    return 0;
  });
}

int nnci_deinit(vxutil_global_context* context) {
  if (context == nullptr) return no_context;
  if (!context->names_client || !context->names_client->config) {
    return vxutil_err_push(*context, no_context);
  }
  context->names_client.reset();
  return 0;
}

nnc_names_file& nncp_local_names_file(nnc_client& client) { return client.config->local_names; }
nnc_names_file& nncp_system_names_file(nnc_client& client) { return client.config->system_names; }

int nnci_query_name(vxutil_global_context* context, const char*, std::uint16_t, const char* const*,
                    std::uint16_t, std::uint16_t, std::uint16_t* response_flags,
                    std::uint16_t* answer_count, std::uint32_t* ttl, char*, std::uint16_t,
                    std::uint16_t* answered_length) {
  if (response_flags != nullptr) *response_flags = 0;
  if (answer_count != nullptr) *answer_count = 0;
  if (ttl != nullptr) *ttl = 0;
  if (answered_length != nullptr) *answered_length = 0;
  return no_server(context);
}

int nnci_delete_name(vxutil_global_context* context, const char*, std::uint16_t, std::uint16_t,
                     std::uint16_t* response_flags) {
  if (response_flags != nullptr) *response_flags = 0;
  return no_server(context);
}

int nnci_rename_name(vxutil_global_context* context, const char*, std::uint16_t, const char*,
                     std::uint16_t, std::uint32_t, std::uint16_t, std::uint16_t* response_flags) {
  if (response_flags != nullptr) *response_flags = 0;
  return no_server(context);
}

int nnci_update_name(vxutil_global_context* context, const char*, std::uint16_t, std::uint32_t,
                     const nnf_update*, std::uint16_t, std::uint16_t* response_flags, char*,
                     std::uint16_t, std::uint16_t* answered_length) {
  if (response_flags != nullptr) *response_flags = 0;
  if (answered_length != nullptr) *answered_length = 0;
  return no_server(context);
}

int nnci_get_answers(vxutil_global_context* context, nnf_answer*, std::uint16_t,
                     std::uint16_t* count) {
  if (count != nullptr) *count = 0;
  return config_of(context) == nullptr ? start_failed : 0;  // no response was ever read
}

int nnci_walk_answers(vxutil_global_context* context, std::uint16_t, nnc_walk_function, void*) {
  return config_of(context) == nullptr ? start_failed : 0;
}

int nnci_qualify_name(vxutil_global_context* context, char* name, std::uint16_t size,
                      std::uint16_t* length) {
  nnc_config* config = config_of(context);
  if (config == nullptr) return start_failed;
  if (*length == 0 && name != nullptr) *length = static_cast<std::uint16_t>(std::strlen(name));
  const std::string_view text(name, *length);
  if (text.ends_with('.') && (text.size() == 1 || text[text.size() - 2] != '\\')) {
    name[--*length] = '\0';  // absolute
    return 0;
  }
  const std::size_t dot = text.find('.');
  if (dot != std::string_view::npos && dot > 0 && text[dot - 1] != '\\') return 0;
  const std::string& domain = config->default_domain.text;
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
  if (config_of(context) == nullptr) return start_failed;
  const std::string_view text = text_of(name, length);
  if (nng_domain_syntax_ok(text)) return 0;
  return vxutil_err_push(*context, bad_name, {text});
}

int nnci_set_default_domain(vxutil_global_context* context, const char* name,
                            std::uint16_t length) {
  nnc_config* config = config_of(context);
  if (config == nullptr) return start_failed;
  const std::string text(name == nullptr ? std::string_view(config->configured_domain.text)
                                         : text_of(name, length));
  return vxutil::protect(*context, no_memory, [&] {
    if (nng_set_domain_name(*context, text, config->default_domain)) return 0;
    return vxutil_err_push(*context, bad_default_domain, {text});
  });
}

int nnci_get_default_domain(vxutil_global_context* context, char* buffer, std::uint16_t size,
                            std::uint16_t* length) {
  nnc_config* config = config_of(context);
  if (config == nullptr) return start_failed;
  const std::string& domain = config->default_domain.text;
  if (const int failed = nnf::copy_to_buffer(*context, buffer, size, domain)) return failed;
  *length = static_cast<std::uint16_t>(domain.size());
  return 0;
}
