// vxobjad: the protocol address, the base of every address class.
#include "vxobj/classes/address.h"
#include "vxobj/classes/classes.h"
#include "vxobj/current.h"

namespace vxobj {
namespace {

constexpr Message no_address_node = 725, no_address_protocol = 727;
constexpr Message community_not_on_node = 728, protocol_differs = 729;
constexpr std::size_t protocol_name_buffer = 68;

// The related object's node, as the address's owner sees it.
Read<Id> owner_node(vxstore_handle store, Id related) { return get_id(store, related, attr::node); }

std::int16_t check_node(const Validation& v, std::int16_t* at_fault) {
  if (!v.filled(attr::address_node)) {
    if (!v.strict()) return 0;
    *at_fault = attr::address_node;
    return no_address_node;
  }
  const auto node = owner_node(v.store, v.related);
  if (!node) return attr::node;  // leaves the attribute at fault unset
  (void)set_id(v.store, v.object, attr::address_node, node.value);
  return 0;
}

std::int16_t check_community(const Validation& v, std::int16_t* at_fault) {
  if (!v.filled(attr::address_community)) {
    *at_fault = attr::address_community;
    return msg::no_community;
  }
  *at_fault = attr::address_community;
  const auto community = get_id(v.store, v.object, attr::address_community);
  if (!community) return attr::address_community;
  const auto communities =
      ids_or_empty(v.store, id_or_none(v.store, v.object, attr::address_node), attr::communities);
  if (communities.empty()) return msg::invalid;
  if (holds(communities, community.value)) {
    *at_fault = -1;
    return 0;
  }
  return community_not_on_node;
}

std::int16_t check_protocol(const Validation& v, std::int16_t* at_fault) {
  if (!v.filled(attr::address_protocol)) {
    if (!v.strict()) return 0;
    *at_fault = attr::address_protocol;
    return no_address_protocol;
  }
  if ((v.flags & VXOBJ_CHECK_LINKS) == 0) return 0;
  const Id community = id_or_none(v.store, v.object, attr::address_community);
  if (community == none) return 0;
  const Id protocol = id_or_none(v.store, community, attr::protocol);
  if (protocol == none) return 0;
  if (protocol == id_or_none(v.store, v.object, attr::address_protocol)) return 0;
  *at_fault = attr::address_protocol;
  return protocol_differs;
}

}  // namespace

bool is_base_attribute(Attribute attribute) {
  return attribute == attr::address_community || attribute == attr::address_node ||
         attribute == attr::address_protocol;
}

std::int16_t vxobjadv(void* host, vxstore_handle store, int32_t object, int32_t related,
                      int16_t attribute, int16_t* at_fault, uint16_t flags) {
  std::int16_t scratch = -1;
  std::int16_t& fault = at_fault != nullptr ? *at_fault : scratch;
  fault = -1;
  const Validation v{host, store, object, related, attribute, flags};
  using Step = std::int16_t (*)(const Validation&, std::int16_t*);
  static constexpr std::pair<Attribute, Step> steps[] = {
      {attr::address_node, check_node},
      {attr::address_community, check_community},
      {attr::address_protocol, check_protocol},
  };
  for (const auto& [which, step] : steps) {
    if (attribute != attr::all && attribute != which) continue;
    if (const auto answer = step(v.of(which), &fault); answer != 0) return answer;
  }
  fault = -1;
  return 0;
}

std::int16_t vxobjadd(void*, vxstore_handle store, int32_t object, int32_t related,
                      int16_t attribute, uint16_t) {
  if (attribute == attr::address_node) {
    const Id node = id_or_none(store, related, attr::node);
    if (node == none) return 0;
    (void)set_id(store, object, attr::address_node, node);
    return 1;
  }
  if (attribute == attr::address_community) {
    const Id node = id_or_none(store, object, attr::address_node);
    const auto communities =
        node == none ? std::vector<Id>{} : ids_or_empty(store, node, attr::communities);
    if (communities.size() != 1) return 0;
    (void)set_id(store, object, attr::address_community, communities.front());
    return 1;
  }
  if (attribute == attr::address_protocol) {
    const Id community = id_or_none(store, object, attr::address_community);
    const Id protocol = community == none ? none : id_or_none(store, community, attr::protocol);
    if (protocol == none) return 0;
    (void)set_id(store, object, attr::address_protocol, protocol);
    const auto name = get_text(store, protocol, attr::full_name);
    if (name && !name.value.empty()) {
      (void)set_text(store, object, attr::full_name,
                     printed(protocol_name_buffer, "%s()", name.value.c_str()));
    }
    return 1;
  }
  return 0;
}

std::int16_t vxobjadl(void*, vxstore_handle store, int32_t object, int16_t attribute, char*** names,
                      int32_t** ids, uint16_t* count, uint16_t flags) {
  const Listing out{names, ids, count};
  if (attribute == attr::address_community) {
    const auto communities =
        ids_or_empty(store, id_or_none(store, object, attr::address_node), attr::communities);
    return list_where(store, cls::community, out, flags, [&](Id community) {
      return holds(communities, community) && id_or_none(store, community, attr::protocol) != none;
    });
  }
  if (attribute == attr::address_protocol) return list_where(store, cls::protocol, out, flags);
  return list_nothing(out);
}

void vxobjads(void*, vxstore_handle store, int32_t object, int16_t operation) {
  apply_current(store, cls::address, object, operation);
}

std::int16_t vxobjadg(void*, vxstore_handle, int32_t dependent, int32_t, int16_t changed_class,
                      uint16_t change, uint16_t) {
  if (dependent == none || (change & VXOBJ_MODIFIED) != 0) return 0;
  return (change & VXOBJ_DELETED) != 0 && changed_class == cls::community
             ? std::int16_t{VXOBJ_DELETE_DEPENDENT}
             : std::int16_t{0};
}

std::int16_t validate_address(const Protocol& protocol, const Validation& v,
                              std::int16_t* at_fault) {
  if (is_base_attribute(v.attribute) || v.attribute == attr::full_name) {
    return vxobjadv(v.host, v.store, v.object, v.related, v.attribute, at_fault, v.flags);
  }
  if (v.attribute == attr::all) {
    if (const auto answer =
            vxobjadv(v.host, v.store, v.object, v.related, attr::all, at_fault, v.flags)) {
      return answer;
    }
  }
  auto answer = run_checks(v, protocol.rules, at_fault);
  if (answer == 0 && v.attribute == attr::all && protocol.whole_answer != nullptr) {
    answer = protocol.whole_answer(v);
  }
  const bool renames = protocol.renames != nullptr ? protocol.renames(v, answer)
                                                   : v.attribute != attr::all || answer == 0;
  if (renames) protocol.name(v.store, v.object);
  return answer;
}

std::int16_t derive_address(const Protocol& protocol, const Derivation& d) {
  if (is_base_attribute(d.attribute)) {
    return vxobjadd(d.host, d.store, d.object, d.related, d.attribute, d.flags);
  }
  const auto answer = run_defaults(d, {.rules = protocol.defaults});
  if (answer == 1) protocol.name(d.store, d.object);
  return answer;
}

std::int16_t list_address(const Listing& out, void* host, vxstore_handle store, Id object,
                          Attribute attribute, std::uint16_t flags) {
  if (is_base_attribute(attribute)) {
    return vxobjadl(host, store, object, attribute, out.names, out.ids, out.count, flags);
  }
  return list_nothing(out);
}

// The shared rules of the protocol classes, over the addresses of one class on one node.
std::vector<Id> addresses_on_node(vxstore_handle store, Class class_id, Id node) {
  return instances_where(store, class_id, [&](Id address) {
    return class_of(store, address) == class_id && is_on_node(store, address, node);
  });
}

bool is_node_wide(vxstore_handle store, Class class_id, Id node, Attribute attribute) {
  std::optional<std::string> first;
  for (auto address : addresses_on_node(store, class_id, node)) {
    if (!is_filled(store, address, attribute)) continue;
    const auto value = get_text(store, address, attribute).value;
    if (!first) first = value;
    if (*first != value) return false;
  }
  return true;
}

bool used_elsewhere_on_node(vxstore_handle store, Class class_id, Id address, Id node,
                            Attribute attribute) {
  const auto own = get_text(store, address, attribute).value;
  for (auto other : addresses_on_node(store, class_id, node)) {
    if (other != address && is_filled(store, other, attribute) &&
        get_text(store, other, attribute).value == own) {
      return true;
    }
  }
  return false;
}

bool used_twice_in_store(vxstore_handle store, Class class_id, Id address, Attribute attribute) {
  const auto own = get_text(store, address, attribute).value;
  std::size_t same = 0;
  for (auto other : instances(store, class_id)) {
    if (class_of(store, other) == class_id && get_text(store, other, attribute).value == own)
      ++same;
  }
  return same > 1;
}

void propagate(vxstore_handle store, Class class_id, Id address, Id node, Attribute attribute) {
  const auto value = get_text(store, address, attribute).value;
  for (auto other : addresses_on_node(store, class_id, node)) {
    (void)set_text(store, other, attribute, value);
  }
}

std::int32_t next_number(const std::vector<std::string>& values, const std::string& base) {
  std::int32_t largest = 0;
  for (const auto& value : values) {
    if (value.size() <= base.size() + 1 ||
        vxbas35w_compare_counted(value, base, base.size()) != 0) {
      continue;
    }
    std::int64_t number = 0;
    for (std::size_t at = base.size() + 1;
         at < value.size() && std::isdigit(static_cast<unsigned char>(value[at])) != 0 &&
         number < INT32_MAX;
         ++at) {
      number = number * 10 + (value[at] - '0');
    }
    largest = std::max<std::int32_t>(
        largest, static_cast<std::int32_t>(std::min<std::int64_t>(number, INT32_MAX - 1)));
  }
  return largest + 1;
}

std::int16_t vxobjaddn(vxstore_handle store, Id related, Id address, Attribute attribute,
                       bool full_name, std::size_t longest) {
  const Id node = id_or_none(store, related, attr::node);
  const auto full = get_text(store, node, attr::full_name);
  const auto simple = get_text(store, node, attr::simple_name);
  if (node == none || !full || !simple || full.value.empty() || simple.value.empty()) return 0;
  std::string text = simple.value;
  if (full_name) {
    const bool in_root = full.value.size() == simple.value.size() + 6 &&
                         full.value.compare(0, simple.value.size(), simple.value) == 0 &&
                         full.value.compare(simple.value.size() + 1, 5, "world") == 0;
    if (!in_root) text = full.value;
  }
  text = text.substr(0, 255);
  if (longest != 0 && text.size() > longest) text.resize(longest);
  (void)set_text(store, address, attribute, text);
  return 1;
}

bool store_service_address_name(const Derivation& d, Class class_id, Attribute attribute) {
  const Id node = id_or_none(d.store, d.related, attr::node);
  const auto simple = get_text(d.store, node, attr::simple_name);
  if (node == none || simple.value.empty() ||
      get_text(d.store, node, attr::full_name).value.empty()) {
    return false;
  }
  const Class owner = d.related_class();
  std::string base = simple.value;
  base += owner == cls::interchange ? "_INT" : owner == cls::listener ? "_LSNR" : "_SRV";
  std::vector<std::string> used;
  for (auto address : addresses_on_node(d.store, class_id, node)) {
    used.push_back(get_text(d.store, address, attribute).value);
  }
  (void)set_text(d.store, d.object, attribute,
                 printed(256, "%s_%ld", base.c_str(), static_cast<long>(next_number(used, base))));
  return true;
}

void set_prefixed_name(vxstore_handle store, Id address, const char* prefix, Attribute attribute) {
  const auto value = get_text(store, address, attribute);
  if (!value || value.value.empty()) return;
  (void)set_text(store, address, attr::full_name,
                 printed(256, "%s%s", prefix, value.value.c_str()));
}

}  // namespace vxobj
