// vxobjdad, vxobjsad, vxobjtad, vxobjoad: the DECnet, SPX, TCP/IP and OSI address classes. Each
// passes the base attributes to the base class and adds its own rules, listed below.
#include <algorithm>
#include <climits>

#include "vxobj/classes/address.h"
#include "vxobj/classes/classes.h"
#include "vxobj/current.h"

namespace vxobj {
namespace {

// The answers of the checks below.
constexpr Message no_decnet_node = 800;
constexpr Message decnet_node_differs = -802;
constexpr Message no_decnet_object = 801;
constexpr Message decnet_object_too_long = 804;
constexpr Message decnet_object_in_use = 803;
constexpr Message no_spx_service = 750;
constexpr Message spx_service_in_use = 751;
constexpr Message no_host = 775;
constexpr Message host_differs = -777;
constexpr Message no_port = 776;
constexpr Message port_in_use = 778;
constexpr Message negative_port = 779;
constexpr Message no_osi_first = 825;
constexpr Message osi_forms_mixed = 833;
constexpr Message osi_first_differs = 827;
constexpr Message no_osi_first_unique = 826;
constexpr Message osi_first_unique_in_use = 828;
constexpr Message no_osi_form = 835;
constexpr Message osi_forms_mixed_second = 834;
constexpr Message osi_second_differs = 830;
constexpr Message no_osi_second_unique = 831;
constexpr Message osi_second_unique_in_use = 832;

// derive_port gives first_port to the first address on a node that has no ports yet. The two agent
// ports go by how many addresses the agent already lists.
constexpr std::int32_t first_port = 1526, agent_port = 1748, second_agent_port = 1754;
constexpr std::size_t longest_decnet_object = 12, longest_decnet_node = 6;

// An address that is not on a node yet yields none, and the checks below then have nothing to
// compare it with and let it pass.
Id node_of(const Validation& v) { return id_or_none(v.store, v.object, attr::address_node); }

// A value that must be the same on every address of the node: propagated under flag 8.
std::int16_t node_wide(const Validation& v, Class class_id, Message differs) {
  const Id node = node_of(v);
  if (node == none) return 0;
  // This test has to come before the comparison. A value changed on one address differs from its
  // neighbours until it is spread, so comparing first would refuse the very change that is meant
  // to be propagated.
  if ((v.flags & VXOBJ_PROPAGATE) != 0) {
    propagate(v.store, class_id, v.object, node, v.attribute);
    return 0;
  }
  return is_node_wide(v.store, class_id, node, v.attribute) ? 0 : differs;
}

std::int16_t unique_on_node(const Validation& v, Class class_id, Message used) {
  // The node is tested first, so the search for duplicates runs only for an address that has one.
  const Id node = node_of(v);
  return node != none && used_elsewhere_on_node(v.store, class_id, v.object, node, v.attribute)
             ? used
             : 0;
}

// DECnet
std::int16_t check_decnet_node(const Validation& v) {
  // A missing node name is an error only in a strict check. In both cases the function leaves
  // here, so an empty name is not propagated over the names of the other addresses.
  if (!v.filled(attr::decnet_node)) return v.strict() ? no_decnet_node : 0;
  return node_wide(v, cls::decnet_address, decnet_node_differs);
}
std::int16_t check_decnet_object(const Validation& v) {
  // Unlike the node name, the object name is required in every check, strict or not.
  if (!v.filled(attr::decnet_object)) return no_decnet_object;
  if (node_of(v) == none) return 0;
  // The length is counted in bytes: 12 pass and 13 fail. It is tested before uniqueness, so a name
  // that is both too long and taken answers decnet_object_too_long.
  if (get_text(v.store, v.object, attr::decnet_object).value.size() > longest_decnet_object) {
    return decnet_object_too_long;
  }
  return unique_on_node(v, cls::decnet_address, decnet_object_in_use);
}

// SPX
std::int16_t check_spx_service(const Validation& v) {
  if (!v.filled(attr::spx_service)) return v.strict() ? no_spx_service : 0;
  if (node_of(v) == none) return 0;
  // The service name has to be unique in the whole store, not just on the node, although an
  // address without a node has already passed above.
  return used_twice_in_store(v.store, cls::spx_address, v.object, attr::spx_service)
             ? spx_service_in_use
             : 0;
}

// TCP/IP
std::int16_t check_host(const Validation& v) {
  if (!v.filled(attr::tcp_host)) return no_host;
  return node_wide(v, cls::tcp_address, host_differs);
}
std::int16_t check_port(const Validation& v) {
  const auto port = get_number(v.store, v.object, attr::tcp_port);
  if (!port) return no_port;
  const Id node = node_of(v);
  if (node == none) return 0;
  // The list may contain the address under check, so that one is skipped inside the loop.
  // Addresses whose port cannot be read do not count as a conflict.
  for (auto other : addresses_on_node(v.store, cls::tcp_address, node)) {
    const auto theirs = get_number(v.store, other, attr::tcp_port);
    if (other != v.object && theirs && theirs.value == port.value) return port_in_use;
  }
  // The sign is tested last. Two addresses of a node that both hold -5 answer port_in_use, a
  // single one answers negative_port, and port 0 passes.
  return port.value < 0 ? negative_port : 0;
}

// OSI: every answer needs a complete check.
std::int16_t check_osi(const Validation& v) {
  // An address is filled in attribute by attribute, and the rules below compare four attributes
  // with each other, so a check that is not strict accepts any intermediate state.
  if (!v.strict()) return 0;
  const bool first = v.filled(attr::osi_first), first_unique = v.filled(attr::osi_first_unique);
  const bool second = v.filled(attr::osi_second), second_unique = v.filled(attr::osi_second_unique);
  const Id node = node_of(v);
  // Compares the attribute under check across the node and serves both osi_first and osi_second.
  // Unlike node_wide it does not look at the propagate flag, so a differing value is reported and
  // not spread.
  const auto wide = [&](Message message) -> std::int16_t {
    return node != none && !is_node_wide(v.store, cls::osi_address, node, v.attribute)
               ? message
               : std::int16_t{0};
  };
  // An address uses either the first pair or the second pair of attributes. Each case reports only
  // what concerns its own attribute, so that the answer fits the attribute at fault.
  switch (v.attribute) {
    case attr::osi_first:
      // An empty first value is an error only when its partner is filled. If both are empty, the
      // address may be using the second pair.
      if (!first) return first_unique ? no_osi_first : 0;
      return second || second_unique ? osi_forms_mixed : wide(osi_first_differs);
    case attr::osi_first_unique:
      if (!first_unique) return first ? no_osi_first_unique : 0;
      return unique_on_node(v, cls::osi_address, osi_first_unique_in_use);
    case attr::osi_second:
      // The wholly empty address is reported here alone; the other three cases answer 0 for it.
      // This keeps one mistake from being tied to several attributes.
      if (!second) return !first && !first_unique && !second_unique ? no_osi_form : 0;
      // Looking at first is enough. If only first_unique is filled beside the second pair, the
      // osi_first case already answers no_osi_first.
      return first ? osi_forms_mixed_second : wide(osi_second_differs);
    case attr::osi_second_unique:
      if (!second_unique) return second ? no_osi_second_unique : 0;
      return unique_on_node(v, cls::osi_address, osi_second_unique_in_use);
    default: return 0;
  }
}

constexpr Check decnet_rules[] = {{attr::decnet_node, check_decnet_node},
                                  {attr::decnet_object, check_decnet_object}};
constexpr Check spx_rules[] = {{attr::spx_service, check_spx_service}};
constexpr Check tcp_rules[] = {{attr::tcp_host, check_host}, {attr::tcp_port, check_port}};
// The four attributes share one function because the verdict on each depends on which of the
// others are filled. It tells them apart by v.attribute.
constexpr Check osi_rules[] = {{attr::osi_first, check_osi},
                               {attr::osi_first_unique, check_osi},
                               {attr::osi_second, check_osi},
                               {attr::osi_second_unique, check_osi}};

void name_decnet(vxstore_handle store, Id address) {
  set_prefixed_name(store, address, "DNA:", attr::decnet_object);
}
void name_spx(vxstore_handle store, Id address) {
  set_prefixed_name(store, address, "SPX:", attr::spx_service);
}
void name_tcp(vxstore_handle store, Id address) {
  // Without a readable port the full name stays as it was. With port 1526 it becomes "TCP:1526".
  const auto port = get_number(store, address, attr::tcp_port);
  if (port) {
    (void)set_text(store, address, attr::full_name,
                   printed(256, "TCP:%ld", static_cast<long>(port.value)));
  }
}
void name_osi(vxstore_handle store, Id address) {
  set_prefixed_name(store, address, "OSI4:", attr::osi_first_unique);
}

// Takes over the value of another address of the node that has one; nothing when none has. The
// address itself is left out, or the node's second address would copy from itself.
std::optional<std::int16_t> take_over(const Derivation& d, Class class_id) {
  for (auto other :
       addresses_on_node(d.store, class_id, id_or_none(d.store, d.object, attr::address_node))) {
    const auto value = get_text(d.store, other, d.attribute);
    // An address with an empty value does not end the search, since a later one on the same node
    // may still have a value to copy.
    if (other == d.object || !value || value.value.empty()) continue;
    (void)set_text(d.store, d.object, d.attribute, value.value);
    return std::int16_t{1};
  }
  // An empty optional tells the caller to go on with its own default, which a plain 0 could not be
  // told apart from as an answer.
  return std::nullopt;
}

std::int16_t derive_decnet_node(const Derivation& d) {
  // Copying from the node's other addresses comes first because check_decnet_node wants one name
  // per node. A new name is made up only when none of them has one.
  if (auto taken = take_over(d, cls::decnet_address)) return *taken;
  return vxobjaddn(d.store, d.related, d.object, attr::decnet_node, false, longest_decnet_node);
}

std::int16_t derive_decnet_object(const Derivation& d) {
  const Class owner = d.related_class();
  // The prefix follows the class of the related object. A class not named here, or no related
  // object, gives "OBJ".
  const char* prefix = owner == cls::interchange    ? "INT"
                       : owner == cls::listener     ? "LSNR"
                       : owner == cls::names_server ? "NAM"
                                                    : "OBJ";
  std::vector<std::string> used;
  const auto own_node = get_text(d.store, d.object, attr::decnet_node);
  // Names in use are gathered from all DECnet addresses with the same node name, not through the
  // node object. The node name therefore has to be set before the object name is derived; with an
  // empty one the list stays empty and no existing name is taken into account.
  if (own_node && !own_node.value.empty()) {
    for (auto address : instances(d.store, cls::decnet_address)) {
      if (get_text(d.store, address, attr::decnet_node).value == own_node.value) {
        used.push_back(get_text(d.store, address, attr::decnet_object).value);
      }
    }
  }
  (void)set_text(d.store, d.object, attr::decnet_object,
                 printed(256, "%s-%ld", prefix, static_cast<long>(next_number(used, prefix))));
  return 1;
}

std::int16_t derive_spx_service(const Derivation& d) {
  // Named whenever a name was stored, though the answer is 0.
  if (store_service_address_name(d, cls::spx_address, attr::spx_service))
    name_spx(d.store, d.object);
  return 0;
}

std::int16_t derive_host(const Derivation& d) {
  // As with the DECnet node name, a neighbour's host is preferred so that check_host finds one
  // host on the whole node.
  if (auto taken = take_over(d, cls::tcp_address)) return *taken;
  return vxobjaddn(d.store, d.related, d.object, attr::tcp_host, true, 0);
}

std::int16_t derive_port(const Derivation& d) {
  std::int64_t port = 0;
  // An agent's first address gets 1748 and its second 1754; from the third on, the general search
  // below applies. The count is taken from the agent's list at this moment, so an address that is
  // already listed counts itself.
  if (d.related_is(cls::agent)) {
    const auto taken = ids_or_empty(d.store, d.related, attr::addresses).size();
    if (taken == 0) port = agent_port;
    if (taken == 1) port = second_agent_port;
  }
  // Zero means that no port has been chosen yet.
  if (port == 0) {
    // Starting one below first_port makes 1526 the lowest result. A node with no ports, or only
    // port 80, gives 1526; ports 1526 and 1530 give 1531, so gaps are not filled. The sum is kept
    // in 64 bits so that adding one to the largest 32-bit port cannot overflow.
    std::int64_t largest = first_port - 1;
    const Id node = id_or_none(d.store, d.object, attr::address_node);
    for (auto address : addresses_on_node(d.store, cls::tcp_address, node)) {
      const auto other = get_number(d.store, address, attr::tcp_port);
      if (other) largest = std::max<std::int64_t>(largest, other.value);
    }
    port = std::min<std::int64_t>(largest + 1, INT32_MAX);  // never wraps to a negative port
  }
  (void)set_number(d.store, d.object, attr::tcp_port, static_cast<std::int32_t>(port));
  return 1;
}

std::int16_t derive_osi_first(const Derivation& d) {
  // The answer is 1 even when no neighbour has a value. Nothing is stored then, and the attribute
  // keeps what it had.
  if (auto taken = take_over(d, cls::osi_address)) return *taken;
  return 1;
}

constexpr Default decnet_defaults[] = {{attr::decnet_node, derive_decnet_node},
                                       {attr::decnet_object, derive_decnet_object}};
constexpr Default spx_defaults[] = {{attr::spx_service, derive_spx_service}};
constexpr Default tcp_defaults[] = {{attr::tcp_host, derive_host}, {attr::tcp_port, derive_port}};
constexpr Default osi_defaults[] = {{attr::osi_first, derive_osi_first}};

constexpr Protocol decnet{cls::decnet_address, decnet_rules, decnet_defaults, name_decnet};
constexpr Protocol spx{cls::spx_address, spx_rules, spx_defaults, name_spx};
constexpr Protocol tcp{cls::tcp_address, tcp_rules, tcp_defaults, name_tcp};
constexpr Protocol osi{cls::osi_address, osi_rules, osi_defaults, name_osi};

}  // namespace

VXOBJ_PROTOCOL_SLOTS(vxobjdad, decnet)
VXOBJ_PROTOCOL_SLOTS(vxobjsad, spx)
VXOBJ_PROTOCOL_SLOTS(vxobjtad, tcp)
VXOBJ_PROTOCOL_SLOTS(vxobjoad, osi)

}  // namespace vxobj
