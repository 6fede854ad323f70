// The names client of a context: its start with the names. parameters, and its release.

#include <cstring>

#include "vxbas35w/vxbas35w.h"
#include "vxlink/names/client.h"
#include "vxlink/names/names_errors.h"
#include "vxlink/naming/naming_errors.h"
#include "vxutil/context.h"
#include "vxutil/messages.h"
#include "vxutil/parameters.h"
#include "vxutil/time.h"
#include "vxutil/trace.h"

namespace {

using namespace nnf::nnc_error;
using vxutil::Level;
using vxutil::TraceScope;

constexpr const char* function = "nncpcin_maybe_init";
constexpr vxutil::ErrorCode out_of_range{nnc::facility, 501};

// The defaults of the numeric parameters, and what the file may give.
constexpr std::uint32_t default_retry_seconds = 15;
constexpr std::uint32_t max_retry_seconds = 600;
constexpr std::uint32_t default_retries = 1;
constexpr std::uint32_t max_retries = 5;
constexpr std::uint32_t default_open_connections = 10;
constexpr std::uint32_t min_open_connections = 3;
constexpr std::uint32_t max_open_connections = 64;
// The default lies below what the file may give, and holds as it is.
constexpr std::uint32_t default_pool_size = 2;
constexpr std::uint32_t min_pool_size = 3;
constexpr std::uint32_t max_pool_size = 256;

void configure(nnc_client& client, nnc_config& config, std::uint16_t suggestion) {
  vxutil_global_context& context = *client.context;
  const TraceScope trace(context, function, vxutil::Marks::none);
  ++client.references;

  // Ids start anywhere, so that a response to an earlier client is not taken for this one's.
  config.last_request_id = static_cast<std::uint16_t>(vxutil_time_current() * 111);
  trace(Level::detail, "first request sent to name server will have ID %u\n",
        unsigned{static_cast<std::uint16_t>(config.last_request_id + 1)});

  config.initial_retry_timeout =
      nncp_get_number_param(client, "names.initial_retry_timeout", default_retry_seconds, 1,
                            max_retry_seconds, nnc::facility, out_of_range.number) *
      100;
  trace(Level::user, "initial retry timeout for all name servers is %lu csecs\n",
        static_cast<unsigned long>(config.initial_retry_timeout));
  config.request_retries = static_cast<std::uint8_t>(
      nncp_get_number_param(client, "names.request_retries", default_retries, 1, max_retries,
                            nnc::facility, out_of_range.number));
  trace(Level::user, "max request retries per name server is %u\n",
        unsigned{config.request_retries});

  nncp_read_preferred_servers(client);

  // The caller's suggestion, when it makes one, stands for the usual 10.
  const std::uint32_t suggested = suggestion & 0xFF;
  const std::uint32_t connections = std::max<std::uint32_t>(
      suggested != 0 ? suggested : default_open_connections, config.server_count);
  nngsini_init_streams(client,
                       static_cast<std::int16_t>(nncp_get_number_param(
                           client, "names.max_open_connections", connections, min_open_connections,
                           max_open_connections, nnc::facility, out_of_range.number)));
  nngtini_init_msg(context, client.pool,
                   static_cast<std::uint16_t>(nncp_get_number_param(
                       client, "names.message_pool_start_size", default_pool_size, min_pool_size,
                       max_pool_size, nnc::facility, out_of_range.number)));

  const std::string domain = nncp_get_string_param(context, "names.default_domain");
  if (!nng_set_domain_name(context, domain, config.default_domain) ||
      !nng_set_domain_name(context, domain, config.configured_domain)) {
    vxutil_err_raise(context, bad_default_domain, {domain});
  }
  trace(Level::user, "default name server domain is %s\n",
        nng_domain_text(config.configured_domain));
}

}  // namespace

nnc_client::~nnc_client() {
  if (pool) nngtdei_deinit_msg(*context, pool);
  nngsdei_deinit_streams(*this);
  nngwk_free_client_list(*this);
}

int nncp_record_error(vxutil_global_context& context, int number) {
  return vxutil_err_push(context, {nnc::facility, number});
}

nnc_client* nncp_client(vxutil_global_context* context) {
  nnc_client* client = nullptr;
  return nncpcin_maybe_init(context, &client, 0) == 0 ? client : nullptr;
}

int nncpcin_maybe_init(vxutil_global_context* context, nnc_client** out, std::uint16_t suggestion) {
  if (context == nullptr) return no_context;
  *out = context->names_client.get();
  if (*out != nullptr && (*out)->config) return 0;
  const int registered = vxutil_msg_register(*context, nnc::facility, "NETWORK", "nnc");
  if (registered == vxutil::error::no_memory.number) return nncp_record_error(*context, no_memory);
  if (registered != 0) {
    const TraceScope trace(context, function, vxutil::Marks::none);
    trace(Level::failure, "Name server API init failed, no error message file\n");
    vxutil_err_push(*context, vxutil::error::no_message_file, {"nnc"});
    return nncp_record_error(*context, start_failed);
  }
  try {
    if (!context->names_client) {
      context->names_client = vxutil::make_owned<nnc_client>();
      context->names_client->context = context;
      context->names_client->clock_start = vxbas35w_clock();
    }
    *out = context->names_client.get();
    (*out)->config = vxutil::make_owned<nnc_config>();
  } catch (const std::bad_alloc&) {
    return nncp_record_error(*context, no_memory);
  }

  nnc_client& client = **out;
  const int failed = vxutil::protect(*context, no_memory, [&] {
    nncpmlf_make_local_addrfile(*context, client.config->local_names);
    nncpmsf_make_sys_addrfile(*context, client.config->system_names);
    configure(client, *client.config, suggestion);
    return 0;
  });
  if (failed == 0) return 0;
  {
    const TraceScope trace(context, function, vxutil::Marks::none);
    trace(Level::failure, "Name Server API initialise failed, see error stack\n");
  }
  (void)nnci_deinit(context);
  *out = nullptr;
  return nncp_record_error(*context, start_failed);
}

int nnci_deinit(vxutil_global_context* context) {
  if (context == nullptr) return no_context;
  nnc_client* client = context->names_client.get();
  if (client == nullptr || !client->config) return nncp_record_error(*context, no_context);
  nnc_config& config = *client->config;
  if (config.last_response != nullptr && client->pool) {
    nngtrms_release_msg(*context, *client->pool, *config.last_response);
  }
  for (std::size_t index = 0; index < config.server_count; ++index) {
    nngsfad_free_stream_addr(*client, &config.servers[index].address);
  }
  client->config.reset();  // with its default domains and names files
  if (client->references > 0) --client->references;
  if (client->references == 0) {
    // The core library's reading goes back to it with the client's last release.
    (void)vxbas35w_clock_elapsed(client->clock_start);
    context->names_client.reset();
  }
  return 0;
}

nnc_names_file& nncp_local_names_file(nnc_client& client) { return client.config->local_names; }
nnc_names_file& nncp_system_names_file(nnc_client& client) { return client.config->system_names; }

std::uint32_t nncp_get_number_param(nnc_client& client, std::string_view key,
                                    std::uint32_t fallback, std::uint32_t lowest,
                                    std::uint32_t highest, int facility, int message) {
  vxutil_global_context& context = *client.context;
  const auto warn = [&] {
    if (facility != 0 && message != 0) {
      vxutil_msg_print(context, {facility, message}, {key, lowest, highest, fallback});
    }
    return fallback;
  };
  const auto value = vxutil_param_get_long(context.parameters, key);
  if (!value) {
    const vxutil::ErrorCode failure = value.failure().code;
    if (failure.is(vxutil::error::key_absent)) return fallback;
    // One mistyped value must not silence every name: it is out of range like any other.
    if (failure.is(vxutil::error::not_a_number)) return warn();
    nng_raise_param_error(context, value.failure());
  }
  const auto number = static_cast<std::uint32_t>(*value);
  if (number == 0) return fallback;
  if (number < lowest || number > highest) return warn();
  return number;
}

namespace {

std::string read_param(vxutil_global_context& context, std::string_view key, std::size_t index) {
  auto value = vxutil_param_get_value(context.parameters, key, index);
  if (value) return std::move(*value);
  if (!value.failure().code.is(vxutil::error::key_absent)) {
    nng_raise_param_error(context, value.failure());
  }
  return {};
}

}  // namespace

std::string nncp_get_string_param(vxutil_global_context& context, std::string_view key) {
  return read_param(context, key, 1);
}

std::string nncp_get_param_text(vxutil_global_context& context, std::string_view key) {
  return read_param(context, key, vxutil::whole_value);
}

void nng_raise_param_error(vxutil_global_context& context, const vxutil_error_record& failure) {
  // A parameter that cannot be read is a fault of the file, which the caller must hear of.
  vxutil_err_merge(context, failure);
  vxutil_err_rethrow(context);
}
