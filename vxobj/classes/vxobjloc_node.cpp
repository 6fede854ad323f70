// vxobjloc: nodes, the machines of the network, each with the profile of its communities.
#include <algorithm>

#include "vxobj/classes/classes.h"
#include "vxobj/classes/pattern.h"
#include "vxobj/current.h"

namespace vxobj {
namespace {

constexpr Message no_platform = 3525, no_profile = 3526;

// A profile matches a node when it has the node's zone and exactly the node's communities.
bool matches(vxstore_handle store, Id profile, Id zone, const std::vector<Id>& communities) {
  if (communities.empty() || id_or_none(store, profile, attr::zone) != zone) return false;
  const auto theirs = ids_or_empty(store, profile, attr::profile_communities);
  return theirs.size() == communities.size() &&
         std::all_of(communities.begin(), communities.end(),
                     [&theirs](Id community) { return holds(theirs, community); });
}

struct Matching {
  bool readable = false;
  std::vector<Id> communities;
  std::vector<Id> profiles;
};

Matching matching_profiles(vxstore_handle store, Id node) {
  Matching found;
  const auto zone = get_id(store, node, attr::zone);
  if (!zone) return found;
  found.readable = true;
  found.communities = ids_or_empty(store, node, attr::communities);
  if (found.communities.empty()) return found;
  found.profiles = instances_where(store, cls::profile, [&](Id profile) {
    return matches(store, profile, zone.value, found.communities);
  });
  return found;
}

// Gives the node the profile that matches it, or a new one; 1 when it took an existing one.
std::int16_t settle_profile(void* host, vxstore_handle store, Id node) {
  const auto found = matching_profiles(store, node);
  if (found.profiles.empty() && !found.communities.empty()) {
    (void)vxobjcuLoc_Profile_Create(host, store, node);
    return 0;
  }
  if (found.profiles.size() == 1) {
    (void)set_id(store, node, attr::profile, found.profiles.front());
    return 1;
  }
  return 0;
}

std::int16_t check_name(const Validation& v) { return check_simple_name(v, cls::node, false); }

std::int16_t check_zone_of_node(const Validation& v) {
  return check_zone(v, VXOBJ_STRICT | VXOBJ_CHANGED, true);
}

std::int16_t check_communities(const Validation& v) {
  return v.filled(attr::communities) ? 0 : msg::no_community;
}

std::int16_t check_platform(const Validation& v) {
  return v.strict() && !v.filled(attr::platform) ? no_platform : 0;
}

std::int16_t check_profile(const Validation& v) {
  if (!v.filled(attr::profile) && v.strict()) {
    const Id zone = id_or_none(v.store, v.object, attr::zone);
    return zone == none || is_on(v.store, zone, attr::excluded) ? 0 : no_profile;
  }
  if (!get_id(v.store, v.object, attr::zone)) return attr::profile;
  (void)settle_profile(v.host, v.store, v.object);
  return 0;
}

constexpr Check rules[] = {
    {attr::simple_name, check_name},  {attr::communities, check_communities},
    {attr::platform, check_platform}, {attr::zone, check_zone_of_node},
    {attr::profile, check_profile},
};

std::int16_t derive_zone(const Derivation& d) {
  if (d.related_is(cls::community) || d.related_is(cls::zone)) {
    const Id zone =
        d.related_is(cls::zone) ? d.related : id_or_none(d.store, d.related, attr::zone);
    (void)set_id(d.store, d.object, attr::zone, zone);
    return 1;
  }
  (void)vxobjcucs(d.store, d.object, attr::zone, cls::zone);
  if (!has_parent_zone(d.store, id_or_none(d.store, d.object, attr::zone))) {
    (void)set_id(d.store, d.object, attr::zone, none);
  }
  (void)_VXOBJCFULL_NAME(d.store, cls::node, d.object);
  return 0;
}

std::int16_t derive_communities(const Derivation& d) {
  if (!d.related_is(cls::community)) return 0;
  (void)set_ids(d.store, d.object, attr::communities, {d.related});
  return 1;
}

std::int16_t derive_platform(const Derivation& d) {
  return vxobjcucs(d.store, d.object, attr::platform, cls::platform);
}

std::int16_t derive_profile(const Derivation& d) {
  return settle_profile(d.host, d.store, d.object);
}

constexpr Default default_rules[] = {
    {attr::zone, derive_zone},
    {attr::communities, derive_communities},
    {attr::platform, derive_platform},
    {attr::profile, derive_profile},
};

bool not_yet_a_community(vxstore_handle store, Id node, Id community) {
  return !holds(ids_or_empty(store, node, attr::communities), community);
}

bool zone_with_parent(vxstore_handle store, Id /*node*/, Id zone) {
  return has_parent_zone(store, zone);
}

bool matching_profile(vxstore_handle store, Id node, Id profile) {
  return matches(store, profile, id_or_none(store, node, attr::zone),
                 ids_or_empty(store, node, attr::communities));
}

}  // namespace

void vxobjloc_Add_comms(vxstore_handle store, int32_t node, int32_t profile) {
  const auto communities = ids_or_empty(store, node, attr::communities);
  if (!communities.empty()) (void)set_ids(store, profile, attr::profile_communities, communities);
}

std::int16_t vxobjlocv(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, int16_t* at_fault, uint16_t flags) {
  return run_checks({host, store, object, related, attribute, flags}, rules, at_fault);
}

std::int16_t vxobjlocd(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, uint16_t flags) {
  return run_defaults({host, store, object, related, attribute, flags}, {.rules = default_rules});
}

std::int16_t vxobjlocl(void*, vxstore_handle store, int32_t object, int16_t attribute,
                       char*** names, int32_t** ids, uint16_t* count, uint16_t flags) {
  static constexpr Legal lists[] = {
      {attr::owner, cls::owner, nullptr, false},
      {attr::zone, cls::zone, zone_with_parent},
      {attr::communities, cls::community, not_yet_a_community},
      {attr::platform, cls::platform},
      {attr::profile, cls::profile, matching_profile},
  };
  return run_legal(store, object, attribute, lists, {names, ids, count}, flags);
}

std::int16_t vxobjlocf(void*, vxstore_handle store, int32_t object,
                       const vxobj_filter_set* filter) {
  const auto* entry = deciding_entry(filter, {cls::node, cls::community});
  if (entry == nullptr) return 1;
  if (entry->class_id == cls::node) return entry_holds(*entry, object) ? 1 : 0;
  return entry_holds_any(*entry, ids_or_empty(store, object, attr::communities)) ? 1 : 0;
}

void vxobjlocs(void*, vxstore_handle store, int32_t object, int16_t operation) {
  apply_current(store, cls::node, object, operation);
}

std::int16_t vxobjlocg(void* host, vxstore_handle store, int32_t dependent, int32_t changed,
                       int16_t changed_class, uint16_t change, uint16_t options) {
  const Reaction r{host, store, dependent, changed, changed_class, change, options};
  if (dependent == none) return 0;
  if (r.modified(cls::zone)) {
    if (!r.apply()) return VXOBJ_UPDATE_DEPENDENT;
    const auto answer = r.rename();
    if (id_or_none(store, dependent, attr::profile) == none)
      (void)settle_profile(host, store, dependent);
    return answer;
  }
  if (r.modified(cls::profile)) {
    const auto found = matching_profiles(store, dependent);
    if (!found.readable) return 0;
    if (found.profiles.size() == 1) {
      if (r.apply()) {
        (void)set_id(store, dependent, attr::profile, found.profiles.front());
      } else if (id_or_none(store, dependent, attr::profile) == found.profiles.front()) {
        return 0;
      }
    } else if (found.profiles.empty() && r.apply()) {
      (void)vxobjcuLoc_Profile_Create(host, store, dependent);
    }
    return VXOBJ_UPDATE_DEPENDENT;
  }
  if (r.deleted(cls::community)) {
    auto left = ids_or_empty(store, dependent, attr::communities).size();
    if (!r.apply() && left > 0) --left;
    return left == 0 ? msg::no_community : std::int16_t{VXOBJ_UPDATE_DEPENDENT};
  }
  if (r.deleted(cls::zone)) return VXOBJ_DELETE_DEPENDENT;
  if (r.deleted(cls::profile)) {
    const auto found = matching_profiles(store, dependent);
    const auto other = std::find_if(found.profiles.begin(), found.profiles.end(),
                                    [changed](Id profile) { return profile != changed; });
    if (r.apply()) {
      if (other != found.profiles.end()) {
        (void)set_id(store, dependent, attr::profile, *other);
      } else {
        (void)vxobjcuLoc_Profile_Create(host, store, dependent);
      }
    }
    return VXOBJ_UPDATE_DEPENDENT;
  }
  return 0;
}

}  // namespace vxobj
