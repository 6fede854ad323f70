// vxobjlis: listeners, which accept the calls for the databases and gateways of their node.
#include "vxobj/classes/classes.h"
#include "vxobj/classes/service.h"

namespace vxobj {
namespace {

constexpr Message no_address = 650, bad_address = 651, nothing_served = 655;
constexpr Message node_in_foreign_zone = 657, query_beside_databases = 658;
constexpr Message moved_into_foreign_zone = 3603;
constexpr std::uint32_t password_version = 0x02101000;
constexpr Attribute gateway_listener = 2360;

std::int16_t check_node(const Validation& v) {
  if (!v.filled(attr::node)) return msg::no_node;
  if (v.changed()) {
    if (const auto answer = check_no_move(v)) return answer;
  }
  const Id zone = id_or_none(v.store, id_or_none(v.store, v.object, attr::node), attr::zone);
  if (zone != none && is_on(v.store, zone, attr::excluded)) return node_in_foreign_zone;
  const auto answer = copy_zone_from_node(v.store, v.object);
  if (answer == 0 && v.changed()) replace_current_node(v.store, v.object);
  return answer;
}

std::int16_t check_listener_addresses(const Validation& v) {
  return check_addresses(v, no_address, bad_address);
}

std::int16_t check_served(const Validation& v) {
  bool databases = false, queries = false;
  for (auto service : ids_or_empty(v.store, v.object, attr::served)) {
    const Class class_id = class_of(v.store, service);
    queries = queries || class_id == cls::query_service;
    databases = databases || class_id == cls::database || class_id == cls::zelkor_database ||
                class_id == cls::unix_database || class_id == cls::vms_database ||
                class_id == cls::nt_database;
  }
  return databases && queries ? query_beside_databases : 0;
}

std::int16_t check_password(const Validation& v) {
  if (!v.filled(attr::listener_clear_password) ||
      !is_on(v.store, v.object, attr::derive_password)) {
    return 0;
  }
  return store_transformed(v.store, v.object, attr::listener_clear_password,
                           attr::listener_password);
}

std::int16_t check_1305(const Validation& v) { return check_range(v, 0, 99, msg::out_of_range); }
std::int16_t check_1304(const Validation& v) { return check_range(v, 0, INT32_MAX, msg::negative); }
std::int16_t check_name(const Validation& v) { return check_service_name(v); }

constexpr Check rules[] = {
    {attr::simple_name, check_name},
    {attr::node, check_node},
    {attr::addresses, check_listener_addresses},
    {attr::served, check_served},
    {attr::listener_clear_password, check_password},
    {attr::listener_1305, check_1305},
    {attr::listener_1304, check_1304},
    {attr::unique_number, check_unique_number},
};

std::int16_t derive_name(const Derivation& d) {
  const Id node = id_or_none(d.store, d.object, attr::node);
  const auto others = node == none ? 0 : others_on_node(d.store, node, cls::listener, d.object);
  (void)set_text(d.store, d.object, attr::simple_name,
                 others == 0 ? std::string("LISTENER")
                             : printed(32, "LISTENER%u", static_cast<unsigned>(others + 1)));
  return 1;
}

std::int16_t derive_node(const Derivation& d) {
  if (take_related_node(d)) return 1;
  if (d.related_is(cls::database)) {
    (void)set_id(d.store, d.object, attr::node, id_or_none(d.store, d.related, attr::node));
    return 1;
  }
  return derive_current_node(d);
}

constexpr Default default_rules[] = {
    {attr::simple_name, derive_name},
    {attr::node, derive_node},
    {attr::owner, derive_owner},
    {attr::zone, derive_zone_from_node},
    {attr::unique_number, derive_unique_number},
    {attr::number_is_unique, derive_not_unique},
};
constexpr NumberDefault booleans[] = {{attr::flag_1137, 1},
                                      {attr::derive_password, 1},
                                      {attr::listener_1315, 0},
                                      {attr::listener_1316, 0}};
constexpr NumberDefault integers[] = {{attr::listener_1304, 0}, {attr::listener_1305, 10}};
constexpr NamedDefault named_defaults[] = {{attr::listener_level, cls::level, "OFF"}};

bool not_yet_served(vxstore_handle store, Id listener, Id service) {
  return !holds(ids_or_empty(store, service, attr::listeners), listener);
}

bool free_gateway_on_node(vxstore_handle store, Id listener, Id gateway) {
  const auto node = get_id(store, listener, attr::node);
  return node && id_or_none(store, gateway, attr::node) == node.value &&
         !holds(ids_or_empty(store, listener, attr::served_gateways), gateway) &&
         id_or_none(store, gateway, gateway_listener) == none;
}

constexpr Defaults listener_defaults{
    .rules = default_rules, .booleans = booleans, .integers = integers, .named = named_defaults};
constexpr Legal listener_lists[] = {
    {attr::owner, cls::owner},
    {attr::node, cls::node, node_in_local_zone},
    {attr::listener_level, cls::level},
    {attr::served, cls::served_service, not_yet_served},
    {attr::served_gateways, cls::gateway, free_gateway_on_node},
};

}  // namespace

VXOBJ_RULE_SLOTS(vxobjlis, rules, listener_defaults, listener_lists)

std::int16_t vxobjlisf(void*, vxstore_handle store, int32_t object,
                       const vxobj_filter_set* filter) {
  return service_filter(store, object, filter);
}

void vxobjliss(void*, vxstore_handle store, int32_t object, int16_t operation) {
  service_current(store, cls::listener, object, operation);
}

std::int16_t vxobjlisg(void* host, vxstore_handle store, int32_t dependent, int32_t changed,
                       int16_t changed_class, uint16_t change, uint16_t options) {
  const Reaction r{host, store, dependent, changed, changed_class, change, options};
  if (dependent == none) return 0;
  if (r.modified(cls::node)) {
    if (const auto answer = vxobjcuva(host, store, dependent, attr::addresses, nullptr, options)) {
      return answer;
    }
    const Id zone = id_or_none(store, changed, attr::zone);
    if (zone == none) return 0;
    if (is_on(store, zone, attr::excluded)) {
      if (r.apply()) (void)set_id(store, dependent, attr::node, none);
      return moved_into_foreign_zone;
    }
    if (!r.apply()) {
      return id_or_none(store, dependent, attr::zone) != zone ? std::int16_t{VXOBJ_UPDATE_DEPENDENT}
                                                              : std::int16_t{0};
    }
    const auto answer = r.rename();
    (void)copy_zone_from_node(store, dependent);
    return answer;
  }
  if (r.modified(cls::zone) || r.deleted(cls::zone)) return after_zone_change(r);
  if (r.deleted(cls::node)) return VXOBJ_DELETE_DEPENDENT;
  if (r.deleted(cls::address)) return after_address_deleted(store, dependent, 1, no_address);
  if (r.deleted(cls::database)) {
    auto left = ids_or_empty(store, dependent, attr::served).size();
    if (!r.apply() && left > 0) --left;
    return left == 0 ? nothing_served : std::int16_t{0};
  }
  return 0;
}

std::int16_t vxobjlist(void* host, vxstore_handle store, uint32_t version, int16_t,
                       int32_t object) {
  if (version >= password_version) return VXOBJ_NOTHING_TO_CONVERT;
  if (object == none) return VXOBJ_CONVERT_EACH;
  std::int16_t scratch = -1;
  (void)vxobjlisv(host, store, object, none, attr::listener_clear_password, &scratch, 0);
  return VXOBJ_CONVERTED;
}

}  // namespace vxobj
