// vxobjreg and vxobjsub: the region, which gathers the zones that are not excluded and their names
// servers, and the foreign regions, which gather excluded zones.
#include "vxobj/classes/classes.h"
#include "vxobj/classes/pattern.h"
#include "vxobj/current.h"

namespace vxobj {
namespace {

constexpr Message bad_hours = 3584, bad_minutes = 3585, second_region = 3675;
constexpr Message no_poll = 3677, bad_poll = 3678, bad_days = 3679, bad_foreign_region = 3680;
constexpr std::int32_t most_days = 14;
constexpr Id region = predefined::local_region;

bool is_excluded(vxstore_handle store, Id zone) { return is_on(store, zone, attr::excluded); }

std::vector<Id> local_zones(vxstore_handle store) {
  return instances_where(store, cls::zone, [store](Id zone) { return !is_excluded(store, zone); });
}

// The names servers whose node lies in one of the zones.
std::vector<Id> servers_in(vxstore_handle store, const std::vector<Id>& zones) {
  return instances_where(store, cls::names_server, [&](Id server) {
    return holds(zones, id_or_none(store, id_or_none(store, server, attr::node), attr::zone));
  });
}

std::int16_t check_name(const Validation& v, Class class_id) {
  if (!v.filled(attr::simple_name)) {
    if (class_id == cls::region) (void)set_text(v.store, v.object, attr::full_name, "");
    return msg::no_name;
  }
  return check_simple_name(v, class_id, true);
}
std::int16_t check_region_name(const Validation& v) { return check_name(v, cls::region); }
std::int16_t check_foreign_name(const Validation& v) { return check_name(v, cls::foreign_region); }
std::int16_t check_region_zone(const Validation& v) { return check_zone(v, 0xFFFF); }

std::int16_t check_servers(const Validation& v, Attribute zones, Attribute servers) {
  const auto listed = get_ids(v.store, v.object, zones);
  if (!listed) return listed.status;
  (void)set_ids(v.store, v.object, servers, servers_in(v.store, listed.value));
  return 0;
}
std::int16_t check_region_servers(const Validation& v) {
  return check_servers(v, attr::region_zones, attr::region_servers);
}
std::int16_t check_foreign_servers(const Validation& v) {
  return check_servers(v, attr::foreign_zones, attr::foreign_servers);
}

std::int16_t check_zones(const Validation& v) {
  const auto zones = local_zones(v.store);
  if (!zones.empty()) (void)set_ids(v.store, v.object, attr::region_zones, zones);
  return check_region_servers(v);
}

std::int16_t check_foreign_regions(const Validation& v) {
  return vxobjcuva(v.host, v.store, v.object, attr::region_foreign, nullptr, v.flags) != 0
             ? bad_foreign_region
             : 0;
}

std::int16_t check_interval(const Validation& v) {
  const auto days = get_number(v.store, v.object, attr::region_days);
  if (!days) return days.status;
  if (days.value < 0 || days.value > most_days) return bad_days;
  const auto hours = get_number(v.store, v.object, attr::region_hours);
  if (!hours) return hours.status;
  if (hours.value < 0 || hours.value > 23) return bad_hours;
  if (days.value == most_days && hours.value != 0) return bad_days;
  const auto minutes = get_number(v.store, v.object, attr::region_minutes);
  if (!minutes) return minutes.status;
  if (minutes.value < 0 || minutes.value > 59) return bad_minutes;
  if (days.value == most_days && minutes.value != 0) return bad_days;
  return set_number(v.store, v.object, attr::region_interval,
                    days.value * 86400 + hours.value * 3600 + minutes.value * 60);
}

std::int16_t check_poll(const Validation& v) {
  const auto minutes = get_number(v.store, v.object, attr::region_poll_minutes);
  if (!minutes) return no_poll;
  if (minutes.value < 1 || minutes.value > 60) return bad_poll;
  return set_number(v.store, v.object, attr::region_poll, minutes.value * 60);
}

constexpr Check region_rules[] = {
    {attr::simple_name, check_region_name},
    {attr::zone, check_region_zone},
    {attr::region_zones, check_zones},
    {attr::region_servers, check_region_servers},
    {attr::region_poll_minutes, check_poll},
    {attr::region_days, check_interval, {attr::region_hours, attr::region_minutes}},
    {attr::region_foreign, check_foreign_regions},
};
constexpr Check foreign_rules[] = {
    {attr::simple_name, check_foreign_name},
    {attr::zone, check_region_zone},
    {attr::foreign_servers, check_foreign_servers},
};

std::int16_t derive_region_name(const Derivation& d) {
  (void)set_text(d.store, d.object, attr::simple_name, "LOCAL_REGION");
  return 1;
}

std::int16_t derive_region_zone(const Derivation& d) {
  const auto zones = ids_or_empty(d.store, d.object, attr::region_zones);
  const auto first = std::find_if(zones.begin(), zones.end(),
                                  [&d](Id zone) { return !is_excluded(d.store, zone); });
  if (first == zones.end()) return 0;
  (void)set_id(d.store, d.object, attr::zone, *first);
  (void)_VXOBJCFULL_NAME(d.store, cls::region, d.object);
  return 1;
}

std::int16_t derive_region_zones(const Derivation& d) {
  const auto zones = local_zones(d.store);
  if (zones.empty()) return 0;
  (void)set_ids(d.store, d.object, attr::region_zones, zones);
  return 1;
}

std::int16_t derive_region_servers(const Derivation& d) {
  const auto servers = servers_in(d.store, ids_or_empty(d.store, d.object, attr::region_zones));
  if (servers.empty()) return 0;
  (void)set_ids(d.store, d.object, attr::region_servers, servers);
  return 1;
}

std::int16_t derive_foreign_name(const Derivation& d) {
  (void)set_text(d.store, d.object, attr::simple_name,
                 printed(32, "ForeignRegion_%u",
                         static_cast<unsigned>(_NMOCTI(d.store, cls::foreign_region))));
  return 1;
}

std::int16_t derive_foreign_zone(const Derivation& d) {
  const auto zones = ids_or_empty(d.store, d.object, attr::foreign_zones);
  if (zones.empty()) return 0;
  (void)set_id(d.store, d.object, attr::zone, zones.front());
  (void)_VXOBJCFULL_NAME(d.store, cls::foreign_region, d.object);
  return 1;
}

std::int16_t derive_foreign_servers(const Derivation& d) {
  (void)set_ids(d.store, d.object, attr::foreign_servers,
                servers_in(d.store, ids_or_empty(d.store, d.object, attr::foreign_zones)));
  return 0;
}

constexpr Default region_defaults[] = {
    {attr::simple_name, derive_region_name},
    {attr::zone, derive_region_zone},
    {attr::region_zones, derive_region_zones},
    {attr::region_servers, derive_region_servers},
};
constexpr NumberDefault region_integers[] = {{attr::region_days, 1},
                                             {attr::region_hours, 0},
                                             {attr::region_minutes, 0},
                                             {attr::region_poll_minutes, 10}};
constexpr Default foreign_defaults[] = {
    {attr::simple_name, derive_foreign_name},
    {attr::zone, derive_foreign_zone},
    {attr::foreign_servers, derive_foreign_servers},
};

// Where a new names server lies: 0 and its zone, or why it lies nowhere.
struct Placement {
  std::int16_t answer;
  Id zone;
};
Placement place(vxstore_handle store, Id server) {
  const auto node = get_id(store, server, attr::node);
  if (!node) return {attr::node, none};
  if (node.value == none) return {msg::no_node, none};
  const auto zone = get_id(store, node.value, attr::zone);
  if (!zone) return {attr::zone, none};
  if (zone.value == none) return {msg::no_zone, none};
  return {0, zone.value};
}

// Appends an id to a list once: -2 when it was added, 0 when it was there already, the list's
// number when the list cannot be read.
std::int16_t add_to(vxstore_handle store, Id object, Attribute list, Id id) {
  auto ids = get_ids(store, object, list);
  if (!ids) return list;
  if (holds(ids.value, id)) return 0;
  ids.value.push_back(id);
  (void)set_ids(store, object, list, ids.value);
  return VXOBJ_UPDATE_DEPENDENT;
}

}  // namespace

std::int16_t vxobjregv(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, int16_t* at_fault, uint16_t flags) {
  const auto answer =
      run_checks({host, store, object, related, attribute, flags}, region_rules, at_fault);
  if (answer != 0 || attribute != attr::all) return answer;
  return _NMOCTI(store, cls::region) > 1 ? second_region : 0;
}

std::int16_t vxobjregd(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, uint16_t flags) {
  return run_defaults({host, store, object, related, attribute, flags},
                      {.rules = region_defaults, .integers = region_integers});
}

std::int16_t vxobjregl(void*, vxstore_handle store, int32_t object, int16_t attribute,
                       char*** names, int32_t** ids, uint16_t* count, uint16_t flags) {
  const Listing out{names, ids, count};
  switch (attribute) {
    case attr::zone:
      return list_where(store, cls::zone, out, flags, [store](Id zone) {
        return !is_excluded(store, zone) && has_parent_zone(store, zone);
      });
    case attr::region_zones:
      return list_where(store, cls::zone, out, flags,
                        [store](Id zone) { return !is_excluded(store, zone); });
    case attr::region_foreign: return list_where(store, cls::foreign_region, out, 0);
    case attr::region_server: {
      const auto servers = servers_in(store, ids_or_empty(store, object, attr::region_zones));
      return list_where(store, cls::names_server, out, flags,
                        [&servers](Id server) { return holds(servers, server); });
    }
    default: return list_nothing(out);
  }
}

std::int16_t vxobjregk(void* host, vxstore_handle store, int32_t object) {
  const auto foreign = get_ids(store, object, attr::region_foreign);
  if (!foreign) return 0;
  for (auto id : foreign.value) (void)vxobjcnuk(host, store, id);
  (void)vxobjcnuk(host, store, object);
  return 0;
}

void vxobjregs(void*, vxstore_handle store, int32_t object, int16_t operation) {
  apply_current(store, cls::region, object, operation);
}

std::int16_t vxobjregg(void* host, vxstore_handle store, int32_t dependent, int32_t changed,
                       int16_t changed_class, uint16_t change, uint16_t options) {
  const Reaction r{host, store, dependent, changed, changed_class, change, options};
  if (r.created(cls::zone)) {
    const auto excluded = get_number(store, changed, attr::excluded);
    if (!excluded) return attr::excluded;
    if (excluded.value != 0) return 0;
    return r.apply() ? add_to(store, region, attr::region_zones, changed)
                     : std::int16_t{VXOBJ_UPDATE_DEPENDENT};
  }
  if (r.created(cls::names_server)) {
    const auto placed = place(store, changed);
    if (placed.answer != 0) return placed.answer;
    const auto excluded = get_number(store, placed.zone, attr::excluded);
    if (!excluded) return attr::excluded;
    if (excluded.value != 0) return 0;
    return r.apply() ? add_to(store, region, attr::region_servers, changed)
                     : std::int16_t{VXOBJ_UPDATE_DEPENDENT};
  }
  if (dependent == none) return 0;
  if (r.modified(cls::zone)) {
    const auto excluded = get_number(store, changed, attr::excluded);
    if (!excluded) return attr::excluded;
    if (excluded.value == 0) return 0;
    if (!r.apply()) return VXOBJ_UPDATE_DEPENDENT;
    vxobjcuRemove_from_list(store, dependent, attr::region_zones, changed);
    if (id_or_none(store, dependent, attr::zone) == changed) {
      (void)set_id(store, dependent, attr::zone, none);
    }
    (void)_VXOBJCFULL_NAME(store, cls::region, dependent);
    std::int16_t scratch = -1;
    if (vxobjregv(host, store, dependent, none, attr::zone, &scratch, VXOBJ_STRICT) != 0) {
      _NMUVADV_ADDINVALIDOBJECT(store, dependent, cls::region);
    }
    return 0;
  }
  if (r.modified(cls::names_server)) {
    const Id zone = id_or_none(store, changed, attr::zone);
    if (zone == none || !is_excluded(store, zone)) return 0;
    if (!r.apply()) return VXOBJ_UPDATE_DEPENDENT;
    vxobjcuRemove_from_list(store, dependent, attr::region_servers, changed);
    if (id_or_none(store, dependent, attr::region_server) == changed) {
      (void)set_id(store, dependent, attr::region_server, none);
    }
    std::int16_t scratch = -1;
    return vxobjregv(host, store, dependent, none, attr::region_servers, &scratch, 0);
  }
  if (r.deleted(cls::zone)) {
    const Id zone = id_or_none(store, dependent, attr::zone);
    return zone == none || zone == changed ? msg::no_zone : std::int16_t{VXOBJ_UPDATE_DEPENDENT};
  }
  if (r.deleted(cls::names_server)) return VXOBJ_UPDATE_DEPENDENT;
  return 0;
}

std::int16_t vxobjsubv(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, int16_t* at_fault, uint16_t flags) {
  if (attribute == attr::all) {
    if (at_fault != nullptr) *at_fault = -1;
    return 0;
  }
  return run_checks({host, store, object, related, attribute, flags}, foreign_rules, at_fault);
}

std::int16_t vxobjsubd(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, uint16_t flags) {
  return run_defaults({host, store, object, related, attribute, flags},
                      {.rules = foreign_defaults});
}

std::int16_t vxobjsubl(void*, vxstore_handle store, int32_t object, int16_t attribute,
                       char*** names, int32_t** ids, uint16_t* count, uint16_t flags) {
  const Listing out{names, ids, count};
  if (attribute == attr::foreign_zones) {
    return list_where(store, cls::zone, out, flags, [store](Id zone) {
      return is_excluded(store, zone) && ids_or_empty(store, zone, attr::foreign_regions).empty();
    });
  }
  if (attribute == attr::zone) {
    const auto zones = ids_or_empty(store, object, attr::foreign_zones);
    return list_where(store, cls::zone, out, flags,
                      [&zones](Id zone) { return holds(zones, zone); });
  }
  return list_nothing(out);
}

void vxobjsubs(void*, vxstore_handle store, int32_t object, int16_t operation) {
  apply_current(store, cls::foreign_region, object, operation);
}

std::int16_t vxobjsubg(void* host, vxstore_handle store, int32_t dependent, int32_t changed,
                       int16_t changed_class, uint16_t change, uint16_t options) {
  const Reaction r{host, store, dependent, changed, changed_class, change, options};
  if (r.created(cls::names_server)) {
    const auto placed = place(store, changed);
    if (placed.answer != 0) return placed.answer;
    if (!is_excluded(store, placed.zone)) return 0;
    const auto regions = ids_or_empty(store, placed.zone, attr::foreign_regions);
    if (regions.empty()) return 0;
    if (!r.apply()) return VXOBJ_UPDATE_DEPENDENT;
    (void)add_to(store, regions.front(), attr::foreign_servers, changed);
    return VXOBJ_UPDATE_DEPENDENT;
  }
  if (dependent == none) return 0;
  if (r.modified(cls::zone)) {
    const auto excluded = get_number(store, changed, attr::excluded);
    if (!excluded) return attr::excluded;
    if (excluded.value != 0) return 0;
    if (!r.apply()) return VXOBJ_UPDATE_DEPENDENT;
    vxobjcuRemove_from_list(store, dependent, attr::foreign_zones, changed);
    if (id_or_none(store, dependent, attr::zone) == changed) {
      (void)set_id(store, dependent, attr::zone, none);
    }
    std::int16_t scratch = -1;
    (void)vxobjsubv(host, store, dependent, none, attr::foreign_servers, &scratch, VXOBJ_STRICT);
    (void)vxobjregg(host, store, none, changed, cls::zone, VXOBJ_CREATED, VXOBJ_APPLY);
    (void)vxobjregv(host, store, region, none, attr::region_servers, &scratch, 0);
    return 0;
  }
  if (r.deleted(cls::zone)) return r.apply() ? r.rename() : std::int16_t{VXOBJ_UPDATE_DEPENDENT};
  if (r.deleted(cls::names_server)) {
    auto left = ids_or_empty(store, dependent, attr::foreign_servers).size();
    if (!r.apply() && left > 0) --left;
    return left == 0 ? msg::invalid : std::int16_t{0};
  }
  return 0;
}

}  // namespace vxobj
