#include "vxlink/names/well_known.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "vxbas35w/vxbas35w.h"
#include "vxsess/vxsess.h"
#include "vxutil/trace.h"
#include "vxxport/vxxport.h"

namespace {

using vxutil::Level;
using vxutil::TraceScope;

// The names of the well-known hosts, services and servers: a site gives its names servers these
// names, and clients without preferred servers find them.
constexpr const char* host_base_name = "znames";
constexpr const char* server_base_name = "ZNAMES";

constexpr nngwk_row well_known_table[] = {
    {"tcp", host_base_name, 5, "(ADDRESS=(PROTOCOL=tcp)(HOST=%s)(PORT=1575))"},
    {"spx", host_base_name, 1, "(ADDRESS=(PROTOCOL=spx)(SERVICE=%s))"},
    {"nmp", server_base_name, 5, "(ADDRESS=(PROTOCOL=nmp)(SERVER=%s)(PIPE=znames))"},
};

std::string fill(std::string_view pattern, std::string_view name) {
  std::string text(pattern);
  const std::size_t at = text.find("%s");
  return text.replace(at, 2, name);
}

}  // namespace

const nngwk_row* nngwk_lookup(std::string_view protocol) {
  for (const nngwk_row& row : well_known_table) {
    if (vxbas35w::equal_nocase(row.protocol, protocol)) return &row;
  }
  return nullptr;
}

vxutil::Owned<nngwk_node> nngwk_make_addresses(std::string_view protocol, const nngwk_row& row) {
  auto node = vxutil::make_owned<nngwk_node>();
  node->protocol = protocol;
  for (std::uint16_t index = 0; index < row.count && index < nngwk_node::max_addresses; ++index) {
    std::string name = row.base_name;
    if (row.count > 1) name += std::to_string(index);
    node->addresses.push_back(fill(row.address_template, name));
  }
  return node;
}

int nngwkmwktab(vxutil_global_context& context, vxutil::Owned<nngwk_node>& head) {
  const TraceScope trace(context, "nngwkmwktab");
  head.reset();
  const vxsess::SessionUse session = vxsess::open_session(context);
  if (!session) throw std::bad_alloc();
  const auto adapters = static_cast<std::uint8_t>(vxxport_adapter_count);
  for (std::uint16_t index = 1; index <= adapters; ++index) {
    std::string name;
    if (vxsess_adapter_info(*session, index, vxsess::AdapterItem::name, name) != 0 ||
        name.empty()) {
      continue;
    }
    trace(Level::notable, "Protocol stack: %s\n", name.c_str());
    const nngwk_row* row = nngwk_lookup(name);
    if (row == nullptr) {
      trace(Level::notable, "bad protocol stack i = %d\n", index);
      continue;
    }
    auto node = nngwk_make_addresses(name, *row);
    node->next = std::move(head);
    head = std::move(node);
  }
  return head ? 0 : -1;
}

int nngwk_free_list(vxutil::Owned<nngwk_node>& head) noexcept {
  if (!head) return -1;
  // One node at a time, so that a long list does not recurse.
  while (head) {
    vxutil::Owned<nngwk_node> next = std::move(head->next);  // out of the node before it goes
    head = std::move(next);
  }
  return 0;
}
