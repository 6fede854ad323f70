// vxobjali and vxobjlnk: aliases, which stand for a name in a foreign zone or for a list of served
// services, and links, which a database or a gateway owns.
#include "vxbas35w/vxbas35w.h"
#include "vxobj/classes/classes.h"
#include "vxobj/classes/pattern.h"
#include "vxobj/current.h"

namespace vxobj {
namespace {

constexpr Attribute target_name = 2160, target_zone = 2161, alias_2162 = 2162, alias_2163 = 2163;
constexpr Attribute targets = 2165, link_first = 2170, link_second = 2171;
constexpr Attribute gateway_links = 2368;
constexpr Message no_target_name = 421, no_target_zone = 422, below_512 = 430;
constexpr Message no_target = 3625, mixed_targets = 3626, first_missing = 3651;
constexpr Message second_missing = 3652;
constexpr std::uint32_t targets_version = 0x02301000, size_version = 0x02201000;
constexpr std::uint32_t links_version = 0x02101007;

std::int16_t check_name(const Validation& v) {
  return check_simple_name(v, cls::alias, false, VXOBJ_STRICT);
}
std::int16_t check_alias_zone(const Validation& v) { return check_zone(v, VXOBJ_STRICT, true); }

std::int16_t check_target_pair(const Validation& v) {
  if (!v.strict()) return 0;
  const bool name = v.filled(target_name), zone = v.filled(target_zone);
  if (v.attribute == target_name) return !name && zone ? no_target_name : 0;
  return !zone && name ? no_target_zone : 0;
}

std::int16_t check_size(const Validation& v) {
  const auto size = get_number(v.store, v.object, alias_2163);
  return size && size.value < 512 ? below_512 : 0;
}

std::int16_t check_targets(const Validation& v) {
  if (!v.filled(targets)) return 0;
  const int kinds = (v.filled(target_name) ? 1 : 0) + (v.filled(target_zone) ? 1 : 0) + 1;
  if (kinds != 1 && v.strict()) return no_target;
  const auto ids = ids_or_empty(v.store, v.object, targets);
  const auto queries = std::count_if(
      ids.begin(), ids.end(), [&v](Id id) { return class_of(v.store, id) == cls::query_service; });
  return ids.size() >= 2 && queries > 0 && queries < static_cast<long>(ids.size()) ? mixed_targets
                                                                                   : 0;
}

constexpr Check alias_rules[] = {
    {attr::simple_name, check_name},  {attr::zone, check_alias_zone},   {targets, check_targets},
    {target_zone, check_target_pair}, {target_name, check_target_pair}, {alias_2163, check_size},
};

std::int16_t derive_alias_zone(const Derivation& d) {
  if (d.related_is(cls::zone)) {
    (void)set_id(d.store, d.object, attr::zone, d.related);
    return 1;
  }
  if (vxobjcucs(d.store, d.object, attr::zone, cls::zone) == 1) return 0;
  const Id zone = id_or_none(d.store, d.object, attr::zone);
  if (zone != none && is_on(d.store, zone, attr::excluded)) {
    (void)set_id(d.store, d.object, attr::zone, none);
  }
  (void)_VXOBJCFULL_NAME(d.store, cls::alias, d.object);
  return 0;
}

std::int16_t derive_2162(const Derivation& d) {
  (void)set_boolean(d.store, d.object, alias_2162, false);
  return 0;
}
std::int16_t derive_2163(const Derivation& d) {
  (void)set_number(d.store, d.object, alias_2163, 2048);
  return 0;
}

constexpr Default alias_defaults[] = {
    {attr::zone, derive_alias_zone}, {alias_2162, derive_2162}, {alias_2163, derive_2163}};

// Link: the owner is the object that the link is checked for.
std::int16_t check_link_name(const Validation& v) {
  if (!v.filled(attr::simple_name)) {
    (void)set_text(v.store, v.object, attr::full_name, "");
    return v.strict() ? msg::no_name : 0;
  }
  std::string name = get_text(v.store, v.object, attr::simple_name).value;
  (void)set_text(v.store, v.object, attr::full_name, name);
  const auto answer = _VXOBJCNAME_VALIDATE(v.host, v.store, cls::link, v.object, name.data());
  if (answer != msg::duplicate_name) return answer;
  const Attribute owned =
      class_of(v.store, v.related) == cls::gateway ? gateway_links : attr::links;
  const auto own = get_text(v.store, v.object, attr::simple_name).value;
  for (auto other : ids_or_empty(v.store, v.related, owned)) {
    if (other != v.object &&
        vxbas35w::equal_nocase(get_text(v.store, other, attr::simple_name).value, own)) {
      return msg::duplicate_name;
    }
  }
  return 0;
}

std::int16_t check_link_pair(const Validation& v) {
  if (!v.strict()) return 0;
  const bool first = v.filled(link_first), second = v.filled(link_second);
  if (v.attribute == link_first) return !first && second ? first_missing : 0;
  return !second && first ? second_missing : 0;
}

constexpr Check link_rules[] = {{attr::simple_name, check_link_name},
                                {link_first, check_link_pair},
                                {link_second, check_link_pair}};

bool local_zone_with_parent(vxstore_handle store, Id /*alias*/, Id zone) {
  return is_local_zone(store, zone);
}
bool not_yet_a_target(vxstore_handle store, Id alias, Id target) {
  return !holds(ids_or_empty(store, target, attr::aliases), alias);
}

}  // namespace

std::int16_t vxobjaliv(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, int16_t* at_fault, uint16_t flags) {
  const Validation v{host, store, object, related, attribute, flags};
  const auto answer = run_checks(v, alias_rules, at_fault);
  if (answer != 0 || attribute != attr::all) return answer;
  if (v.filled(target_name) || v.filled(target_zone) || v.filled(targets)) return 0;
  if (at_fault != nullptr) *at_fault = targets;
  return no_target;
}

std::int16_t vxobjalid(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, uint16_t flags) {
  return run_defaults({host, store, object, related, attribute, flags}, {.rules = alias_defaults});
}

std::int16_t vxobjalil(void*, vxstore_handle store, int32_t object, int16_t attribute,
                       char*** names, int32_t** ids, uint16_t* count, uint16_t flags) {
  static constexpr Legal lists[] = {
      {attr::zone, cls::zone, local_zone_with_parent},
      {targets, cls::served_service, not_yet_a_target, false},
      {attr::owner, cls::owner, nullptr, false},
  };
  const Listing out{names, ids, count};
  if (attribute == target_zone) {  // always sorted
    return list_where(store, cls::zone, out, 1,
                      [store](Id zone) { return is_on(store, zone, attr::excluded); });
  }
  return run_legal(store, object, attribute, lists, out, flags);
}

void vxobjalis(void*, vxstore_handle store, int32_t object, int16_t operation) {
  apply_current(store, cls::alias, object, operation);
}

std::int16_t vxobjalig(void* host, vxstore_handle store, int32_t dependent, int32_t changed,
                       int16_t changed_class, uint16_t change, uint16_t options) {
  const Reaction r{host, store, dependent, changed, changed_class, change, options};
  if (dependent == none) return 0;
  if (r.modified(cls::zone)) {
    const bool foreign = is_on(store, changed, attr::excluded);
    if (id_or_none(store, dependent, attr::zone) != changed) {
      if (id_or_none(store, dependent, target_zone) != changed || foreign) return 0;
      if (!r.apply()) return msg::invalid;
      (void)set_id(store, dependent, target_zone, none);
      return 0;
    }
    if (!foreign) return r.apply() ? r.rename() : std::int16_t{VXOBJ_UPDATE_DEPENDENT};
    if (!r.apply()) return msg::invalid;
    // The full name follows the zone that the alias is left with, none, not the one it leaves.
    (void)set_id(store, dependent, attr::zone, none);
    return _VXOBJCFULL_NAME(store, cls::alias, dependent);
  }
  if (r.deleted(cls::zone)) return r.apply() ? r.rename() : msg::invalid;
  if (r.deleted(cls::database) || r.deleted(cls::link)) return VXOBJ_DELETE_DEPENDENT;
  return 0;
}

std::int16_t vxobjalit(void* host, vxstore_handle store, uint32_t version, int16_t,
                       int32_t object) {
  if (version >= targets_version) return VXOBJ_NOTHING_TO_CONVERT;
  if (object == none) return VXOBJ_CONVERT_EACH;
  const auto naming = instances_where(store, cls::database, [&](Id database) {
    return holds(ids_or_empty(store, database, attr::aliases), object);
  });
  if (!naming.empty()) (void)set_ids(store, object, targets, {naming.front()});
  if (version < size_version) (void)vxobjalid(host, store, object, none, alias_2163, 0);
  return VXOBJ_CONVERTED;
}

std::int16_t vxobjlnkv(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, int16_t* at_fault, uint16_t flags) {
  return run_checks({host, store, object, related, attribute, flags}, link_rules, at_fault);
}

void vxobjlnks(void*, vxstore_handle store, int32_t object, int16_t operation) {
  apply_current(store, cls::link, object, operation);
}

std::int16_t vxobjlnkg(void* host, vxstore_handle store, int32_t dependent, int32_t changed,
                       int16_t changed_class, uint16_t change, uint16_t options) {
  return Reaction{host, store, dependent, changed, changed_class, change, options}.goes_with(
      cls::database);
}

std::int16_t vxobjlnkt(void* host, vxstore_handle store, uint32_t version, int16_t,
                       int32_t object) {
  if (version >= links_version) return VXOBJ_NOTHING_TO_CONVERT;
  if (object == none) return VXOBJ_CONVERT_EACH;
  return methods_of_object(store, object).k(host, store, object);
}

}  // namespace vxobj
