// vxobjint: interchanges, which join communities of different protocols.
#include <cctype>

#include "vxbas35w/vxbas35w.h"
#include "vxobj/classes/classes.h"
#include "vxobj/classes/service.h"

namespace vxobj {
namespace {

constexpr Message no_address = 600, bad_address = 601, one_protocol = 603, bad_interval = 604;
constexpr Message out_of_percent = 608, level_needs_files = 423;
constexpr Attribute log_setting = 1133, logging_on = 1144, level_1 = 1156, level_2 = 1166;
constexpr Attribute log_level = 1165, logging = 1151, log_name = 1169, group = 1147;
constexpr std::size_t time_buffer = 22;

std::int16_t check_name(const Validation& v) { return check_service_name(v); }
std::int16_t copy_zone(const Validation& v) { return copy_zone_from_node(v.store, v.object); }

std::int16_t check_interchange_addresses(const Validation& v) {
  if (!v.filled(attr::addresses)) return no_address;
  // The shared check's own answer is replaced by 601, and with nullptr no attribute at fault is
  // asked for.
  if (vxobjcuva(v.host, v.store, v.object, attr::addresses, nullptr, v.flags) != 0) {
    return bad_address;
  }
  const auto addresses = ids_or_empty(v.store, v.object, attr::addresses);
  std::vector<Id> protocols, communities;
  for (auto address : addresses) {
    const auto protocol = get_id(v.store, address, attr::address_protocol);
    const auto community = get_id(v.store, address, attr::address_community);
    // Both comparisons below need every address complete, so a single one whose protocol or
    // community cannot be read ends the check with 0.
    if (!protocol || !community) return 0;
    protocols.push_back(protocol.value);
    communities.push_back(community.value);
  }
  // One address alone also counts as one protocol: protocols 3 and 3, or just 3, give 603, while 3
  // and 5 go on.
  if (std::all_of(protocols.begin(), protocols.end(),
                  [&protocols](Id protocol) { return protocol == protocols.front(); })) {
    return one_protocol;
  }
  // Each community is compared with those after it, which covers every pair once: in 7, 8, 7 the
  // first turn already meets the repeat.
  for (std::size_t i = 0; i < communities.size(); ++i) {
    if (std::find(communities.begin() + i + 1, communities.end(), communities[i]) !=
        communities.end()) {
      return msg::two_in_community;
    }
  }
  return 0;
}

std::int16_t check_percent(const Validation& v) { return check_range(v, 1, 99, msg::out_of_range); }
// 0 is allowed here, unlike in check_percent, and it is also the default that 1150 takes below.
std::int16_t check_1150(const Validation& v) { return check_range(v, 0, 99, out_of_percent); }

// An interval: a word of the calendar, or a number of days.
std::int16_t check_interval(const Validation& v) {
  if (!v.filled(v.attribute)) return 0;
  const auto text = get_text(v.store, v.object, v.attribute).value;
  // Only the start is compared, without regard to case, so weekly passes like WEEK.
  for (const char* word : {"DAY", "WEEK", "MONTH", "YEAR"}) {
    if (vxbas35w::starts_with_nocase(text, word)) return 0;
  }
  // Anything else must be digits throughout: 30 passes, -3 and 1.5 give 604. The cast keeps
  // isdigit defined for bytes above 127.
  const bool digits = std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
  return digits ? 0 : bad_interval;
}

// HH:MM; what follows the minutes is not looked at.
bool is_time_of_day(std::string text) {
  if (text.size() >= time_buffer) return false;
  const auto colon = text.find(':');
  // The colon at index 2 rules out 9:30, and the length of 5 makes sure that indexes 3 and 4 exist
  // before they are read.
  if (colon != 2 || text.size() < 5) return false;
  const auto digit = [&text](std::size_t at) {
    return std::isdigit(static_cast<unsigned char>(text[at])) != 0;
  };
  if (!digit(0) || !digit(1) || !digit(3) || !digit(4)) return false;
  // With digits settled, comparing characters is enough: 23:59 passes, 24:00 fails here and 19:60
  // on the next line. 08:30:00 passes too.
  if (text[0] > '2' || (text[0] == '2' && text[1] > '3')) return false;
  return text[3] <= '5';
}

std::int16_t check_time(const Validation& v) {
  if (!v.filled(v.attribute)) return 0;
  return is_time_of_day(get_text(v.store, v.object, v.attribute).value) ? 0 : msg::bad_time;
}

// A level other than OFF needs both of its companions.
std::int16_t check_level(const Validation& v) {
  if (!v.filled(v.attribute)) return 0;
  const auto name = get_text(v.store, id_or_none(v.store, v.object, v.attribute), attr::full_name);
  // An unreadable name is answered with the attribute's own number instead of a message.
  if (!name) return v.attribute;
  if (name.value == "OFF") return 0;
  const Attribute companions[2] = {v.attribute == level_1 ? Attribute{1157} : Attribute{1167},
                                   v.attribute == level_1 ? Attribute{1158} : Attribute{1162}};
  for (const Attribute companion : companions) {
    vxstore_value value{};
    // A companion left unset is unfilled; one that cannot be read at all is named.
    const auto status = checked(_NMOGIVN(v.store, 0, companion, v.object, &value));
    if (status != 0 && status != VXSTORE_NOT_SET) return companion;
    // The value is examined only when one was read; then it is released before either outcome, so
    // the return below leaves nothing behind.
    const bool unfilled = status == VXSTORE_NOT_SET || _VXOBJCUFN(&value) != 0;
    _NMOFIVN(v.store, &value);
    if (unfilled) return level_needs_files;
  }
  return 0;
}

std::int16_t check_log_level(const Validation& v) {
  if (!v.filled(log_level)) return 0;
  const auto name = get_text(v.store, id_or_none(v.store, v.object, log_level), attr::full_name);
  if (!name) return log_level;
  // This check writes as well: ON leaves logging_on off, ERRORS and ALL turn both on and copy the
  // word to log_name, and any other name, such as OFF, changes nothing.
  if (name.value == "ON") {
    (void)set_boolean(v.store, v.object, logging, true);
    (void)set_boolean(v.store, v.object, logging_on, false);
  } else if (name.value == "ERRORS" || name.value == "ALL") {
    vxstore_value value{};
    // The value is read only to learn whether log_setting can be had, and released at once. The
    // test comes before the writes, so a failure leaves all three attributes as they were.
    if (_NMOGIVN(v.store, 0, log_setting, v.object, &value) != 0) return log_setting;
    _NMOFIVN(v.store, &value);
    (void)set_boolean(v.store, v.object, logging, true);
    (void)set_boolean(v.store, v.object, logging_on, true);
    (void)set_text(v.store, v.object, log_name, name.value);
  }
  return 0;
}

std::int16_t passes(const Validation& /*v*/) { return 0; }

constexpr Check rules[] = {
    {attr::node, check_service_node},
    {attr::simple_name, check_name},
    {attr::zone, copy_zone, {}, Scope::whole},  // no rule of its own
    {log_setting, passes},
    {attr::addresses, check_interchange_addresses},
    {logging_on, passes},
    {1145, check_percent},
    {1146, check_percent},
    {group, passes},
    {1148, check_percent},
    {1149, check_percent},
    {1150, check_1150},
    {logging, passes},
    {1153, check_interval},
    {1154, check_time},
    {1155, passes},
    {level_1, check_level},
    {level_2, check_level},
    {log_level, check_log_level},
    {1168, check_percent},
    {attr::unique_number, check_unique_number},
    {1164, check_percent, {}, Scope::named},
};

// When _NMOCTI answers 3 the name is INTCHG_3; seven characters and at most ten digits fit in the
// 32.
std::int16_t derive_name(const Derivation& d) {
  (void)set_text(
      d.store, d.object, attr::simple_name,
      printed(32, "INTCHG_%u", static_cast<unsigned>(_NMOCTI(d.store, cls::interchange))));
  return 1;
}

bool joins_communities(vxstore_handle store, Id /*object*/, Id node) {
  // Two communities are the least an interchange can join, and the same test serves both the
  // default node and the list of legal nodes.
  return ids_or_empty(store, node, attr::communities).size() >= 2;
}

std::int16_t derive_node(const Derivation& d) {
  if (take_related_node(d)) return 1;
  const auto joining = instances_where(
      d.store, cls::node, [&](Id node) { return joins_communities(d.store, d.object, node); });
  // A default is taken only if it is unambiguous: with no joining node, or two, the node stays
  // unset and the answer is 0.
  if (joining.size() != 1) return 0;
  (void)set_id(d.store, d.object, attr::node, joining.front());
  return 1;
}

std::int16_t derive_group(const Derivation& d) {
  (void)set_id(d.store, d.object, group, named(d.store, cls::group_kind, "Group"));
  return 1;
}

constexpr Default default_rules[] = {
    {attr::owner, derive_owner},
    {attr::simple_name, derive_name},
    {attr::zone, derive_zone_from_node},
    {attr::node, derive_node},
    {attr::number_is_unique, derive_not_unique},
    {attr::unique_number, derive_unique_number},
    {group, derive_group},
};
constexpr NumberDefault booleans[] = {{logging_on, 0}, {logging, 0}, {1155, 1}};
// Each value lies within the range its check allows, 0 for 1150 included, so the defaults raise no
// message.
constexpr NumberDefault integers[] = {{1145, 5}, {1146, 8}, {1148, 8}, {1149, 5},
                                      {1150, 0}, {1164, 5}, {1168, 60}};
// With OFF, check_level asks for no companions and check_log_level leaves the boolean defaults
// alone.
constexpr NamedDefault named_defaults[] = {
    {level_1, cls::level, "OFF"}, {level_2, cls::level, "OFF"}, {log_level, cls::log_level, "OFF"}};

constexpr Defaults interchange_defaults{
    .rules = default_rules, .booleans = booleans, .integers = integers, .named = named_defaults};
constexpr Legal interchange_lists[] = {
    {attr::owner, cls::owner, nullptr, false},   {1126, cls::schedule, nullptr, false},
    {attr::node, cls::node, joins_communities},  {group, cls::group_kind},
    {level_1, cls::level, nullptr, false},       {level_2, cls::level, nullptr, false},
    {log_level, cls::log_level, nullptr, false},
};

}  // namespace

VXOBJ_RULE_SLOTS(vxobjint, rules, interchange_defaults, interchange_lists)

std::int16_t vxobjintf(void*, vxstore_handle store, int32_t object,
                       const vxobj_filter_set* filter) {
  return service_filter(store, object, filter, true);
}

void vxobjints(void*, vxstore_handle store, int32_t object, int16_t operation) {
  service_current(store, cls::interchange, object, operation);
}

std::int16_t vxobjintg(void* host, vxstore_handle store, int32_t dependent, int32_t changed,
                       int16_t changed_class, uint16_t change, uint16_t options) {
  const Reaction r{host, store, dependent, changed, changed_class, change, options};
  if (dependent == none) return 0;
  if (r.modified(cls::node)) {
    std::int16_t scratch = -1;
    // The changed node may no longer suit the addresses, so they are checked first under strict
    // rules, and a fault there is returned before any update or rename. scratch only takes the
    // attribute at fault and is not read.
    if (const auto answer =
            vxobjintv(host, store, dependent, none, attr::addresses, &scratch, VXOBJ_STRICT)) {
      return answer;
    }
    if (r.apply()) return r.rename();
    const Id zone = id_or_none(store, changed, attr::zone);
    // A different zone asks for an update; with the same zone only the name remains to be checked
    // within it.
    if (zone != id_or_none(store, dependent, attr::zone)) return VXOBJ_UPDATE_DEPENDENT;
    return vxobjcuName_Zone_Check(store, dependent, zone);
  }
  if (r.modified(cls::zone) || r.deleted(cls::zone)) return after_zone_change(r);
  if (r.deleted(cls::node)) return VXOBJ_DELETE_DEPENDENT;
  // The second-last address leaves the interchange in one protocol.
  if (r.deleted(cls::address)) return after_address_deleted(store, dependent, 2, no_address);
  return 0;
}

}  // namespace vxobj
