// vxobjzne: zones, which form a tree below the root zone.
#include <unordered_set>

#include "vxobj/classes/classes.h"
#include "vxobj/classes/pattern.h"
#include "vxobj/current.h"

namespace vxobj {
namespace {

constexpr Message second_root = 3600, predefined_zone = 3601, zone_cycle = 3602;
constexpr Message served_in_foreign_zone = 3603;
// Stores older than this version have their region lists emptied by vxobjznet.
constexpr std::uint32_t regions_version = 0x01001000;

// A zone whose parent cannot be read counts as a root too.
bool is_root(vxstore_handle store, Id zone) {
  const auto parent = get_id(store, zone, attr::zone);
  return !parent || parent.value == none;
}

std::int16_t check_name(const Validation& v) { return check_simple_name(v, cls::zone, true); }

// A zone without a parent is a root, of which there may be one; a zone with a parent must not end
// up below itself.
std::int16_t check_parent(const Validation& v) {
  if (!v.filled(attr::zone)) {
    // The full name is rebuilt before the roots are counted, so it is up to date even when the
    // answer is second_root.
    const auto answer = _VXOBJCFULL_NAME(v.store, cls::zone, v.object);
    std::size_t roots = 0;
    for (auto zone : instances(v.store, cls::zone)) roots += is_root(v.store, zone) ? 1 : 0;
    // The zone under check is counted too: one root is itself and fine, two mean that another root
    // exists already.
    return roots > 1 ? second_root : answer;
  }
  // Only a new parent can close a loop, so an unchanged one needs no walk.
  if (!v.changed()) return 0;
  // Up through the parents; a loop that does not pass this zone ends where a zone repeats.
  std::unordered_set<Id> seen;
  for (auto parent = get_id(v.store, v.object, attr::zone); parent;
       parent = get_id(v.store, parent.value, attr::zone)) {
    // If zone 5 is put below zone 8, whose parent is 5, the walk visits 8, then 5, and answers
    // zone_cycle.
    if (parent.value == v.object) return zone_cycle;
    if (parent.value == none || !seen.insert(parent.value).second) return 0;
  }
  return 0;
}

// Classes derived from listener or database count as well, since is_a is asked rather than the
// exact class compared.
bool runs_served_service(vxstore_handle store, Id node) {
  for (auto service : ids_or_empty(store, node, attr::services)) {
    const Class class_id = class_of(store, service);
    if (is_a(store, class_id, cls::listener) || is_a(store, class_id, cls::database)) return true;
  }
  return false;
}

// Clearing the flag brings the zone back among the local ones, and setting it is refused while a
// node of the zone still runs a listener or a database. A flag that cannot be read passes.
std::int16_t check_exclusion(const Validation& v) {
  const auto excluded = get_number(v.store, v.object, attr::excluded);
  if (!excluded) return 0;
  if (excluded.value == 0) {
    // The region class first reacts as if this zone had just been created; then the servers of the
    // local region are validated. Both answers are dropped, so clearing the flag succeeds whatever
    // they say.
    if (v.changed()) {
      (void)methods_of(cls::region)
          .g(v.host, v.store, none, v.object, cls::zone, VXOBJ_CREATED, VXOBJ_APPLY);
      std::int16_t scratch = -1;
      (void)methods_of(cls::region)
          .v(v.host, v.store, predefined::local_region, none, attr::region_servers, &scratch,
             v.flags);
    }
    return 0;
  }
  for (auto object : ids_or_empty(v.store, v.object, attr::zone_objects)) {
    if (class_of(v.store, object) == cls::node && runs_served_service(v.store, object)) {
      return served_in_foreign_zone;
    }
  }
  return 0;
}

constexpr Check rules[] = {
    {attr::zone, check_parent},
    {attr::simple_name, check_name},
    {attr::excluded, check_exclusion},
};

// Without a related zone the parent comes from vxobjcucs, which puts a new zone below the root
// zone where the default zone is current.
std::int16_t derive_parent(const Derivation& d) {
  if (d.related_is(cls::zone)) {
    (void)set_id(d.store, d.object, attr::zone, d.related);
    return 1;
  }
  return vxobjcucs(d.store, d.object, attr::zone, cls::zone);
}

std::int16_t derive_owner(const Derivation& d) {
  return vxobjcucs(d.store, d.object, attr::owner, cls::owner);
}

std::int16_t derive_regions(const Derivation& d) {
  if (!d.related_is(cls::region)) return 0;
  (void)set_ids(d.store, d.object, attr::regions, {d.related});
  return 1;
}

// A zone made for a foreign region is excluded from the start, which keeps is_local_zone from
// accepting it.
std::int16_t derive_foreign_regions(const Derivation& d) {
  if (!d.related_is(cls::foreign_region)) return 0;
  (void)set_ids(d.store, d.object, attr::foreign_regions, {d.related});
  (void)set_boolean(d.store, d.object, attr::excluded, true);
  return 1;
}

constexpr Default default_rules[] = {
    {attr::owner, derive_owner},
    {attr::zone, derive_parent},
    {attr::regions, derive_regions},
    {attr::foreign_regions, derive_foreign_regions},
};
constexpr NumberDefault booleans[] = {{attr::excluded, 0}};

}  // namespace

std::int16_t vxobjznev(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, int16_t* at_fault, uint16_t flags) {
  const Validation v{host, store, object, related, attribute, flags};
  // The root zone and the default zone can be neither renamed nor moved. Changes to their other
  // attributes are accepted at once, without running the rules; a validation of all attributes
  // does go through the rules.
  if (attribute != attr::all && v.changed() &&
      (object == predefined::root_zone || object == predefined::default_zone)) {
    if (at_fault != nullptr) *at_fault = -1;
    if (attribute != attr::simple_name && attribute != attr::zone) return 0;
    if (at_fault != nullptr) *at_fault = attribute;
    return predefined_zone;
  }
  // The full name is built only when all attributes were validated and passed; the check of a
  // single attribute ends here.
  if (const auto answer = run_checks(v, rules, at_fault); answer != 0 || attribute != attr::all) {
    return answer;
  }
  // The root zone's full name is its simple name alone, with no zone after it.
  if (object == predefined::root_zone) {
    return set_text(store, object, attr::full_name,
                    get_text(store, object, attr::simple_name).value);
  }
  return _VXOBJCFULL_NAME(store, cls::zone, object);
}

std::int16_t vxobjzned(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, uint16_t flags) {
  return run_defaults({host, store, object, related, attribute, flags},
                      {.rules = default_rules, .booleans = booleans});
}

std::int16_t vxobjznel(void*, vxstore_handle store, int32_t object, int16_t attribute,
                       char*** names, int32_t** ids, uint16_t* count, uint16_t flags) {
  if (attribute != attr::zone) return list_nothing({names, ids, count});
  return list_where(store, cls::zone, {names, ids, count}, flags, [&](Id zone) {
    // A zone cannot be its own parent, and the default zone takes no zones below it. Zones further
    // down from this one are still offered; check_parent refuses them.
    return zone != object && zone != predefined::default_zone &&
           !get_text(store, zone, attr::full_name).value.empty();
  });
}

void vxobjznes(void*, vxstore_handle store, int32_t object, int16_t operation) {
  // A zone is set, never pushed: the stack holds one zone.
  apply_current(store, cls::zone, object,
                operation == VXOBJ_PUSH_CURRENT ? std::int16_t{VXOBJ_SET_CURRENT} : operation);
}

std::int16_t vxobjzneg(void* host, vxstore_handle store, int32_t dependent, int32_t changed,
                       int16_t changed_class, uint16_t change, uint16_t options) {
  const Reaction r{host, store, dependent, changed, changed_class, change, options};
  if (dependent == none || changed_class != cls::zone) return 0;
  const auto parent = get_id(store, dependent, attr::zone);
  if (r.modified(cls::zone)) {
    // Without a readable parent there is no telling whether the change concerns this zone, so the
    // status is passed on.
    if (!parent) return parent.status;
    // Only direct children react. Children of the root zone need no new name, since the root's
    // name is not part of theirs.
    if (parent.value != changed || parent.value == predefined::root_zone) return 0;
    return r.apply() ? r.rename() : std::int16_t{VXOBJ_UPDATE_DEPENDENT};
  }
  if (r.deleted(cls::zone)) {
    // Deleting a zone takes its direct children with it; a child whose parent cannot be read
    // stays.
    return parent && parent.value == changed ? std::int16_t{VXOBJ_DELETE_DEPENDENT} : 0;
  }
  return 0;
}

// The version is tested first, so a recent store is never touched. A call without an object
// answers VXOBJ_CONVERT_EACH, and only a call with a zone empties its two lists.
std::int16_t vxobjznet(void*, vxstore_handle store, uint32_t version, int16_t, int32_t object) {
  if (version >= regions_version) return VXOBJ_NOTHING_TO_CONVERT;
  if (object == none) return VXOBJ_CONVERT_EACH;
  (void)set_ids(store, object, attr::regions, {});
  (void)set_ids(store, object, attr::foreign_regions, {});
  return VXOBJ_CONVERTED;
}

}  // namespace vxobj
