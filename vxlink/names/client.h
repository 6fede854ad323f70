#pragma once

// The names client of a global context: what it keeps between requests, its parameters, and the
// request engine that sends each request to the names servers of its list.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vxlink/names/messages.h"
#include "vxlink/names/streams.h"
#include "vxlink/names/values.h"
#include "vxlink/naming/names_client.h"
#include "vxlink/naming/names_files.h"
#include "vxutil/context.h"
#include "vxutil/memory.h"

struct nngwk_node;

/// Flags of a server entry.
enum : std::uint16_t { nnc_server_was_open = 0x01 };

/// One names server of the list.
struct nnc_server {
  std::uint16_t flags = 0;
  std::int32_t metric = 0;         ///< shown in the trace of each attempt
  std::uint32_t timeout_base = 0;  ///< centiseconds; each wait for an answer lasts twice this
  nngs_address address;
};

/// What a start reads from the parameters; a release drops it.
struct nnc_config {
  static constexpr std::size_t max_servers = 11;

  std::uint8_t request_retries = 1;  ///< passes over the server list for each request
  std::uint8_t server_count = 0;
  std::uint16_t last_request_id = 0;
  std::uint16_t answer_count = 0;  ///< usable records of the last query
  std::uint32_t answer_ttl = 0;    ///< of the first answer object of the last query
  nng_counted_name default_domain;
  nng_counted_name configured_domain;
  nngt_msg* last_response = nullptr;        ///< from the pool
  std::uint32_t initial_retry_timeout = 0;  ///< centiseconds
  std::array<nnc_server, max_servers> servers;
  nnc_names_file local_names;
  nnc_names_file system_names;
};

struct nnc_client {
  std::uint16_t references = 0;
  vxutil::Owned<nngs_cache> streams;
  vxutil::Owned<nngt_pool> pool;
  vxutil_global_context* context = nullptr;
  vxutil::Owned<nngwk_node> well_known;  ///< built at the first fallback to them
  vxutil::Owned<nnc_config> config;      ///< null between a release and the next start
  std::uint32_t clock_start = 0;         ///< the core library's clock when the client was made

  nnc_client() = default;
  nnc_client(const nnc_client&) = delete;
  nnc_client& operator=(const nnc_client&) = delete;
  ~nnc_client();
};

/// The started client of a context, or null after its start failed.
[[nodiscard]] nnc_client* nncp_client(vxutil_global_context* context);

/// Records an error of the names client without arguments and gives its number.
int nncp_record_error(vxutil_global_context& context, int number);

// Parameters. An absent key is no error: the caller's default holds.
/// The value to use of a numeric key: the default when it is absent, 0 or out of range (then with
/// the warning `message` of facility `facility` unless either is 0).
[[nodiscard]] std::uint32_t nncp_get_number_param(nnc_client& client, std::string_view key,
                                                  std::uint32_t fallback, std::uint32_t lowest,
                                                  std::uint32_t highest, int facility, int message);
/// The first element of a key's value, or its whole text; empty when the key is absent. Any other
/// failure is handed on as nng_raise_param_error says.
[[nodiscard]] std::string nncp_get_string_param(vxutil_global_context& context,
                                                std::string_view key);
[[nodiscard]] std::string nncp_get_param_text(vxutil_global_context& context, std::string_view key);
/// Hands a failure of the utility layer on: raised when its kind asks for that, else recorded.
void nng_raise_param_error(vxutil_global_context& context, const vxutil_error_record& failure);

// The server list.
/// Fills the list from names.preferred_servers, or else with the well-known servers; raises 410
/// for a value that is no list of addresses.
void nncp_read_preferred_servers(nnc_client& client);
/// The well-known servers of the installed protocol adapters; whether any was added.
bool nncp_add_well_known_servers(nnc_client& client);
/// Frees the list of well-known servers.
void nngwk_free_client_list(nnc_client& client) noexcept;

/// Bits of a request's response flags.
enum : std::uint16_t { nnc_authoritative = 0x01, nnc_alias_dereferenced = 0x02 };

/// Sends a request to the servers of the list, round after round, until one gives a usable answer;
/// 0 or an error number of the names client, recorded. The answer stays as the last response.
[[nodiscard]] int nncpsrq_send_request(nnc_client& client, nngt_msg& request, char* answered_name,
                                       std::uint16_t answered_size, std::uint16_t* answered_length,
                                       std::uint16_t* response_flags);

// Values for updates, built as the names client checks them; 0 or the error recorded. Each starts
// the client first.
/// 424 for a text that is no name-value text.
int nnci_make_addr_value(vxutil_global_context* context, std::string_view text, nng_value& value);
/// 412 for a text that is no domain name.
int nnci_make_domain_value(vxutil_global_context* context, std::string_view text, nng_value& value);
/// TEXT, NVSTR or CTEXT; 414 for an NVSTR text that is no name-value text.
int nnci_make_text_value(vxutil_global_context* context, std::uint8_t type, std::string_view text,
                         nng_value& value);
/// 428 for a type code outside 1 to 8.
int nnci_make_meta_value(vxutil_global_context* context, std::uint8_t type_code,
                         std::uint16_t flags, nng_value& value);
int nnci_make_octet_value(vxutil_global_context* context, vxutil::Bytes octets, nng_value& value);
