// vxobjzgw: gateways, which run on a node beside one of its listeners and one of its databases.
#include "vxobj/classes/classes.h"
#include "vxobj/classes/service.h"

namespace vxobj {
namespace {

constexpr Attribute listener = 2360, gateway_name = 2361, setting_1 = 2363, setting_2 = 2364;
constexpr Attribute database = 2366, gateway_2371 = 2371;
// The rules answer with one of these when they refuse a value; 0 means that the value is accepted.
constexpr Message no_gateway_name = 3560, gateway_name_in_use = 3561;
constexpr Message listener_elsewhere = 3564, no_listener = 3565, no_setting_1 = 3566;
constexpr Message no_setting_2 = 3567, database_elsewhere = 3568, no_database = 3569;

// Answers the none id when the object has no node, so callers compare nodes without handling a
// failed read.
Id node_of(vxstore_handle store, Id object) { return id_or_none(store, object, attr::node); }

std::int16_t check_name(const Validation& v) { return check_service_name(v, false); }

// The gateway's zone follows its node, so the zone is copied each time a filled node is checked,
// changed or not. The current node is replaced only after the copy answered 0 and only for a
// change, so a failed copy leaves it as it was.
std::int16_t check_node(const Validation& v) {
  if (!v.filled(attr::node)) return msg::no_node;
  const auto answer = copy_zone_from_node(v.store, v.object);
  if (answer == 0 && v.changed()) replace_current_node(v.store, v.object);
  return answer;
}

// A listener or a database of the gateway, which must run on the gateway's node.
std::int16_t check_partner(const Validation& v, Message missing, Message elsewhere) {
  // An empty reference is an error only when this validation requires one, so a partly filled
  // gateway can pass until then.
  if (!v.filled(v.attribute)) return v.requiring() ? missing : 0;
  const Id partner = id_or_none(v.store, v.object, v.attribute);
  // With the gateway on node 7, a listener on node 7 gives 0 and one on node 9 gives the elsewhere
  // message.
  return node_of(v.store, partner) == node_of(v.store, v.object) ? 0 : elsewhere;
}
std::int16_t check_listener(const Validation& v) {
  return check_partner(v, no_listener, listener_elsewhere);
}
std::int16_t check_database(const Validation& v) {
  return check_partner(v, no_database, database_elsewhere);
}

// A gateway name has to be unique on its node only: two gateways on different nodes may share one.
// The names are compared exactly as read.
std::int16_t check_gateway_name(const Validation& v) {
  if (!v.filled(gateway_name)) return no_gateway_name;
  const Id node = node_of(v.store, v.object);
  const auto name = get_text(v.store, v.object, gateway_name).value;
  const auto on_node = instances_where(
      v.store, cls::gateway, [&](Id gateway) { return node_of(v.store, gateway) == node; });
  for (auto other : on_node) {
    // The list takes in the gateway under check as well, so it needs a second entry before there
    // can be a clash, and the gateway's own name must not count as one.
    if (on_node.size() >= 2 && other != v.object &&
        get_text(v.store, other, gateway_name).value == name) {
      return gateway_name_in_use;
    }
  }
  return 0;
}

// Both settings share this rule, which reads from the validation which of them is meant. A missing
// setting is refused in strict validation only.
std::int16_t check_setting(const Validation& v) {
  if (!v.strict() || v.filled(v.attribute)) return 0;
  return v.attribute == setting_1 ? no_setting_1 : no_setting_2;
}

std::int16_t check_2371(const Validation& v) { return check_range(v, 0, INT32_MAX, msg::negative); }

constexpr Check rules[] = {
    {attr::simple_name, check_name}, {attr::node, check_node},
    {listener, check_listener},      {gateway_name, check_gateway_name},
    {setting_1, check_setting},      {gateway_2371, check_2371},
    {setting_2, check_setting},      {database, check_database, {}, Scope::named},
};

std::int16_t derive_full_name(const Derivation& d) {
  return copy_zone_from_node(d.store, d.object);
}

// Sources are tried in order: the related node, the node of a related listener, then the current
// node if there is no related object at all. The answer is 1 in every case, also when a related
// object of another class leaves the node unset.
std::int16_t derive_node(const Derivation& d) {
  if (take_related_node(d)) return 1;
  if (d.related_is(cls::listener)) {
    (void)set_id(d.store, d.object, attr::node, node_of(d.store, d.related));
  } else if (d.related == none) {
    (void)derive_current_node(d);
  }
  return 1;
}

// The only object of a class on the gateway's node.
Id only_on_node(vxstore_handle store, Id gateway, Class class_id) {
  const Id node = node_of(store, gateway);
  const auto on_node = instances_where(store, class_id, [&](Id object) {
    // Without the test for none, a gateway that has no node yet would match the objects that have
    // none either.
    return node != none && class_of(store, object) == class_id && node_of(store, object) == node;
  });
  // A default is taken only when there is no choice to make: with two listeners on the node the
  // answer is none, just as with no listener.
  return on_node.size() == 1 ? on_node.front() : none;
}

// A related listener is taken as it is, without comparing nodes here; check_listener does that
// later. The answer 0 means that the attribute was left alone.
std::int16_t derive_listener(const Derivation& d) {
  const Id chosen =
      d.related_is(cls::listener) ? d.related : only_on_node(d.store, d.object, cls::listener);
  if (chosen == none) return 0;
  (void)set_id(d.store, d.object, listener, chosen);
  return 1;
}

std::int16_t derive_database(const Derivation& d) {
  const Id chosen = only_on_node(d.store, d.object, cls::database);
  if (chosen == none) return 0;
  (void)set_id(d.store, d.object, database, chosen);
  return 1;
}

// The lookups for listener and database go by the gateway's node and find nothing while it is
// empty; the node row stands before theirs.
constexpr Default default_rules[] = {
    {attr::full_name, derive_full_name}, {attr::zone, derive_zone_from_node},
    {attr::node, derive_node},           {listener, derive_listener},
    {database, derive_database},
};
// The default of 10 lies within the range that check_2371 accepts.
constexpr NumberDefault integers[] = {{gateway_2371, 10}};

bool on_same_node(vxstore_handle store, Id gateway, Id object) {
  // A gateway without a node is offered nothing, though comparing two empty nodes would succeed.
  const Id node = node_of(store, gateway);
  return node != none && node_of(store, object) == node;
}

constexpr Defaults gateway_defaults{.rules = default_rules, .integers = integers};
// What on_same_node lets into the listener and database lists also passes check_partner, as both
// compare the same nodes.
constexpr Legal gateway_lists[] = {
    {attr::node, cls::node, node_in_local_zone},
    {listener, cls::listener, on_same_node, false},
    {database, cls::database, on_same_node, false},
};

}  // namespace

VXOBJ_RULE_SLOTS(vxobjzgw, rules, gateway_defaults, gateway_lists)

std::int16_t vxobjzgwf(void*, vxstore_handle store, int32_t object,
                       const vxobj_filter_set* filter) {
  return service_filter(store, object, filter);
}

void vxobjzgws(void*, vxstore_handle store, int32_t object, int16_t operation) {
  service_current(store, cls::gateway, object, operation, true);
}

// Reacts to a change of another object. A call without VXOBJ_APPLY only reports what the change
// would need, while one with it also rewrites names.
std::int16_t vxobjzgwg(void* host, vxstore_handle store, int32_t dependent, int32_t changed,
                       int16_t changed_class, uint16_t change, uint16_t options) {
  const Reaction r{host, store, dependent, changed, changed_class, change, options};
  std::int16_t scratch = -1;
  // This case works on the gateways that the new listener serves, not on the dependent, so it has
  // to come before the test for an empty dependent. The answers are dropped: a gateway that is
  // still invalid does not stop the listener from being created.
  if (r.created(cls::listener)) {
    for (auto gateway : ids_or_empty(store, changed, attr::served_gateways)) {
      (void)vxobjzgwv(host, store, gateway, none, attr::all, &scratch, 0);
    }
    return 0;
  }
  if (dependent == none) return 0;
  if (r.modified(cls::node)) {
    if (id_or_none(store, changed, attr::platform) == none) return 0;
    if (r.apply()) return r.rename();
    // If the node moved from zone 12 to zone 15 and the gateway still holds 12, the gateway needs
    // an update; with equal zones nothing is reported.
    return id_or_none(store, changed, attr::zone) != id_or_none(store, dependent, attr::zone)
               ? std::int16_t{VXOBJ_UPDATE_DEPENDENT}
               : std::int16_t{0};
  }
  if (r.modified(cls::zone)) return r.rename();
  // A changed partner may now run on another node, so the whole gateway is validated again and the
  // message goes back to the caller.
  if (r.modified(cls::database) || r.modified(cls::listener)) {
    return vxobjzgwv(host, store, dependent, none, attr::all, &scratch, 0);
  }
  // A gateway goes away with its node, but losing its listener or database is reported as a
  // missing reference instead.
  if (r.deleted(cls::node)) return VXOBJ_DELETE_DEPENDENT;
  if (r.deleted(cls::zone)) return msg::invalid;
  if (r.deleted(cls::database)) return no_database;
  if (r.deleted(cls::listener)) return no_listener;
  return 0;
}

}  // namespace vxobj
