// The names servers that a client asks: those of names.preferred_servers, or else the well-known
// ones of the installed protocol adapters.

#include <functional>

#include "vxlink/names/client.h"
#include "vxlink/names/names_errors.h"
#include "vxlink/names/well_known.h"
#include "vxutil/name_value.h"
#include "vxutil/trace.h"

namespace {

using vxutil::Level;
using vxutil::TraceScope;

constexpr vxutil::ErrorCode malformed_servers{nnc::facility, 410};
/// The longest text of one server's address.
constexpr std::size_t max_address_text = 511;

using EntryFunction = std::function<void(std::size_t index, const vxutil::Binding& entry)>;

/// Calls `function` for an entry, or for each child of a list, from index 1; false for anything
/// else. The binding may be a DESCRIPTION around either.
bool nncp_walk_address_list(const vxutil::Binding& binding, std::string_view list_name,
                            std::string_view entry_name, const EntryFunction& function) {
  const vxutil::Binding* node = vxutil_nv_find(binding, "DESCRIPTION/ADDRESS");
  if (node == nullptr) node = vxutil_nv_find(binding, "DESCRIPTION/ADDRESS_LIST");
  if (node == nullptr) node = &binding;
  if (node->is(entry_name)) {
    function(1, *node);
    return true;
  }
  if (!node->is(list_name) || node->children().empty()) return false;
  std::size_t index = 0;
  for (const vxutil::Binding& child : node->children()) function(++index, child);
  return true;
}

/// Fills entry `index` of the list from an address; false when the list is full.
bool nncpsai_init_srvaddr(nnc_client& client, std::size_t index, const vxutil::Binding& address) {
  vxutil_global_context& context = *client.context;
  nnc_config& config = *client.config;
  if (index > nnc_config::max_servers) {
    const TraceScope trace(context, "nncpsai_init_srvaddr", vxutil::Marks::none);
    trace(Level::notable, "ignoring preferred name server entry, over limit of %d\n",
          static_cast<int>(nnc_config::max_servers));
    return false;
  }
  const std::string text = vxutil_nv_to_text(address);
  if (text.size() > max_address_text || !vxutil_nv_parse(text)) {
    vxutil_err_raise(context, malformed_servers);
  }
  nnc_server& server = config.servers[index - 1];
  server = {};
  nngsnad_new_stream_addr(client, text, server.address);
  server.timeout_base = config.initial_retry_timeout;
  config.server_count = static_cast<std::uint8_t>(index);
  return true;
}

}  // namespace

void nncp_read_preferred_servers(nnc_client& client) {
  client.config->server_count = 0;
  const std::string text = nncp_get_param_text(*client.context, "names.preferred_servers");
  if (text.empty()) {
    (void)nncp_add_well_known_servers(client);
    return;
  }
  const auto binding = vxutil_nv_parse(text);
  if (!binding) vxutil_err_raise(*client.context, malformed_servers);
  const bool walked = nncp_walk_address_list(*binding, "ADDRESS_LIST", "ADDRESS",
                                             [&](std::size_t index, const vxutil::Binding& entry) {
                                               (void)nncpsai_init_srvaddr(client, index, entry);
                                             });
  if (!walked) vxutil_err_raise(*client.context, malformed_servers);
}

bool nncp_add_well_known_servers(nnc_client& client) {
  std::size_t index = client.config->server_count;
  if (!client.well_known && nngwkmwktab(*client.context, client.well_known) != 0) return false;
  bool added = false;
  for (const nngwk_node* node = client.well_known.get(); node != nullptr; node = node->next.get()) {
    for (const std::string& text : node->addresses) {
      const auto binding = vxutil_nv_parse(text);
      if (!binding) continue;
      added = nncpsai_init_srvaddr(client, ++index, *binding) || added;
    }
  }
  return added;
}

void nngwk_free_client_list(nnc_client& client) noexcept {
  (void)nngwk_free_list(client.well_known);
}
