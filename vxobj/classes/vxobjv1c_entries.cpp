// vxobjv1c and vxobjsdw: version-1 connect entries, named objects in a zone, and community entries,
// which tie a database or a gateway to a community that its listener reaches.
#include "vxobj/classes/classes.h"
#include "vxobj/classes/pattern.h"
#include "vxobj/current.h"

namespace vxobj {
namespace {

constexpr Attribute entry_database = 2280, entry_gateway = 2281, entry_community = 2275;
constexpr Attribute first_number = 2276, second_number = 2277, gateway_listener = 2360;
constexpr Message no_first_number = 3825, no_second_number = 3826;

std::int16_t check_name(const Validation& v) {
  return check_simple_name(v, cls::v1_connect_entry, false, VXOBJ_STRICT);
}
std::int16_t check_entry_zone(const Validation& v) { return check_zone(v, VXOBJ_STRICT); }

constexpr Check entry_rules[] = {{attr::simple_name, check_name}, {attr::zone, check_entry_zone}};

std::int16_t derive_entry_zone(const Derivation& d) {
  // A related zone is taken as it is, without the test for excluded zones that a zone found by
  // other means has to pass.
  if (d.related_is(cls::zone)) {
    (void)set_id(d.store, d.object, attr::zone, d.related);
    return 1;
  }
  (void)vxobjcucs(d.store, d.object, attr::zone, cls::zone);
  // Reads back what the call above left in the attribute. If that is no zone, or a zone that is
  // not excluded, it stays in place and the answer is 0.
  const Id zone = id_or_none(d.store, d.object, attr::zone);
  if (zone == none || !is_on(d.store, zone, attr::excluded)) return 0;
  (void)set_id(d.store, d.object, attr::zone, none);
  // The excluded zone has been cleared by now. It is replaced only when the store holds exactly
  // one local zone; with none or several there is no clear choice, so the entry stays without a
  // zone and the answer is 0.
  const auto local =
      instances_where(d.store, cls::zone, [&d](Id z) { return is_local_zone(d.store, z); });
  if (local.size() != 1) return 0;
  (void)set_id(d.store, d.object, attr::zone, local.front());
  return 1;
}
constexpr Default entry_defaults[] = {{attr::zone, derive_entry_zone}};

// Filter for the list of zones an entry may take: only a zone with a parent is offered. The entry
// itself plays no part in the choice.
bool zone_with_parent(vxstore_handle store, Id /*entry*/, Id zone) {
  return has_parent_zone(store, zone);
}

// The community entry: the community's full name, ":" and the first number.
void name_entry(vxstore_handle store, Id entry) {
  const Id community = id_or_none(store, entry, entry_community);
  // Without a community there is nothing to build the name from, and the entry keeps its present
  // full name.
  if (community == none) return;
  const auto number = get_number(store, entry, first_number);
  // A number that cannot be read, or that equals none, is shown as 0. A community "east" gives
  // "east:0" then, and "east:3" for the number 3.
  const long shown = !number || number.value == none ? 0L : static_cast<long>(number.value);
  (void)set_text(
      store, entry, attr::full_name,
      printed(256, "%s:%ld", get_text(store, community, attr::full_name).value.c_str(), shown));
}

// Serves both numbers; v.attribute decides which message a missing one gets.
std::int16_t check_number(const Validation& v) {
  const auto number = get_number(v.store, v.object, v.attribute);
  const bool first = v.attribute == first_number;
  // A missing number is an error only in a strict check.
  if (!number) return v.strict() ? (first ? no_first_number : no_second_number) : 0;
  if (number.value >= 0) return 0;
  // This check writes to the store. A first number of -4 is put back to 0 and the answer is still
  // msg::negative, so a second check of the same entry passes. A negative second number is left as
  // it is and fails again.
  if (first) (void)set_number(v.store, v.object, first_number, 0);
  return msg::negative;
}

// Accepts every community, and also an entry without one.
std::int16_t passes(const Validation& /*v*/) { return 0; }

constexpr Check community_entry_rules[] = {
    {entry_community, passes}, {first_number, check_number}, {second_number, check_number}};

// The listener that serves a community entry: the first of its database's, or else its gateway's.
Id serving_listener(vxstore_handle store, Id entry) {
  const Id database = id_or_none(store, entry, entry_database);
  if (database != none) {
    const auto listeners = ids_or_empty(store, database, attr::listeners);
    // An entry with a database does not fall back on its gateway, even when the database has no
    // listener.
    return listeners.empty() ? none : listeners.front();
  }
  const Id gateway = id_or_none(store, entry, entry_gateway);
  return gateway == none ? none : id_or_none(store, gateway, gateway_listener);
}

// The listener from which an entry's community is derived: its database's only listener, or of
// several the last on the database's own node.
Id deriving_listener(vxstore_handle store, Id entry) {
  const Id database = id_or_none(store, entry, entry_database);
  const auto listeners = ids_or_empty(store, database, attr::listeners);
  // An only listener is taken wherever it runs; the node matters just when there is a choice.
  if (listeners.size() == 1) return listeners.front();
  Id chosen = none;
  // The loop runs on after a match, so the last one wins. With listeners A on node 1, B and C on
  // node 2 and the database on node 2, the result is C. If none is on the database's node, the
  // result is none.
  for (auto listener : listeners) {
    if (id_or_none(store, listener, attr::node) == id_or_none(store, database, attr::node)) {
      chosen = listener;
    }
  }
  return chosen;
}

std::vector<Id> reachable_communities(vxstore_handle store, Id listener) {
  std::vector<Id> communities;
  for (auto address : ids_or_empty(store, listener, attr::addresses)) {
    // Several addresses may lie in one community, so each community is added once, in the order of
    // the addresses. An address without a community adds nothing.
    const Id community = id_or_none(store, address, attr::address_community);
    if (community != none && !holds(communities, community)) communities.push_back(community);
  }
  return communities;
}

std::int16_t derive_community(const Derivation& d) {
  const Id listener = deriving_listener(d.store, d.object);
  const auto addresses = ids_or_empty(d.store, listener, attr::addresses);
  // The community is derived only through a listener with exactly one address. With two addresses
  // the community would be a guess, so nothing is stored and the answer is 0.
  if (listener == none || addresses.size() != 1) return 0;
  const Id community = id_or_none(d.store, addresses.front(), attr::address_community);
  if (community == none) return 0;
  (void)set_id(d.store, d.object, entry_community, community);
  return 1;
}
std::int16_t derive_first_number(const Derivation& d) {
  (void)set_number(d.store, d.object, first_number, 0);
  return 1;
}
// Serves both owner attributes. A related gateway is stored only under entry_gateway, and a
// related object of another class only under entry_database. The answer is 1 in either case, also
// when nothing was stored.
std::int16_t derive_owner(const Derivation& d) {
  const bool gateway = d.related_is(cls::gateway);
  if (gateway == (d.attribute == entry_gateway) && d.related != none) {
    (void)set_id(d.store, d.object, d.attribute, d.related);
  }
  return 1;
}
constexpr Default community_entry_defaults[] = {
    {entry_community, derive_community},
    {first_number, derive_first_number},
    {entry_database, derive_owner},
    {entry_gateway, derive_owner},
};

}  // namespace

std::int16_t vxobjv1cv(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, int16_t* at_fault, uint16_t flags) {
  return run_checks({host, store, object, related, attribute, flags}, entry_rules, at_fault);
}
std::int16_t vxobjv1cd(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, uint16_t flags) {
  return run_defaults({host, store, object, related, attribute, flags}, {.rules = entry_defaults});
}
std::int16_t vxobjv1cl(void*, vxstore_handle store, int32_t object, int16_t attribute,
                       char*** names, int32_t** ids, uint16_t* count, uint16_t flags) {
  static constexpr Legal lists[] = {{attr::zone, cls::zone, zone_with_parent}};
  return run_legal(store, object, attribute, lists, {names, ids, count}, flags);
}
std::int16_t vxobjv1cg(void* host, vxstore_handle store, int32_t dependent, int32_t changed,
                       int16_t changed_class, uint16_t change, uint16_t options) {
  const Reaction r{host, store, dependent, changed, changed_class, change, options};
  if (dependent == none) return 0;
  // The entry's name depends on its zone. When the change is being applied the entry is renamed at
  // once; otherwise the caller is only told that the entry needs an update.
  if (r.modified(cls::zone)) return r.apply() ? r.rename() : std::int16_t{VXOBJ_UPDATE_DEPENDENT};
  if (r.deleted(cls::zone)) return VXOBJ_DELETE_DEPENDENT;
  return 0;
}

std::int16_t vxobjsdwv(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, int16_t* at_fault, uint16_t flags) {
  // The checks run before the naming because check_number may reset the first number to 0, and the
  // full name has to show the number that is really stored.
  const auto answer =
      run_checks({host, store, object, related, attribute, flags}, community_entry_rules, at_fault);
  // After the check of a single attribute the name is refreshed whatever the answer was. After a
  // check of the whole entry it is refreshed only if everything passed.
  if (attribute != attr::all || answer == 0) name_entry(store, object);
  return answer;
}
std::int16_t vxobjsdwd(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, uint16_t flags) {
  return run_defaults({host, store, object, related, attribute, flags},
                      {.rules = community_entry_defaults});
}
std::int16_t vxobjsdwl(void*, vxstore_handle store, int32_t object, int16_t attribute,
                       char*** names, int32_t** ids, uint16_t* count, uint16_t flags) {
  const Listing out{names, ids, count};
  // The community is the only attribute with a list of choices. Other attributes, and an entry
  // without a serving listener, get an empty list.
  if (attribute != entry_community) return list_nothing(out);
  const Id listener = serving_listener(store, object);
  if (listener == none) return list_nothing(out);
  // Worked out once before the listing, because the filter below asks for each community in the
  // store whether it is among these.
  const auto reachable = reachable_communities(store, listener);
  return list_where(store, cls::community, out, flags,
                    [&reachable](Id community) { return holds(reachable, community); });
}
void vxobjsdws(void*, vxstore_handle store, int32_t object, int16_t operation) {
  apply_current(store, cls::community_entry, object, operation);
}
std::int16_t vxobjsdwg(void* host, vxstore_handle store, int32_t dependent, int32_t changed,
                       int16_t changed_class, uint16_t change, uint16_t options) {
  return Reaction{host, store, dependent, changed, changed_class, change, options}.goes_with(
      cls::database);
}

}  // namespace vxobj
