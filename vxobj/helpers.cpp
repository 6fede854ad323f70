// vxobjcu: what the class methods share.
#include "vxobj/helpers.h"

#include <algorithm>
#include <cstdarg>
#include <unordered_set>

#include "vxobj/classes/classes.h"
#include "vxobj/current.h"

namespace vxobj {
namespace {

// These sizes count the terminating zero, so a name holds at most 255 characters and a community
// code at most 101.
constexpr std::size_t name_buffer = 256;
constexpr std::size_t code_buffer = 102;
constexpr std::size_t profile_name_buffer = 100;

// The full name that a zone has once every zone above it carries its own simple name: what a
// rename makes of it. A loop of parents ends where a zone repeats.
std::string zone_name_as_renamed(vxstore_handle store, Id zone) {
  std::vector<Id> chain;
  for (Id at = zone; at != none && !holds(chain, at); at = id_or_none(store, at, attr::zone)) {
    chain.push_back(at);
  }
  if (chain.size() == 1) return get_text(store, zone, attr::full_name).value;  // the root
  std::string name;
  // For the chain lab, east, root the result is "lab.east". An empty chain gives an empty name,
  // because 0 + 1 is not below 0.
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {  // the root names no zone below it
    if (!name.empty()) name += ".";
    name += without_trailing_blanks(get_text(store, chain[i], attr::simple_name).value);
  }
  return name;
}

// A full name as _VXOBJCFULL_NAME builds it, but below `zone` as renamed.
std::string full_name_below(vxstore_handle store, Id object, Id zone, const std::string& simple) {
  // A listener LSN on node alpha in zone lab.east becomes "LSN_alpha.lab.east"; for classes other
  // than listener and agent the node part is left out.
  std::string full = without_trailing_blanks(simple);
  const Class class_id = class_of(store, object);
  if (class_id == cls::listener || class_id == cls::agent) {
    const Id node = id_or_none(store, object, attr::node);
    if (node != none) {
      full += "_" + without_trailing_blanks(get_text(store, node, attr::simple_name).value);
    }
  }
  // Directly below the root zone, or without a zone, the name gets no suffix.
  if (zone != none && has_parent_zone(store, zone)) {
    const std::string zone_name = zone_name_as_renamed(store, zone);
    if (!zone_name.empty()) full += "." + zone_name;
  }
  return full;
}

// The community code of a node: the protocol codes of its communities, in order.
std::string community_code(vxstore_handle store, Id node) {
  std::string code;
  for (auto community : ids_or_empty(store, node, attr::communities)) {
    const Id protocol = id_or_none(store, community, attr::protocol);
    // A community without a protocol still takes its place in the code: TCP followed by such a
    // community gives "TCPXXX".
    code += protocol == none ? std::string("XXX")
                             : get_text(store, protocol, attr::protocol_code).value;
  }
  return code.substr(0, code_buffer - 1);
}

}  // namespace

// The size counts the terminating zero and must be at least 1, since size - 1 is the longest text
// that fits.
std::string printed(std::size_t size, const char* format, ...) {
  std::string text(size, '\0');
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text.data(), size, format, arguments);
  va_end(arguments);
  // vsnprintf returns the length the whole text would have had, so it can exceed the buffer: with
  // size 100 and a length of 130 the text is cut to 99 characters. A negative length, an error,
  // gives an empty text.
  text.resize(length < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), size - 1));
  return text;
}

// Gives an object a placeholder name. The id in it keeps two unnamed objects of a class apart.
void vxobjcdefname(vxstore_handle store, Id object) {
  // A class of -1 means that the object has none, so there is no display name to ask for.
  if (class_of(store, object) == -1) return;
  char* display = _NMOCDNI(store, class_of(store, object));
  if (display == nullptr) return;
  const std::string name =
      printed(name_buffer, "<Unnamed %s %lu>", display, static_cast<unsigned long>(object));
  // The display name is this function's to free, and only after it has been printed into the name.
  vxutil_free(display);
  (void)set_text(store, object, attr::simple_name, name);

  const Id zone = id_or_none(store, object, attr::zone);
  // Below the root zone or without a zone, only the simple name is set and the full name is left
  // alone.
  if (zone == none || !has_parent_zone(store, zone)) return;
  std::string full = name;
  const auto zone_name = get_text(store, zone, attr::full_name);
  if (zone_name && !zone_name.value.empty()) full += "." + zone_name.value;
  (void)set_text(store, object, attr::full_name, full.substr(0, name_buffer - 1));
}

// The text is stored whatever the answer; true only tells the caller that a blank is left inside.
// "my zone " is stored as "my zone" and answers true, "zone " answers false.
bool vxobjcc4space(vxstore_handle store, Id object, Attribute attribute, std::string_view text) {
  const std::string trimmed = without_trailing_blanks(text);
  (void)set_text(store, object, attribute, trimmed);
  return trimmed.find(' ') != std::string::npos;
}

// Fills a reference from the current object, else from the only instance of the class, else, for
// zones, from a predefined zone. The answer 0 means that nothing was written, which cannot happen
// for a zone.
std::int16_t vxobjcucs(vxstore_handle store, Id object, Attribute attribute, Class referenced) {
  const bool object_is_zone = class_of(store, object) == cls::zone;
  Id reference = vxobjccg(store, referenced);
  if (reference != none) {
    if (referenced == cls::zone && object_is_zone && reference == predefined::default_zone) {
      reference = predefined::root_zone;  // a new zone goes beside the default zone
    }
    (void)set_id(store, object, attribute, reference);
    return 1;
  }
  const auto all = instances(store, referenced);
  if (all.size() == 1) {
    (void)set_id(store, object, attribute, all.front());
    return 1;
  }
  // For another class with no instance or several there is no sensible guess. With several zones
  // and none current, a new zone goes below the root zone and any other object into the default
  // zone.
  if (referenced != cls::zone) return 0;
  (void)set_id(store, object, attribute,
               object_is_zone ? predefined::root_zone : predefined::default_zone);
  return 1;
}

// An attribute that is not in the table answers 0 and is not written; if it is listed twice, the
// first entry wins.
std::int16_t vxobjcuis(vxstore_handle store, Id object, Attribute attribute,
                       std::span<const NumberDefault> table) {
  for (const auto& entry : table) {
    if (entry.attribute == attribute) {
      (void)set_number(store, object, attribute, entry.value);
      return 1;
    }
  }
  return 0;
}

std::int16_t vxobjcubs(vxstore_handle store, Id object, Attribute attribute,
                       std::span<const NumberDefault> table) {
  for (const auto& entry : table) {
    if (entry.attribute == attribute) {
      (void)set_boolean(store, object, attribute, entry.value != 0);
      return 1;
    }
  }
  return 0;
}

// Finds a number for a new numbered service; 0 means that none is free.
std::uint16_t vxobjcudsi(vxstore_handle store) {
  std::unordered_set<std::uint16_t> used;
  std::int32_t largest = 0;
  for (auto id : instances(store, cls::numbered_service)) {
    const auto number = get_number(store, id, attr::unique_number);
    if (!number) continue;
    largest = std::max(largest, number.value);
    used.insert(static_cast<std::uint16_t>(number.value));
  }
  // If the largest number is 41, the next is 42, and the first service gets 1. Gaps are used only
  // once 65535 has been reached.
  if (largest < 0xFFFF) return static_cast<std::uint16_t>(largest + 1);
  // The numbers are 16 bits wide: rather than wrap, take the lowest one that is free.
  for (std::uint32_t number = 1; number <= 0xFFFF; ++number) {
    if (!used.contains(static_cast<std::uint16_t>(number))) {
      return static_cast<std::uint16_t>(number);
    }
  }
  return 0;
}

std::int16_t vxobjcuvsi(vxstore_handle store, std::int32_t number) {
  std::size_t same = 0;
  for (auto id : instances(store, cls::numbered_service)) {
    const auto other = get_number(store, id, attr::unique_number);
    // Only the low 16 bits count, so 65541 and 5 are the same number.
    if (other && (other.value & 0xFFFF) == (number & 0xFFFF)) ++same;
  }
  // The service that carries the number is counted too, so one match is itself and only a second
  // one is a clash.
  return same > 1 ? msg::number_in_use : 0;
}

// Validates the listed objects in full, one after another, each with the owning object as its
// related one, and stops at the first that fails. Its position goes to at, which is left unwritten
// when all pass.
std::int16_t vxobjcuva(void* host, vxstore_handle store, Id object, Attribute list,
                       std::int16_t* at, std::uint16_t flags) {
  const auto ids = ids_or_empty(store, object, list);
  for (std::size_t index = 0; index < ids.size(); ++index) {
    // An empty entry is skipped but keeps its position, so the reported index still fits the list.
    if (ids[index] == none) continue;
    std::int16_t scratch = -1;
    const auto answer = methods_of_object(store, ids[index])
                            .v(host, store, ids[index], object, attr::all, &scratch, flags);
    if (answer != 0) {
      if (at != nullptr) *at = static_cast<std::int16_t>(index);
      return answer;
    }
  }
  return 0;
}

// Answers VXOBJ_UPDATE_DEPENDENT when the name no longer fits, whether or not it was asked to
// apply the change; only VXOBJ_APPLY makes it write.
std::int16_t vxobjcuzc_ChangeZoneName(vxstore_handle store, Id object, Id changed,
                                      Class changed_class, std::uint16_t change,
                                      std::uint16_t options) {
  if (change == VXOBJ_MODIFIED) {
    // A changed node stands for the zone it is in; otherwise the changed object is itself the
    // zone.
    const Id zone = changed_class == cls::node ? id_or_none(store, changed, attr::zone) : changed;
    const auto full = get_text(store, object, attr::full_name);
    const auto simple = get_text(store, object, attr::simple_name);
    if (!full || !simple) return 0;
    // The name is worked out from the simple names up the tree, because the stored full names of
    // the zones above may still be the old ones.
    const std::string renamed = full_name_below(store, object, zone, simple.value);
    if (renamed == full.value) return 0;
    // A name longer than longest_full_name is not stored.
    if ((options & VXOBJ_APPLY) != 0 && renamed.size() <= longest_full_name) {
      (void)set_text(store, object, attr::full_name, renamed);
    }
    return VXOBJ_UPDATE_DEPENDENT;
  }
  if (change == VXOBJ_DELETED) {
    // The reference is emptied before the full name is rebuilt, so that the deleted zone drops out
    // of the name.
    if ((options & VXOBJ_APPLY) != 0) {
      (void)set_id(store, object, attr::zone, none);
      (void)_VXOBJCFULL_NAME(store, class_of(store, object), object);
    }
    return msg::no_zone;
  }
  return 0;
}

// Only a list that cannot be read is reported; an address that cannot be removed does not keep the
// others from being tried.
std::int16_t vxobjcuKill_Net_Addresses(void* host, vxstore_handle store, Id object) {
  const auto addresses = get_ids(store, object, attr::addresses);
  if (!addresses) return addresses.status;
  for (auto address : addresses.value) (void)vxobjcnuk(host, store, address);
  return 0;
}

// Removes every occurrence of the id, and leaves a list alone that cannot be read.
void vxobjcuRemove_from_list(vxstore_handle store, Id object, Attribute list, Id id) {
  auto ids = get_ids(store, object, list);
  if (!ids) return;
  std::erase(ids.value, id);
  (void)set_ids(store, object, list, ids.value);
}

// Creates a profile for a node, named after its communities, and links the two. The none id means
// that no profile was made, as for a node in an excluded zone.
Id vxobjcuLoc_Profile_Create(void* host, vxstore_handle store, Id node) {
  const auto zone = get_id(store, node, attr::zone);
  if (!zone) return none;
  if (zone.value != none && is_on(store, zone.value, attr::excluded)) return none;
  const Id profile = _NMONIN(store, cls::profile);
  if (profile == none) return none;

  const std::string code = community_code(store, node);
  const auto zone_name = get_text(store, zone.value, attr::full_name);
  // The profile exists in the store by now, so giving up here has to remove it again.
  if (!zone_name) {
    (void)vxobjcnuk(host, store, profile);
    return none;
  }
  int number = 0;
  // Tries full names until one is free: "TCP.lab", then "TCP_1.lab", then "TCP_2.lab". The simple
  // name set afterwards is the same one without the zone.
  while (named(store, cls::profile,
               number == 0 ? code + "." + zone_name.value
                           : printed(name_buffer, "%s_%d.%s", code.c_str(), number,
                                     zone_name.value.c_str())) != none) {
    ++number;
  }
  (void)set_text(store, profile, attr::simple_name,
                 number == 0 ? code : printed(profile_name_buffer, "%s_%d", code.c_str(), number));
  // The zone is set before _VXOBJCFULL_NAME runs, since the full name takes its suffix from it.
  vxobjloc_Add_comms(store, node, profile);
  (void)set_id(store, profile, attr::zone, zone.value);
  (void)_VXOBJCFULL_NAME(store, cls::profile, profile);
  (void)set_id(store, node, attr::profile, profile);

  vxobjpro_Add_To_list(host, store, profile, cls::interchange);
  vxobjpro_Add_To_list(host, store, profile, cls::names_server);
  // The remaining attributes get their defaults one at a time from the profile class, with no
  // related object; the answers are dropped.
  for (const Attribute attribute : {attr::profile_level, attr::profile_1548, attr::authentication,
                                    attr::profile_1525, attr::security_1526, attr::security_1532,
                                    attr::security_1527, attr::security_1533, attr::profile_time}) {
    (void)methods_of(cls::profile).d(host, store, profile, none, attribute, 0);
  }
  return profile;
}

// Compares what follows the first dot with the zone's full name: "LSN_alpha.lab.east" fits zone
// "lab.east" and needs an update for "lab.west". A name without a dot has no zone part and passes.
std::int16_t vxobjcuName_Zone_Check(vxstore_handle store, Id object, Id zone) {
  const std::string full = get_text(store, object, attr::full_name).value;
  const auto dot = full.find('.');
  if (dot == std::string::npos) return 0;
  return full.substr(dot + 1) == get_text(store, zone, attr::full_name).value
             ? 0
             : VXOBJ_UPDATE_DEPENDENT;
}

// Tells the root zone, which has no parent, from the zones below it.
bool has_parent_zone(vxstore_handle store, Id zone) {
  return id_or_none(store, zone, attr::zone) != none;
}

// The root zone is not local, even though it is not excluded.
bool is_local_zone(vxstore_handle store, Id zone) {
  return has_parent_zone(store, zone) && !is_on(store, zone, attr::excluded);
}

bool is_in_local_zone(vxstore_handle store, Id node) {
  const auto zone = get_id(store, node, attr::zone);
  // The reference must lead to an object of class zone. Unlike is_local_zone, this does not rule
  // out the root zone.
  if (!zone || class_of(store, zone.value) != cls::zone) return false;
  return !is_on(store, zone.value, attr::excluded);  // a flag that was never set is off
}

bool is_on_node(vxstore_handle store, Id address, Id node) {
  const auto on = get_id(store, address, attr::address_node);
  // An address whose node cannot be read is on no node, even when the none id is asked for.
  return on && on.value == node;
}

// Removes one object. Its class is read first, as it is still needed once the object is gone.
std::int16_t vxobjcnuk(void* /*host*/, vxstore_handle store, int32_t object) {
  const Class class_id = class_of(store, object);
  // The store drops a removed object from every list, so the invalid set must let go first.
  const bool was_invalid = _NMUVFINV_FINDINVALIDOBJECT(store, object, class_id) != 0;
  if (was_invalid) _NMUVDLV_DELETEINVALIDOBJECT(store, object, class_id);
  const std::int16_t status = _NMORIN(store, object);
  if (status == 0) {
    // The removed object could sit anywhere in the stack of its class, so the whole stack is
    // emptied rather than left with an id that no longer exists.
    vxobjccd(store, class_id);
  } else if (was_invalid) {
    // The object is still there after a failed removal, so it goes back into the invalid set.
    _NMUVADV_ADDINVALIDOBJECT(store, object, class_id);
  }
  return status;
}

// The addresses go first, while the object's list still leads to them. If that list cannot be
// read, the object is kept.
std::int16_t vxobjcsrk(void* host, vxstore_handle store, int32_t object) {
  if (const auto status = vxobjcuKill_Net_Addresses(host, store, object); status != 0) {
    return status;
  }
  return vxobjcnuk(host, store, object);
}

}  // namespace vxobj
