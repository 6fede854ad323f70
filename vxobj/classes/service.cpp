#include "vxobj/classes/service.h"

#include <algorithm>

#include "vxobj/current.h"
#include "vxutil/password.h"

namespace vxobj {

std::int16_t check_service_name(const Validation& v, bool always) {
  return check_simple_name(v, class_of(v.store, v.object), always);
}

std::int16_t check_no_move(const Validation& v) {
  const auto addresses = get_ids(v.store, v.object, attr::addresses);
  if (!addresses) return attr::addresses;
  return addresses.value.empty() ? 0 : msg::addresses_present;
}

std::int16_t copy_zone_from_node(vxstore_handle store, Id object) {
  const Id node = id_or_none(store, object, attr::node);
  const auto zone = get_id(store, node, attr::zone);
  if (node != none && zone) (void)set_id(store, object, attr::zone, zone.value);
  return _VXOBJCFULL_NAME(store, class_of(store, object), object);
}

std::int16_t check_service_node(const Validation& v) {
  if (!v.filled(attr::node)) return msg::no_node;
  if (v.changed()) {
    if (const auto answer = check_no_move(v)) return answer;
  }
  const auto answer = copy_zone_from_node(v.store, v.object);
  if (answer == 0 && v.changed()) replace_current_node(v.store, v.object);
  return answer;
}

std::int16_t check_addresses(const Validation& v, Message no_address, Message bad_address) {
  if (!v.filled(attr::addresses)) return no_address;
  if (vxobjcuva(v.host, v.store, v.object, attr::addresses, nullptr, v.flags) != 0) {
    return bad_address;
  }
  std::vector<Id> communities;
  for (auto address : ids_or_empty(v.store, v.object, attr::addresses)) {
    const auto community = get_id(v.store, address, attr::address_community);
    if (!community) return attr::address_community;
    if (holds(communities, community.value)) return msg::two_in_community;
    communities.push_back(community.value);
  }
  return 0;
}

std::int16_t check_unique_number(const Validation& v) {
  const auto number = get_number(v.store, v.object, attr::unique_number);
  if (!number || !is_on(v.store, v.object, attr::number_is_unique)) return 0;
  return vxobjcuvsi(v.store, number.value);
}

void replace_current_node(vxstore_handle store, Id object) {
  vxobjccp(store, cls::node);
  vxobjcck(store, cls::node, id_or_none(store, object, attr::node));
}

std::int16_t derive_owner(const Derivation& d) {
  return vxobjcucs(d.store, d.object, attr::owner, cls::owner);
}

std::int16_t derive_zone_from_node(const Derivation& d) {
  if (class_of(d.store, d.object) == -1) return 1;
  (void)copy_zone_from_node(d.store, d.object);
  return 0;
}

std::int16_t derive_unique_number(const Derivation& d) {
  (void)set_number(d.store, d.object, attr::unique_number, vxobjcudsi(d.store));
  return 0;
}

std::int16_t derive_not_unique(const Derivation& d) {
  (void)set_boolean(d.store, d.object, attr::number_is_unique, false);
  return 0;
}

bool take_related_node(const Derivation& d) {
  if (!d.related_is(cls::node)) return false;
  (void)set_id(d.store, d.object, attr::node, d.related);
  return true;
}

std::int16_t derive_current_node(const Derivation& d) {
  (void)vxobjcucs(d.store, d.object, attr::node, cls::node);
  if (!is_in_local_zone(d.store, id_or_none(d.store, d.object, attr::node))) {
    (void)set_id(d.store, d.object, attr::node, none);
  }
  (void)_VXOBJCFULL_NAME(d.store, class_of(d.store, d.object), d.object);
  return 0;
}

bool node_in_local_zone(vxstore_handle store, Id /*object*/, Id node) {
  return is_in_local_zone(store, node);
}

bool not_yet_a_listener(vxstore_handle store, Id object, Id listener) {
  const auto listeners = get_ids(store, object, attr::listeners);
  return listeners && !holds(listeners.value, listener);
}

std::size_t others_on_node(vxstore_handle store, Id node, Class class_id, Id object) {
  const auto services = ids_or_empty(store, node, attr::services);
  return static_cast<std::size_t>(std::count_if(services.begin(), services.end(), [&](Id service) {
    return service != object && class_of(store, service) == class_id;
  }));
}

std::int16_t service_filter(vxstore_handle store, Id object, const vxobj_filter_set* filter,
                            bool own_communities) {
  const auto* entry = deciding_entry(filter, {cls::node, cls::community});
  if (entry == nullptr) return 1;
  const auto node = get_id(store, object, attr::node);
  if (!node) return 0;
  if (entry->class_id == cls::node) return entry_holds(*entry, node.value) ? 1 : 0;
  const auto communities =
      ids_or_empty(store, own_communities ? object : node.value, attr::communities);
  return entry_holds_any(*entry, communities) ? 1 : 0;
}

void service_current(vxstore_handle store, Class class_id, Id object, std::int16_t operation,
                     bool pop_own) {
  const Id node = id_or_none(store, object, attr::node);
  switch (operation) {
    case VXOBJ_SET_CURRENT:
      vxobjccs(store, class_id, object);
      vxobjccs(store, cls::node, node);
      break;
    case VXOBJ_PUSH_CURRENT:
      vxobjccs(store, class_id, object);
      vxobjcck(store, cls::node, node);
      break;
    case VXOBJ_POP_CURRENT: vxobjccp(store, pop_own ? class_id : cls::node); break;
    default: break;
  }
}

std::int16_t after_address_deleted(vxstore_handle store, Id service, std::size_t held,
                                   Message last) {
  const auto addresses = get_ids(store, service, attr::addresses);
  if (!addresses) return attr::addresses;
  return addresses.value.size() == held ? last : std::int16_t{VXOBJ_UPDATE_DEPENDENT};
}

std::int16_t after_zone_change(const Reaction& r) {
  return r.apply() ? r.rename() : std::int16_t{VXOBJ_UPDATE_DEPENDENT};
}

std::int16_t store_transformed(vxstore_handle store, Id object, Attribute clear, Attribute target) {
  const auto password = vxutil_password_encrypt(get_text(store, object, clear).value);
  if (!password) return static_cast<std::int16_t>(password.failure().code.number);
  return set_text(store, object, target, *password);
}

}  // namespace vxobj
