// vxobjzdb and vxobjssi: databases, and the database variants of one platform each, which a
// database becomes when its node's platform changes.
#include <algorithm>

#include "vxobj/classes/classes.h"
#include "vxobj/classes/service.h"
#include "vxobj/current.h"

namespace vxobj {
namespace {

constexpr Message no_sid = 3550, sid_in_use = 3551, no_listener = 3553, wrong_platform = 3554;
constexpr Message not_on_listener_node = 3555, listener_serves_queries = 3556;
constexpr Message first_missing = 3651, second_missing = 3652;
constexpr std::int32_t default_1192 = 10;
// Versions are compared as plain numbers. copy_version is the lower of the two, so a store old
// enough for the copying step in vxobjzdbt also goes through the listener step.
constexpr std::uint32_t listeners_version = 0x02301000, copy_version = 0x02101008;
constexpr Attribute variant_1198 = 1198, variant_1200 = 1200, variant_1201 = 1201;

Id node_of(vxstore_handle store, Id object) { return id_or_none(store, object, attr::node); }

std::int16_t check_name(const Validation& v) { return check_service_name(v, false); }

std::int16_t check_node(const Validation& v) {
  if (!v.filled(attr::node)) return msg::no_node;
  // An unchanged node needs no new comparison with the listeners; only the zone is brought in line
  // with it.
  if (!v.changed()) return copy_zone_from_node(v.store, v.object);
  const Id node = node_of(v.store, v.object);
  const auto listeners = ids_or_empty(v.store, v.object, attr::listeners);
  // The new node has to be shared with at least one listener: with listeners on nodes 5 and 7,
  // node 7 passes. A database without listeners is refused too, since none_of is true for an empty
  // list.
  if (std::none_of(listeners.begin(), listeners.end(),
                   [&](Id listener) { return node_of(v.store, listener) == node; })) {
    return not_on_listener_node;
  }
  // Reached only after the node was accepted, so a refused node does not touch the current one.
  replace_current_node(v.store, v.object);
  return 0;
}

std::int16_t check_listeners(const Validation& v) {
  // An empty list is an error only when the check requires one.
  if (!v.filled(attr::listeners)) return v.requiring() ? no_listener : 0;
  for (auto listener : ids_or_empty(v.store, v.object, attr::listeners)) {
    // The database itself is not looked at here. What counts is whether one of its listeners also
    // serves a query service, and the first such case ends the check.
    for (auto served : ids_or_empty(v.store, listener, attr::served)) {
      if (class_of(v.store, served) == cls::query_service) return listener_serves_queries;
    }
  }
  return 0;
}

std::int16_t check_sid(const Validation& v) {
  if (!v.filled(attr::database_sid)) return no_sid;
  const auto sid = get_text(v.store, v.object, attr::database_sid).value;
  const auto node = get_id(v.store, v.object, attr::node);
  if (node) {
    // A SID has to be unique among the databases of one node. Databases on different nodes may
    // share it.
    const auto on_node = instances_where(v.store, cls::database, [&](Id database) {
      return node_of(v.store, database) == node.value;
    });
    for (auto other : on_node) {
      // The list can contain the database under check, which must not conflict with itself. A
      // single database on the node is not compared at all.
      if (on_node.size() >= 2 && other != v.object &&
          get_text(v.store, other, attr::database_sid).value == sid) {
        return sid_in_use;
      }
    }
  }
  // Blanks are looked for last, so a SID that is taken and also contains a blank answers
  // sid_in_use.
  return vxobjcc4space(v.store, v.object, attr::database_sid, sid) ? msg::blank_in_name : 0;
}

std::int16_t check_platform(const Validation& v) {
  if (!v.filled(attr::database_platform)) return wrong_platform;
  const auto node = get_id(v.store, v.object, attr::node);
  // When the node or its platform cannot be read, the answer is the number of that attribute and
  // not one of the messages above.
  if (!node || node.value == none) return attr::node;
  const auto platform = get_id(v.store, node.value, attr::platform);
  if (!platform) return attr::platform;
  return platform.value == id_or_none(v.store, v.object, attr::database_platform) ? 0
                                                                                  : wrong_platform;
}

// Two settings that go together, in a strict check.
std::int16_t check_pair(const Validation& v) {
  // Outside a strict check a half-filled pair passes, so that the two settings can be entered one
  // after the other.
  if (!v.strict()) return 0;
  const bool first = v.filled(attr::database_1190), second = v.filled(attr::database_1191);
  // Each setting reports its own absence, and only if the other is filled. Two empty settings are
  // accepted.
  if (v.attribute == attr::database_1190) return !first && second ? first_missing : 0;
  return !second && first ? second_missing : 0;
}

std::int16_t check_1192(const Validation& v) { return check_range(v, 0, INT32_MAX, msg::negative); }

constexpr Check rules[] = {
    {attr::simple_name, check_name},
    {attr::database_sid, check_sid},
    {attr::node, check_node},
    {attr::listeners, check_listeners},
    {attr::database_1190, check_pair},
    {attr::database_1191, check_pair},
    {attr::database_1192, check_1192},
    {attr::unique_number, check_unique_number},
    {attr::database_platform, check_platform, {}, Scope::named},
};

// The own setting of each variant, required of that variant alone.
struct VariantSetting {
  Attribute attribute;
  Class class_id;
  Message missing;
};
// The rows with class -1 demand nothing, as their answer is 0. They still matter: an attribute
// found in this table is not handed on to the general database rules by vxobjssiv. Some rows share
// a message number, so the attribute at fault is needed to tell them apart.
constexpr VariantSetting variant_settings[] = {
    {variant_1200, cls::unix_database, 3575},
    {variant_1198, cls::zelkor_database, 3576},
    {1210, cls::vms_database, 3576},
    {1211, -1, 0},
    {1212, -1, 0},
    {2380, cls::mvs_database, 3575},
    {2820, cls::nt_database, 3579},
};

std::int16_t check_variant(const Validation& v, const VariantSetting& setting) {
  // A setting that belongs to another variant passes at once. This lets vxobjssiv walk the whole
  // table for any database.
  if (setting.class_id != class_of(v.store, v.object)) return 0;
  if (!v.filled(setting.attribute)) return setting.missing;
  const auto text = get_text(v.store, v.object, setting.attribute).value;
  return vxobjcc4space(v.store, v.object, setting.attribute, text) ? msg::blank_in_name : 0;
}

std::int16_t derive_full_name(const Derivation& d) {
  return copy_zone_from_node(d.store, d.object);
}

std::int16_t derive_node(const Derivation& d) {
  // The sources are tried in order: a related node, then the node of another related object, and
  // the current node only when there is no related object. The answer is 1 whichever was used,
  // even if the related object had no node to give.
  if (take_related_node(d)) return 1;
  if (d.related != none) {
    (void)set_id(d.store, d.object, attr::node, node_of(d.store, d.related));
  } else {
    (void)derive_current_node(d);
  }
  return 1;
}

std::int16_t derive_listeners(const Derivation& d) {
  // A related listener joins the list without disturbing those already there, and not a second
  // time if it is present. The answer is 0 although the list was stored.
  if (d.related_is(cls::listener)) {
    auto listeners = ids_or_empty(d.store, d.object, attr::listeners);
    if (!holds(listeners, d.related)) listeners.push_back(d.related);
    (void)set_ids(d.store, d.object, attr::listeners, listeners);
    return 0;
  }
  if (d.related != none) return 0;
  const Id node = node_of(d.store, d.object);
  const auto on_node = instances_where(d.store, cls::listener, [&](Id listener) {
    // Without the test for none, a database that has no node would match all listeners that have
    // none either.
    return node != none && node_of(d.store, listener) == node;
  });
  // With two or more listeners on the node the choice is left open, and nothing is stored.
  if (on_node.size() != 1) return 0;
  (void)set_ids(d.store, d.object, attr::listeners, on_node);
  return 1;
}

std::int16_t derive_platform(const Derivation& d) {
  const auto node = get_id(d.store, d.object, attr::node);
  if (!node) return attr::node;
  const Id platform = id_or_none(d.store, node.value, attr::platform);
  // A node without a platform leaves the database's own platform unchanged.
  if (platform == none) return 0;
  (void)set_id(d.store, d.object, attr::database_platform, platform);
  return 1;
}

// Answers 1 without storing a value.
std::int16_t derive_nothing(const Derivation& /*d*/) { return 1; }
std::int16_t derive_1192(const Derivation& d) {
  if (class_of(d.store, d.object) == -1) return 0;
  (void)set_number(d.store, d.object, attr::database_1192, default_1192);
  return 1;
}

constexpr Default default_rules[] = {
    {attr::full_name, derive_full_name},
    {attr::zone, derive_zone_from_node},
    {attr::node, derive_node},
    {attr::number_is_unique, derive_not_unique},
    {attr::unique_number, derive_unique_number},
    {attr::listeners, derive_listeners},
    {attr::database_platform, derive_platform},
    {attr::aliases, derive_nothing},
    {attr::database_1192, derive_1192},
};

// The database becomes the variant of its node's platform, when the store has such a class.
void convert_to_platform(vxstore_handle store, Id database, Id platform) {
  (void)set_id(store, database, attr::database_platform, platform);
  // The class is found by name: a platform called "X" leads to the class "X_Database". The
  // platform is stored before this lookup, so it changes even when no such class exists.
  const std::string name = get_text(store, platform, attr::full_name).value + "_Database";
  const Class target = _NMOCIN(store, name.c_str());
  // Without a class of that name the database keeps its present class.
  if (target != -1) (void)_NMOCIC(store, class_of(store, database), database, target);
}

constexpr Defaults database_defaults{.rules = default_rules};
constexpr Legal database_lists[] = {
    {attr::node, cls::node, node_in_local_zone},
    {attr::listeners, cls::listener, not_yet_a_listener, false},
};

}  // namespace

VXOBJ_RULE_SLOTS(vxobjzdb, rules, database_defaults, database_lists)

std::int16_t vxobjssiv(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, int16_t* at_fault, uint16_t flags) {
  const Validation v{host, store, object, related, attribute, flags};
  const bool whole = attribute == attr::all;
  // An attribute outside the variant table is checked by the database rules alone.
  if (!whole && std::none_of(std::begin(variant_settings), std::end(variant_settings),
                             [attribute](const auto& s) { return s.attribute == attribute; })) {
    return vxobjzdbv(host, store, object, related, attribute, at_fault, flags);
  }
  // In a check of the whole object the database rules come first, and their failure ends the check
  // with the attribute they put in at_fault. The variant's own setting is looked at only after
  // they pass.
  if (whole) {
    if (const auto answer = vxobjzdbv(host, store, object, related, attribute, at_fault, flags)) {
      return answer;
    }
  }
  for (const auto& setting : variant_settings) {
    if (!whole && setting.attribute != attribute) continue;
    // The check has to be pointed at the setting's attribute, since in a whole check v still
    // stands for attr::all.
    if (const auto answer = check_variant(v.of(setting.attribute), setting)) {
      if (at_fault != nullptr) *at_fault = setting.attribute;
      return answer;
    }
  }
  return 0;
}

std::int16_t vxobjssid(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, uint16_t flags) {
  // Only this attribute has a default of its own here. All others are derived as for a plain
  // database.
  if (attribute == variant_1198) {
    (void)set_text(store, object, variant_1198, "zelkor71");
    return 1;
  }
  return vxobjzdbd(host, store, object, related, attribute, flags);
}

std::int16_t vxobjzdbf(void*, vxstore_handle store, int32_t object,
                       const vxobj_filter_set* filter) {
  return service_filter(store, object, filter);
}

void vxobjzdbs(void*, vxstore_handle store, int32_t object, int16_t operation) {
  service_current(store, cls::database, object, operation, true);
}

std::int16_t vxobjzdbg(void* host, vxstore_handle store, int32_t dependent, int32_t changed,
                       int16_t changed_class, uint16_t change, uint16_t options) {
  const Reaction r{host, store, dependent, changed, changed_class, change, options};
  // Stands before the test of dependent because it works from the new listener alone. Every object
  // the listener serves is checked in full by the methods of its own class; the answers are
  // dropped, so what remains is what the checks themselves store.
  if (r.created(cls::listener)) {
    for (auto served : ids_or_empty(store, changed, attr::served)) {
      std::int16_t scratch = -1;
      (void)methods_of_object(store, served).v(host, store, served, none, attr::all, &scratch, 0);
    }
    return 0;
  }
  if (dependent == none) return 0;
  if (r.modified(cls::node)) {
    const auto platform = get_id(store, changed, attr::platform);
    if (!platform) return platform.status;
    if (platform.value != none) {
      const auto own = get_id(store, dependent, attr::database_platform);
      if (!own) return own.status;
      // The platform is compared before the zone, because a new platform can mean a new class.
      // Converting happens only when the change is applied, but wrong_platform is answered both
      // ways, and the zone is not compared in this call.
      if (own.value != platform.value) {
        if (r.apply()) convert_to_platform(store, dependent, platform.value);
        return wrong_platform;
      }
    }
    if (r.apply()) return r.rename();
    // When the change is only being tried out, an update is announced just if node and database
    // are in different zones.
    return id_or_none(store, changed, attr::zone) != id_or_none(store, dependent, attr::zone)
               ? std::int16_t{VXOBJ_UPDATE_DEPENDENT}
               : std::int16_t{0};
  }
  if (r.modified(cls::zone)) return r.rename();
  if (r.modified(cls::listener)) {
    // Receives the attribute at fault, which is not passed on here; only the answer of the full
    // check is.
    std::int16_t scratch = -1;
    return vxobjzdbv(host, store, dependent, none, attr::all, &scratch, 0);
  }
  if (r.deleted(cls::node)) return VXOBJ_DELETE_DEPENDENT;
  if (r.deleted(cls::zone)) return msg::invalid;
  if (r.deleted(cls::listener)) {
    // The list is expected to still hold the listener being deleted. A size of 1 therefore means
    // that the database would be left without any, while a database with two listeners raises no
    // objection.
    return ids_or_empty(store, dependent, attr::listeners).size() == 1 ? no_listener : 0;
  }
  return 0;
}

std::int16_t vxobjzdbt(void*, vxstore_handle store, uint32_t version, int16_t, int32_t object) {
  // The order of these two tests matters: a store that is new enough is turned away before the
  // caller is asked to go through its objects one by one.
  if (version >= listeners_version) return VXOBJ_NOTHING_TO_CONVERT;
  if (object == none) return VXOBJ_CONVERT_EACH;
  const Class class_id = class_of(store, object);
  if (class_id == cls::zelkor_database || class_id == cls::unix_database ||
      class_id == cls::vms_database) {
    const Id node = node_of(store, object);
    // The link is rebuilt from the other side: a listener qualifies if it runs on the database's
    // node and names the database among those it serves. Only the first one found is stored, and
    // without one the list stays as it was.
    const auto serving = instances_where(store, cls::listener, [&](Id listener) {
      return node_of(store, listener) == node &&
             holds(ids_or_empty(store, listener, attr::served), object);
    });
    if (!serving.empty()) (void)set_ids(store, object, attr::listeners, {serving.front()});
  }
  // A store at 0x02200000 gets its listeners above but skips this copy. An older one gets both,
  // and the copied text replaces whatever variant_1200 held.
  if (version < copy_version && class_id == cls::unix_database) {
    const auto copied = get_text(store, object, variant_1201);
    if (copied) (void)set_text(store, object, variant_1200, copied.value);
  }
  return VXOBJ_CONVERTED;
}

}  // namespace vxobj
