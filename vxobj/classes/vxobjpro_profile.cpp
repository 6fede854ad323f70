// vxobjpro: profiles, the client configuration of one or more communities.
#include <algorithm>

#include "vxobj/classes/classes.h"
#include "vxobj/classes/pattern.h"
#include "vxobj/current.h"
#include "vxutil/time.h"

namespace vxobj {
namespace {

constexpr Message security_without_object = 850, security_without_keys = 851;
constexpr Message card_with_token = 853, same_service_twice = 854, native_not_alone = 855;
constexpr Class card_adapter = 67, token_adapter = 68, native_adapter = 72;
constexpr std::uint32_t services_version = 0x02301000, older_services_version = 0x02300000;
constexpr std::uint32_t security_version = 0x02104000;
constexpr std::size_t name_buffer = 100;

// The chosen list and the candidate list of interchanges or names servers.
struct Lists {
  Attribute chosen;
  Attribute candidates;
};
Lists lists_of(Class class_id) {
  return class_id == cls::interchange ? Lists{attr::interchanges, attr::interchange_candidates}
                                      : Lists{attr::names_servers, attr::server_candidates};
}

std::vector<Id> candidates(vxstore_handle store, Id profile, Class class_id) {
  const auto communities = ids_or_empty(store, profile, attr::profile_communities);
  if (communities.empty()) return {};
  return instances_where(store, class_id, [&](Id service) {
    const Id zone = id_or_none(store, service, attr::zone);
    if (zone == none) return false;
    if (class_id == cls::names_server && is_on(store, zone, attr::excluded)) return false;
    const auto theirs =
        ids_or_empty(store, id_or_none(store, service, attr::node), attr::communities);
    return std::any_of(theirs.begin(), theirs.end(),
                       [&communities](Id community) { return holds(communities, community); });
  });
}

std::vector<Id> not_in(const std::vector<Id>& from, const std::vector<Id>& excluded) {
  std::vector<Id> kept;
  for (auto id : from) {
    if (!holds(excluded, id)) kept.push_back(id);
  }
  return kept;
}

std::int16_t add_new_service(const Reaction& r);

void refresh(void* host, vxstore_handle store, Id profile, Class class_id, Id related) {
  const auto lists = lists_of(class_id);
  const auto all = candidates(store, profile, class_id);
  if (all.empty()) {
    (void)set_ids(store, profile, lists.candidates, {});
    (void)set_ids(store, profile, lists.chosen, {});
    if (related != none) {
      (void)add_new_service({host, store, none, related, class_id, VXOBJ_CREATED, VXOBJ_APPLY});
    }
    return;
  }
  const auto left_out = not_in(all, ids_or_empty(store, profile, lists.chosen));
  (void)set_ids(store, profile, lists.candidates, left_out);
  (void)set_ids(store, profile, lists.chosen, not_in(all, left_out));
}

std::int16_t add_new_service(const Reaction& r) {
  const auto node = get_id(r.store, r.changed, attr::node);
  if (!node) return attr::node;
  if (node.value == none) return msg::no_node;
  const Id zone = id_or_none(r.store, r.changed, attr::zone);
  if (zone == none) return msg::no_zone;
  if (is_on(r.store, zone, attr::excluded)) return 0;
  const auto theirs = ids_or_empty(r.store, node.value, attr::communities);
  const Attribute chosen = lists_of(r.changed_class).chosen;
  for (auto profile : instances(r.store, cls::profile)) {
    const auto communities = ids_or_empty(r.store, profile, attr::profile_communities);
    if (std::none_of(theirs.begin(), theirs.end(),
                     [&communities](Id community) { return holds(communities, community); })) {
      continue;
    }
    auto list = get_ids(r.store, profile, chosen);
    if (!list) return chosen;
    if (holds(list.value, r.changed)) continue;  // a notice adds an object once
    list.value.push_back(r.changed);
    (void)set_ids(r.store, profile, chosen, list.value);
  }
  return 0;
}

// The derivation order of a new profile's settings.
constexpr Attribute new_profile_defaults[] = {
    attr::profile_level,  attr::profile_1548,  attr::authentication, attr::profile_level_2,
    attr::character_set,  attr::profile_1525,  attr::security_1526,  attr::security_1532,
    attr::naming_methods, attr::security_1527, attr::security_1533,  attr::profile_time,
};

std::int16_t create_for_community(const Reaction& r) {
  const Id community = r.changed;
  Id zone = id_or_none(r.store, community, attr::zone);
  if (zone != none && is_on(r.store, zone, attr::excluded)) return 0;
  const Id profile = _NMONIN(r.store, cls::profile);
  if (profile == none) return 0;  // nothing was made, so nothing is filled in
  for (const Attribute attribute : new_profile_defaults) {
    (void)vxobjprod(r.host, r.store, profile, none, attribute, 0);
  }
  if (zone == none || zone == predefined::root_zone) zone = predefined::default_zone;
  (void)set_id(r.store, profile, attr::zone, zone);

  const std::string simple =
      without_trailing_blanks(get_text(r.store, community, attr::simple_name).value);
  const std::string zone_name = get_text(r.store, zone, attr::full_name).value;
  int number = 0;
  while (named(r.store, cls::profile,
               number == 0
                   ? printed(256, "%s.%s", simple.c_str(), zone_name.c_str())
                   : printed(256, "%s_%d.%s", simple.c_str(), number, zone_name.c_str())) != none) {
    ++number;
  }
  (void)set_text(r.store, profile, attr::simple_name,
                 number == 0 ? simple : printed(name_buffer, "%s_%d", simple.c_str(), number));
  (void)_VXOBJCFULL_NAME(r.store, cls::profile, profile);
  (void)set_ids(r.store, profile, attr::profile_communities, {community});
  return 0;
}

std::int16_t check_name(const Validation& v) { return check_simple_name(v, cls::profile, true); }
std::int16_t check_zone_of_profile(const Validation& v) { return check_zone(v, 0xFFFF); }

std::int16_t check_communities(const Validation& v) {
  if (!v.filled(attr::profile_communities)) return msg::no_community;
  vxobjpro_Add_To_list(v.host, v.store, v.object, cls::interchange);
  vxobjpro_Add_To_list(v.host, v.store, v.object, cls::names_server);
  return 0;
}

std::int16_t check_not_negative(const Validation& v) {
  return check_range(v, 0, INT32_MAX, msg::negative);
}

// The pairs of security settings: a list that needs an object, and an object that needs a list.
struct SecurityPair {
  Attribute list;
  Attribute needs;
  Message message;
  bool needs_is_list;
};
constexpr SecurityPair security_pairs[] = {
    {attr::security_1529, attr::security_1526, security_without_object, false},
    {attr::security_1535, attr::security_1532, security_without_object, false},
    {attr::security_1527, attr::security_1531, security_without_keys, true},
    {attr::security_1533, attr::security_1537, security_without_keys, true},
    {attr::security_1531, attr::security_1527, security_without_keys, false},
    {attr::security_1537, attr::security_1533, security_without_keys, false},
};

std::int16_t check_security(const Validation& v) {
  for (const auto& pair : security_pairs) {
    if (pair.list != v.attribute) continue;
    const bool is_set = v.filled(pair.list);
    const bool other_set = v.filled(pair.needs);
    if (pair.list == attr::security_1531 || pair.list == attr::security_1537) {
      return !is_set && other_set ? pair.message : 0;  // the keys are missing
    }
    return is_set && !other_set ? pair.message : 0;
  }
  return 0;
}

std::int16_t check_authentication(const Validation& v) {
  std::vector<Class> classes;
  for (auto service : ids_or_empty(v.store, v.object, attr::authentication)) {
    classes.push_back(class_of(v.store, service));
  }
  std::int16_t answer = 0;
  if (classes.size() >= 2) {
    const auto has = [&classes](Class c) {
      return std::find(classes.begin(), classes.end(), c) != classes.end();
    };
    if (has(token_adapter) && has(card_adapter)) answer = card_with_token;
    if (has(native_adapter)) answer = native_not_alone;
  }
  auto sorted = classes;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) answer = same_service_twice;
  return answer;
}

std::int16_t check_service_list(const Validation& v) {
  if (!v.changed()) return 0;
  const bool interchanges =
      v.attribute == attr::interchanges || v.attribute == attr::interchange_candidates;
  refresh(v.host, v.store, v.object, interchanges ? cls::interchange : cls::names_server, none);
  return 0;
}

std::int16_t passes(const Validation& /*v*/) { return 0; }

constexpr Check rules[] = {
    {attr::simple_name, check_name},
    {attr::profile_communities, check_communities},
    {attr::profile_1525, check_not_negative},
    {attr::authentication, check_authentication},
    {attr::security_1526, passes},
    {attr::security_1529, check_security},
    {attr::security_1532, passes},
    {attr::security_1535, check_security},
    // Checked only when the host names them.
    {attr::zone, check_zone_of_profile, {}, Scope::named},
    {attr::security_1527,
     check_security,
     {attr::security_1533, attr::security_1531, attr::security_1537},
     Scope::named},
    {attr::interchanges,
     check_service_list,
     {attr::names_servers, attr::interchange_candidates, attr::server_candidates},
     Scope::named},
};

std::int16_t derive_name(const Derivation& d) {
  (void)set_text(
      d.store, d.object, attr::simple_name,
      printed(name_buffer, "PRF%u", static_cast<unsigned>(_NMOCTI(d.store, cls::profile))));
  return 1;
}

std::int16_t derive_zone(const Derivation& d) {
  Id zone = none;
  if (d.related_is(cls::community)) {
    zone = id_or_none(d.store, d.related, attr::zone);
  } else if (d.related_is(cls::zone)) {
    zone = d.related;
  } else {
    const auto local =
        instances_where(d.store, cls::zone, [&](Id z) { return is_local_zone(d.store, z); });
    if (local.size() != 1) return 0;
    zone = local.front();
  }
  (void)set_id(d.store, d.object, attr::zone, zone);
  return 1;
}

std::int16_t derive_interchanges(const Derivation& d) {
  vxobjpro_Add_To_list(d.host, d.store, d.object, cls::interchange);
  return 1;
}
std::int16_t derive_servers(const Derivation& d) {
  vxobjpro_Add_To_list(d.host, d.store, d.object, cls::names_server);
  return 1;
}

std::int16_t derive_communities(const Derivation& d) {
  if (!d.related_is(cls::community)) return 0;
  (void)set_ids(d.store, d.object, attr::profile_communities, {d.related});
  return 1;
}

std::int16_t derive_security_object(const Derivation& d) {
  (void)set_id(d.store, d.object, d.attribute, predefined::default_security);
  return 1;
}
std::int16_t derive_no_object(const Derivation& d) {
  (void)set_id(d.store, d.object, d.attribute, none);
  return 1;
}

// The time as the profile keeps it: a 32-bit value, the low half of the clock's hundredths.
std::int16_t derive_time(const Derivation& d) {
  const auto stamp = static_cast<std::int32_t>(static_cast<std::uint32_t>(vxutil_time_current()));
  (void)set_text(d.store, d.object, attr::profile_time,
                 printed(32, "%ld", static_cast<long>(stamp)));
  return 1;
}

std::int16_t derive_naming_methods(const Derivation& d) {
  (void)set_ids(d.store, d.object, attr::naming_methods,
                {named(d.store, cls::naming_method, "KTPNAMES"),
                 named(d.store, cls::naming_method, "ZNAMES")});
  return 1;
}

constexpr Default default_rules[] = {
    {attr::simple_name, derive_name},
    {attr::zone, derive_zone},
    {attr::interchanges, derive_interchanges},
    {attr::names_servers, derive_servers},
    {attr::profile_communities, derive_communities},
    {attr::security_1526, derive_security_object},
    {attr::security_1532, derive_security_object},
    {attr::security_1527, derive_no_object},
    {attr::security_1533, derive_no_object},
    {attr::profile_time, derive_time},
    {attr::naming_methods, derive_naming_methods},
};
constexpr NumberDefault booleans[] = {{attr::profile_1541, 1}, {attr::profile_1548, 0}};
constexpr NumberDefault integers[] = {{attr::profile_1525, 0}};
// Unlike the services', the profile's references answer 1 when they were stored.
constexpr NamedDefault named_defaults[] = {
    {attr::profile_level, cls::level, "OFF", 1},
    {attr::profile_level_2, cls::level, "OFF", 1},
    {attr::character_set, cls::character_set, "106", 1},
};

bool not_yet_in(vxstore_handle store, Id profile, Id candidate, Attribute list) {
  return !holds(ids_or_empty(store, profile, list), candidate);
}

}  // namespace

void vxobjpro_Add_To_list(void* /*host*/, vxstore_handle store, int32_t profile, int16_t class_id) {
  const auto lists = lists_of(class_id);
  const auto all = candidates(store, profile, class_id);
  if (all.empty()) {
    (void)set_ids(store, profile, lists.chosen, {});
    return;
  }
  const auto chosen = ids_or_empty(store, profile, lists.chosen);
  const auto left_out = ids_or_empty(store, profile, lists.candidates);
  if (chosen.empty()) {
    (void)set_ids(store, profile, lists.chosen, not_in(all, left_out));
    return;
  }
  // Keeps the chosen entries that are still candidates, whether or not all of them are.
  std::vector<Id> kept;
  for (auto id : chosen) {
    if (holds(all, id) && !holds(left_out, id)) kept.push_back(id);
  }
  (void)set_ids(store, profile, lists.chosen, kept);
}

std::int16_t vxobjprov(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, int16_t* at_fault, uint16_t flags) {
  return run_checks({host, store, object, related, attribute, flags}, rules, at_fault);
}

std::int16_t vxobjprod(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, uint16_t flags) {
  return run_defaults({host, store, object, related, attribute, flags}, {.rules = default_rules,
                                                                         .booleans = booleans,
                                                                         .integers = integers,
                                                                         .named = named_defaults});
}

std::int16_t vxobjprol(void*, vxstore_handle store, int32_t object, int16_t attribute,
                       char*** names, int32_t** ids, uint16_t* count, uint16_t flags) {
  const Listing out{names, ids, count};
  const auto in_own = [&](Attribute list) {
    return list_where(
        store, attribute == attr::interchanges ? cls::interchange : cls::names_server, out, 0,
        [&](Id candidate) { return holds(ids_or_empty(store, object, list), candidate); });
  };
  if (attribute == attr::interchanges) return in_own(attr::interchange_candidates);
  if (attribute == attr::names_servers) return in_own(attr::server_candidates);
  static constexpr struct {
    Attribute attribute;
    Class class_id;
    bool only_new;
    bool sorted;
  } lists[] = {
      {attr::profile_level, cls::level, false, false},
      {attr::profile_level_2, cls::level, false, false},
      {attr::profile_communities, cls::community, true, true},
      {attr::security_1526, cls::security_object, false, true},
      {attr::security_1527, cls::security_object, false, true},
      {attr::security_1532, cls::security_object, false, true},
      {attr::security_1533, cls::security_object, false, true},
      {attr::security_1529, cls::security_item, true, true},
      {attr::security_1535, cls::security_item, true, true},
      {attr::security_1531, cls::security_key, true, true},
      {attr::security_1537, cls::security_key, true, true},
      {attr::naming_methods, cls::naming_method, true, true},
      {attr::authentication, cls::authentication, true, true},
      {attr::character_set, cls::character_set, false, false},
  };
  if (attribute == attr::zone) {
    return list_where(store, cls::zone, out, flags,
                      [&](Id zone) { return is_local_zone(store, zone); });
  }
  for (const auto& entry : lists) {
    if (entry.attribute != attribute) continue;
    const std::uint16_t sorting = entry.sorted ? flags : std::uint16_t{0};
    if (!entry.only_new) return list_where(store, entry.class_id, out, sorting);
    return list_where(store, entry.class_id, out, sorting, [&](Id candidate) {
      return not_yet_in(store, object, candidate, attribute);
    });
  }
  return list_nothing(out);
}

std::int16_t vxobjprof(void*, vxstore_handle store, int32_t object,
                       const vxobj_filter_set* filter) {
  const auto* entry = deciding_entry(filter, {cls::profile, cls::community});
  if (entry == nullptr) return 1;
  if (entry->class_id == cls::profile) return entry_holds(*entry, object) ? 1 : 0;
  return entry_holds_any(*entry, ids_or_empty(store, object, attr::profile_communities)) ? 1 : 0;
}

void vxobjpros(void*, vxstore_handle store, int32_t object, int16_t operation) {
  apply_current(store, cls::profile, object, operation);
}

std::int16_t vxobjprog(void* host, vxstore_handle store, int32_t dependent, int32_t changed,
                       int16_t changed_class, uint16_t change, uint16_t options) {
  const Reaction r{host, store, dependent, changed, changed_class, change, options};
  const bool service = changed_class == cls::interchange || changed_class == cls::names_server;
  if (r.created(cls::community)) return dependent == none ? create_for_community(r) : 0;
  if ((change & VXOBJ_CREATED) != 0 && service) return dependent == none ? add_new_service(r) : 0;
  if (dependent == none) return 0;
  if (r.modified(cls::zone)) {
    if (!r.apply()) {
      return is_on(store, changed, attr::excluded) ? std::int16_t{VXOBJ_DELETE_DEPENDENT}
                                                   : std::int16_t{VXOBJ_UPDATE_DEPENDENT};
    }
    const auto answer = r.rename();
    for (const Attribute list : {attr::names_servers, attr::server_candidates}) {
      auto ids = ids_or_empty(store, dependent, list);
      std::erase_if(ids, [store](Id server) {
        return is_on(store, id_or_none(store, server, attr::zone), attr::excluded);
      });
      (void)set_ids(store, dependent, list, ids);
    }
    return answer;
  }
  if ((change & VXOBJ_MODIFIED) != 0 && service) {
    if (!r.apply()) return VXOBJ_UPDATE_DEPENDENT;
    refresh(host, store, dependent, changed_class, changed);
    return 0;
  }
  if (r.deleted(cls::community)) {
    auto left = ids_or_empty(store, dependent, attr::profile_communities).size();
    if (r.apply()) {
      refresh(host, store, dependent, cls::interchange, none);
      refresh(host, store, dependent, cls::names_server, none);
    } else if (left > 0) {
      --left;
    }
    if (left == 0) return VXOBJ_DELETE_DEPENDENT;
    std::int16_t scratch = -1;
    const auto answer =
        vxobjprov(host, store, dependent, none, attr::profile_communities, &scratch, VXOBJ_STRICT);
    return answer != 0 ? answer : std::int16_t{VXOBJ_UPDATE_DEPENDENT};
  }
  if (r.deleted(cls::zone)) return VXOBJ_DELETE_DEPENDENT;
  if ((change & VXOBJ_DELETED) != 0 && service) return r.apply() ? 0 : VXOBJ_UPDATE_DEPENDENT;
  return 0;
}

std::int16_t vxobjprot(void* host, vxstore_handle store, uint32_t version, int16_t,
                       int32_t object) {
  // Data older than either of two versions loses its authentication services; the later bound
  // covers both.
  const bool services = version < std::max(services_version, older_services_version);
  const bool security = version < security_version;
  if (!services && !security) return VXOBJ_NOTHING_TO_CONVERT;
  if (object == none) return VXOBJ_CONVERT_EACH;
  if (services) (void)set_ids(store, object, attr::authentication, {});
  if (security) {
    for (const Attribute attribute :
         {attr::security_1526, attr::security_1527, attr::security_1532, attr::security_1533,
          attr::profile_time, attr::profile_1541}) {
      (void)vxobjprod(host, store, object, none, attribute, 0);
    }
  }
  return VXOBJ_CONVERTED;
}

}  // namespace vxobj
