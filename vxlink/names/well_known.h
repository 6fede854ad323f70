#pragma once

// The names servers at well-known addresses, which a names client asks when no preferred servers
// are configured: for each installed protocol adapter that has a row, the addresses of that row.

#include <cstdint>
#include <string>
#include <string_view>

#include "vxutil/memory.h"
#include "vxutil/vxutil.h"

/// The well-known addresses of one protocol.
struct nngwk_node {
  static constexpr std::size_t max_addresses = 10;

  std::string protocol;  ///< as the session layer names its adapter
  vxutil::Vector<std::string> addresses;
  vxutil::Owned<nngwk_node> next;
};

/// A row of the table of well-known servers.
struct nngwk_row {
  const char* protocol;
  const char* base_name;  ///< with a count above 1, followed by 0 to count - 1
  std::uint16_t count;
  const char* address_template;  ///< one %s for the name
};

/// The row of a protocol, case aside; null when there is none.
[[nodiscard]] const nngwk_row* nngwk_lookup(std::string_view protocol);

/// A node with every address of a row.
[[nodiscard]] vxutil::Owned<nngwk_node> nngwk_make_addresses(std::string_view protocol,
                                                             const nngwk_row& row);

/// Builds the list for the installed protocol adapters, the last adapter's node first; 0 when it
/// has a node, else -1.
int nngwkmwktab(vxutil_global_context& context, vxutil::Owned<nngwk_node>& head);

/// 0, or -1 for an empty list.
int nngwk_free_list(vxutil::Owned<nngwk_node>& head) noexcept;
