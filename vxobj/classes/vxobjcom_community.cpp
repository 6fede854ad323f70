// vxobjcom: communities, to which nodes belong and which protocol addresses name.
#include "vxobj/classes/classes.h"
#include "vxobj/classes/pattern.h"
#include "vxobj/current.h"

namespace vxobj {
namespace {

constexpr Message no_protocol = 3500, no_community_number = 3501, protocol_in_use = 3502;
constexpr std::int32_t default_number = 10;
constexpr std::uint32_t zoned_version = 0x02101003;

std::int16_t check_name(const Validation& v) {
  return check_simple_name(v, cls::community, false, VXOBJ_STRICT | VXOBJ_CHECK_LINKS);
}

std::int16_t check_zone_of_community(const Validation& v) {
  return check_zone(v, VXOBJ_STRICT | VXOBJ_CHANGED);
}

std::int16_t check_protocol(const Validation& v) {
  if (!v.filled(attr::protocol)) return no_protocol;
  if (v.attribute != attr::protocol) return 0;  // within a whole check, presence is enough
  // The protocol is accepted only while this list is empty: one entry is enough for 3502. A list
  // that cannot be read is answered with its own status, not taken as empty.
  const auto extra = get_ids(v.store, v.object, attr::community_extra);
  if (!extra) return extra.status;
  return extra.value.empty() ? 0 : protocol_in_use;
}

std::int16_t check_number(const Validation& v) {
  // Two tests with one message: the value must be filled and must also read as a number before
  // check_range can judge it. The default of 10 meets both and lies inside the range.
  if (!v.filled(attr::community_number) || !get_number(v.store, v.object, attr::community_number)) {
    return no_community_number;
  }
  return check_range(v, 1, 99, msg::out_of_range);
}

// Run alone, the check of 1040 also looks at 1047; a whole check only asks for the protocol.
std::int16_t check_protocol_in_whole(const Validation& v) { return check_protocol(v.of(0)); }

// vxobjcomv picks this table when all attributes are checked and single_rules otherwise. They
// differ only in the protocol's function, so a new rule has to be entered in both.
constexpr Check whole_rules[] = {
    {attr::simple_name, check_name},
    {attr::zone, check_zone_of_community},
    {attr::protocol, check_protocol_in_whole},
    {attr::community_number, check_number},
};
constexpr Check single_rules[] = {
    {attr::simple_name, check_name},
    {attr::zone, check_zone_of_community},
    {attr::protocol, check_protocol},
    {attr::community_number, check_number},
};

std::int16_t derive_zone(const Derivation& d) {
  // A related zone is taken as it is; otherwise vxobjcucs settles the zone and its answer is
  // passed on.
  if (d.related_is(cls::zone)) {
    (void)set_id(d.store, d.object, attr::zone, d.related);
    return 1;
  }
  return vxobjcucs(d.store, d.object, attr::zone, cls::zone);
}

constexpr Default default_rules[] = {{attr::zone, derive_zone}};
constexpr NumberDefault integers[] = {{attr::community_number, default_number}};

}  // namespace

std::int16_t vxobjcomv(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, int16_t* at_fault, uint16_t flags) {
  const Validation v{host, store, object, related, attribute, flags};
  return run_checks(v,
                    attribute == attr::all ? std::span<const Check>(whole_rules)
                                           : std::span<const Check>(single_rules),
                    at_fault);
}

std::int16_t vxobjcomd(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, uint16_t flags) {
  return run_defaults({host, store, object, related, attribute, flags},
                      {.rules = default_rules, .integers = integers});
}

std::int16_t vxobjcoml(void*, vxstore_handle store, int32_t object, int16_t attribute,
                       char*** names, int32_t** ids, uint16_t* count, uint16_t flags) {
  static constexpr Legal lists[] = {
      {attr::protocol, cls::protocol},
      {attr::zone, cls::zone},
      {attr::owner, cls::owner, nullptr, false},
  };
  return run_legal(store, object, attribute, lists, {names, ids, count}, flags);
}

std::int16_t vxobjcomf(void*, vxstore_handle store, int32_t object,
                       const vxobj_filter_set* filter) {
  const auto* entry = deciding_entry(filter, {cls::community, cls::node});
  if (entry == nullptr) return 1;
  if (entry->class_id == cls::community) return entry_holds(*entry, object) ? 1 : 0;
  // A node entry admits the communities of all its nodes together: with nodes holding 7 and 8,
  // community 8 passes on the second turn and 9 gets 0. An entry with no ids admits nothing.
  for (std::uint16_t i = 0; i < entry->count; ++i) {
    if (holds(ids_or_empty(store, entry->ids[i], attr::communities), object)) return 1;
  }
  return 0;
}

void vxobjcoms(void*, vxstore_handle store, int32_t object, int16_t operation) {
  apply_current(store, cls::community, object, operation);
}

std::int16_t vxobjcomg(void* host, vxstore_handle store, int32_t dependent, int32_t changed,
                       int16_t changed_class, uint16_t change, uint16_t options) {
  const Reaction r{host, store, dependent, changed, changed_class, change, options};
  if (dependent == none) return 0;
  // A zone change is handled in two passes: without apply the answer asks for an update and
  // nothing is written; with apply the full name is built again. For a deleted zone the answer
  // asks that the community be deleted too.
  if (r.modified(cls::zone)) {
    return r.apply() ? _VXOBJCFULL_NAME(store, cls::community, dependent)
                     : std::int16_t{VXOBJ_UPDATE_DEPENDENT};
  }
  if (r.deleted(cls::zone)) return VXOBJ_DELETE_DEPENDENT;
  return 0;
}

std::int16_t vxobjcomt(void*, vxstore_handle store, uint32_t version, int16_t, int32_t object) {
  // The bound itself counts as new: 0x02101003 has nothing to convert, 0x02101002 does. This comes
  // before the test of the object, so a recent store is never asked to go through its communities.
  if (version >= zoned_version) return VXOBJ_NOTHING_TO_CONVERT;
  // Without an object nothing is written. For an object the zone is set before the full name is
  // built, since the name follows the zone, as the reaction to a changed zone in vxobjcomg shows.
  if (object == none) return VXOBJ_CONVERT_EACH;
  (void)set_id(store, object, attr::zone, predefined::default_zone);
  (void)_VXOBJCFULL_NAME(store, cls::community, object);
  return VXOBJ_CONVERTED;
}

}  // namespace vxobj
