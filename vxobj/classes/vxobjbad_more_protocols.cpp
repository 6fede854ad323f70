// vxobjaad, vxobjlad, vxobjpad, vxobjbad, vxobjkad, vxobjvad, vxobjead: the ASYNC, LU6.2,
// named-pipes, NetBIOS, AppleTalk, VINES and DCE address classes.
#include "vxobj/classes/address.h"
#include "vxobj/classes/classes.h"
#include "vxobj/current.h"

namespace vxobj {
namespace {

constexpr Attribute async_name = 2200, lu62_name = 2210, pipe_server = 2220, pipe_name = 2221;
constexpr Attribute netbios_name = 2225, appletalk_object = 2390, appletalk_zone = 2391;
constexpr Attribute vines_name = 2400, vines_item = 2401, vines_group = 2402;
constexpr Attribute vines_organisation = 2403, dce_name = 2410, dce_setting = 2411;

constexpr Message no_netbios_name = 750, name_in_use = 751, no_object = 875;
// The sign is part of the message: -878, like the -908 and -909 of the VINES table, is returned
// unchanged when a node-wide value differs, whereas the pipe server's 3801 is positive.
constexpr Message object_in_use = 876, no_zone = 877, zone_differs = -878;
constexpr Message no_vines_name = 906, no_dce_name = 920, dce_name_in_use = 921;
constexpr Message no_dce_setting = 922, no_pipe_server = 3800, pipe_server_differs = 3801;
constexpr Message no_pipe_name = 3802, pipe_name_in_use = 3803, no_lu62_name = 3810;
constexpr std::size_t longest_item = 31, longest_group = 15, vines_buffer = 64;

Id node_of(const Validation& v) { return id_or_none(v.store, v.object, attr::address_node); }

std::int16_t passes(const Validation& /*v*/) { return 0; }

// Required under a complete check, and unique among the addresses of its class on the node.
std::int16_t unique_name(const Validation& v, Class class_id, Message missing, Message used) {
  // An empty value never reaches the comparison; outside a strict check it is simply accepted.
  if (!v.filled(v.attribute)) return v.strict() ? missing : 0;
  const Id node = node_of(v);
  // Without a node there is nothing to compare with, so the test for none comes first and the
  // value passes.
  return node != none && used_elsewhere_on_node(v.store, class_id, v.object, node, v.attribute)
             ? used
             : 0;
}

// Always required, and the same on every address of the class on the node (or propagated).
std::int16_t node_wide_value(const Validation& v, Class class_id, Message missing,
                             Message differs) {
  // Unlike unique_name, this asks for the value whatever the flags are.
  if (!v.filled(v.attribute)) return missing;
  const Id node = node_of(v);
  if (node == none) return 0;
  // With the flag the value is handed to propagate and accepted, so no disagreement is reported;
  // without it the addresses of the node are only compared.
  if ((v.flags & VXOBJ_PROPAGATE) != 0) {
    propagate(v.store, class_id, v.object, node, v.attribute);
    return 0;
  }
  return is_node_wide(v.store, class_id, node, v.attribute) ? 0 : differs;
}

std::int16_t check_lu62(const Validation& v) {
  return unique_name(v, cls::lu62_address, no_lu62_name, name_in_use);
}
std::int16_t check_pipe_server(const Validation& v) {
  return node_wide_value(v, cls::pipe_address, no_pipe_server, pipe_server_differs);
}
std::int16_t check_pipe_name(const Validation& v) {
  return unique_name(v, cls::pipe_address, no_pipe_name, pipe_name_in_use);
}
std::int16_t check_netbios(const Validation& v) {
  return unique_name(v, cls::netbios_address, no_netbios_name, name_in_use);
}

// Object and zone joined by a colon: LASER in zone EAST gives LASER:EAST, and an address with an
// unset or empty zone gives just LASER. check_appletalk_object compares these keys, so one object
// name may occur in two zones.
std::string appletalk_key(vxstore_handle store, Id address) {
  std::string key = get_text(store, address, appletalk_object).value;
  const auto zone = get_text(store, address, appletalk_zone);
  if (zone && !zone.value.empty()) key += ":" + zone.value;
  return key;
}

std::int16_t check_appletalk_object(const Validation& v) {
  if (!v.filled(appletalk_object)) return v.strict() ? no_object : 0;
  if (node_of(v) == none) return 0;
  const auto key = appletalk_key(v.store, v.object);
  // The search is not narrowed to the node, although an address without one was let through above.
  // The address itself is skipped, since its key equals its own.
  for (auto other : instances(v.store, cls::appletalk_address)) {
    if (other != v.object && appletalk_key(v.store, other) == key) return object_in_use;
  }
  return 0;
}
std::int16_t check_appletalk_zone(const Validation& v) {
  return node_wide_value(v, cls::appletalk_address, no_zone, zone_differs);
}

// A VINES part: required under a complete check, bounded, and unique or node-wide.
struct VinesPart {
  Attribute attribute;
  // conflict answers a duplicate where node_wide is false and a disagreement between addresses
  // where it is true.
  Message missing, too_long, conflict;
  std::size_t longest;
  bool node_wide;
};
constexpr VinesPart vines_parts[] = {
    {vines_item, 900, 901, 907, longest_item, false},
    {vines_group, 902, 903, -908, longest_group, true},
    {vines_organisation, 904, 905, -909, longest_group, true},
};

std::int16_t check_vines(const Validation& v) {
  // One function serves the three rules: the attribute under check picks its row, and an attribute
  // without a row is answered with 0.
  for (const auto& part : vines_parts) {
    if (part.attribute != v.attribute) continue;
    if (!v.filled(part.attribute)) return v.strict() ? part.missing : 0;
    const Id node = node_of(v);
    if (node == none) return 0;
    // The length is looked at only once the address has a node. The limit is inclusive: a group of
    // 15 bytes passes, one of 16 gives 903.
    if (get_text(v.store, v.object, part.attribute).value.size() > part.longest) {
      return part.too_long;
    }
    if (!part.node_wide) {
      return used_elsewhere_on_node(v.store, cls::vines_address, v.object, node, part.attribute)
                 ? part.conflict
                 : 0;
    }
    if ((v.flags & VXOBJ_PROPAGATE) != 0) {
      propagate(v.store, cls::vines_address, v.object, node, part.attribute);
      return 0;
    }
    return is_node_wide(v.store, cls::vines_address, node, part.attribute) ? 0 : part.conflict;
  }
  return 0;
}

std::int16_t check_vines_name(const Validation& v) {
  return !v.filled(vines_name) && v.strict() ? no_vines_name : 0;
}

// The name must be unique in the whole store, so no node is needed here, in contrast to
// unique_name.
std::int16_t check_dce_name(const Validation& v) {
  if (!v.filled(dce_name)) return v.strict() ? no_dce_name : 0;
  return used_twice_in_store(v.store, cls::dce_address, v.object, dce_name) ? dce_name_in_use : 0;
}
std::int16_t check_dce_setting(const Validation& v) {
  return !v.filled(dce_setting) && v.strict() ? no_dce_setting : 0;
}

constexpr Check async_rules[] = {
    {async_name, passes}, {2201, passes}, {2202, passes}, {2203, passes}};
constexpr Check lu62_rules[] = {{lu62_name, check_lu62}, {2211, passes}, {2212, passes}};
// The two follow opposite rules: the server must agree across the pipe addresses of a node, while
// the pipe name must differ, which is why name_pipe builds the full name from the pipe name.
constexpr Check pipe_rules[] = {{pipe_server, check_pipe_server}, {pipe_name, check_pipe_name}};
constexpr Check netbios_rules[] = {{netbios_name, check_netbios}};
constexpr Check appletalk_rules[] = {{appletalk_object, check_appletalk_object},
                                     {appletalk_zone, check_appletalk_zone}};
constexpr Check vines_rules[] = {{vines_item, check_vines},
                                 {vines_group, check_vines},
                                 {vines_organisation, check_vines},
                                 // the whole check asks for it only once it is composed
                                 {vines_name, check_vines_name, {}, Scope::named}};
constexpr Check dce_rules[] = {{dce_name, check_dce_name}, {dce_setting, check_dce_setting}};

void name_async(vxstore_handle store, Id address) {
  set_prefixed_name(store, address, "ASYNC:", async_name);
}
void name_lu62(vxstore_handle store, Id address) {
  set_prefixed_name(store, address, "LU6.2:", lu62_name);
}
void name_pipe(vxstore_handle store, Id address) {
  set_prefixed_name(store, address, "NMP:", pipe_name);
}
void name_netbios(vxstore_handle store, Id address) {
  set_prefixed_name(store, address, "NTB:", netbios_name);
}
void name_appletalk(vxstore_handle store, Id address) {
  set_prefixed_name(store, address, "ATK:", appletalk_object);
}
void name_dce(vxstore_handle store, Id address) {
  set_prefixed_name(store, address, "DCE:", dce_name);
}
// Item, group and organisation, once all three are there; cut to its 64 bytes.
void name_vines(vxstore_handle store, Id address) {
  const auto item = get_text(store, address, vines_item);
  const auto group = get_text(store, address, vines_group);
  const auto organisation = get_text(store, address, vines_organisation);
  // With a part missing nothing is written, so names stored earlier stay as they are.
  if (item.value.empty() || group.value.empty() || organisation.value.empty()) return;
  // Parts at their limits give 31 + 1 + 15 + 1 + 15 = 63 characters, one less than vines_buffer. A
  // larger limit for a part therefore needs a larger buffer, or the name is cut.
  const std::string name = printed(vines_buffer, "%s@%s@%s", item.value.c_str(),
                                   group.value.c_str(), organisation.value.c_str());
  (void)set_text(store, address, attr::full_name, name);
  (void)set_text(store, address, vines_name, name);
}

// A single changed attribute qualifies whatever its check answered; a whole check qualifies only
// when it found nothing wrong.
bool after_a_change(const Validation& v, std::int16_t answer) {
  return v.changed() && (v.attribute != attr::all || answer == 0);
}
// Asks for no change, so unlike after_a_change it also holds for a check of a value left as it
// was.
bool whenever_checked(const Validation& v, std::int16_t answer) {
  return v.attribute != attr::all || answer == 0;
}
bool dce_renames(const Validation& v, std::int16_t /*answer*/) {
  // Only the low fourteen bits count: flags of 0x4000 alone give false, 0x4001 gives true. A whole
  // check never qualifies.
  return v.attribute != attr::all && (v.flags & 0x3FFF) != 0;
}
// With flag 4 a whole check of a VINES address answers what its composed name's check says.
std::int16_t vines_whole_answer(const Validation& v) {
  if (!v.changed()) return 0;
  // Composing has to come first, because check_vines_name looks at the attribute that name_vines
  // stores. If a part is missing and no name was stored before, a strict check answers 906 here.
  name_vines(v.store, v.object);
  return check_vines_name(v.of(vines_name));
}

// The AppleTalk object name: the node's name, a kind of service, and a number.
std::int16_t derive_appletalk_object(const Derivation& d) {
  // Named whenever a name was stored, though the answer is 0.
  if (store_service_address_name(d, cls::appletalk_address, appletalk_object))
    name_appletalk(d.store, d.object);
  return 0;
}
constexpr Default appletalk_defaults[] = {{appletalk_object, derive_appletalk_object}};

// The seven share one shape: class, rules, defaults, naming function and a condition on the
// answer. Only AppleTalk brings defaults, and only VINES adds a function for the answer to a whole
// check.
constexpr Protocol async{cls::async_address, async_rules, {}, name_async, after_a_change};
constexpr Protocol lu62{cls::lu62_address, lu62_rules, {}, name_lu62, after_a_change};
constexpr Protocol pipes{cls::pipe_address, pipe_rules, {}, name_pipe, whenever_checked};
constexpr Protocol netbios{cls::netbios_address, netbios_rules, {}, name_netbios, after_a_change};
constexpr Protocol appletalk{cls::appletalk_address, appletalk_rules, appletalk_defaults,
                             name_appletalk, whenever_checked};
constexpr Protocol vines{cls::vines_address, vines_rules,    {},
                         name_vines,         after_a_change, vines_whole_answer};
constexpr Protocol dce{cls::dce_address, dce_rules, {}, name_dce, dce_renames};

}  // namespace

VXOBJ_PROTOCOL_SLOTS(vxobjaad, async)
VXOBJ_PROTOCOL_SLOTS(vxobjlad, lu62)
VXOBJ_PROTOCOL_SLOTS(vxobjpad, pipes)
VXOBJ_PROTOCOL_SLOTS(vxobjbad, netbios)
VXOBJ_PROTOCOL_SLOTS(vxobjkad, appletalk)
VXOBJ_PROTOCOL_SLOTS(vxobjvad, vines)
VXOBJ_PROTOCOL_SLOTS(vxobjead, dce)

}  // namespace vxobj
