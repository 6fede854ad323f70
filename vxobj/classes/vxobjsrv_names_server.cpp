// vxobjsrv: names servers, with their passwords and their three intervals.
#include "vxobj/classes/classes.h"
#include "vxobj/classes/service.h"

namespace vxobj {
namespace {

constexpr Message no_address = 3580, bad_address = 3581, bad_hours = 3584, bad_minutes = 3585;
constexpr Message bad_days = 3586, negative_days = 3587;
constexpr std::int32_t most_days = 3;
constexpr std::uint32_t schedule_version = 0x01002000, password_version = 0x02101000;

// An interval in seconds and the three attributes that it is made of.
struct Interval {
  Attribute total, days, hours, minutes;
  bool bounded;  // at most three days
};
constexpr Interval intervals[] = {
    {attr::first_interval, attr::first_days, attr::first_hours, attr::first_minutes, true},
    {attr::second_interval, attr::second_days, attr::second_hours, attr::second_minutes, false},
    {attr::third_interval, attr::third_days, attr::third_hours, attr::third_minutes, false},
};

std::int16_t fail_after_reset(const Validation& v, Message message) {
  (void)methods_of_object(v.store, v.object).d(v.host, v.store, v.object, none, v.attribute, 0);
  return message;
}

std::int16_t check_interval(const Validation& v) {
  const Interval* interval = nullptr;
  for (const auto& candidate : intervals) {
    if (v.attribute == candidate.total || v.attribute == candidate.days ||
        v.attribute == candidate.hours || v.attribute == candidate.minutes) {
      interval = &candidate;
    }
  }
  if (interval == nullptr) return 0;
  const auto days = get_number(v.store, v.object, interval->days);
  if (!days) return days.status;
  const auto hours = get_number(v.store, v.object, interval->hours);
  if (!hours) return hours.status;
  const auto minutes = get_number(v.store, v.object, interval->minutes);
  if (!minutes) return minutes.status;

  if (interval->bounded && (days.value < 0 || days.value > most_days)) {
    return fail_after_reset(v, bad_days);
  }
  if (days.value < 0) return fail_after_reset(v, negative_days);
  if (hours.value < 0 || hours.value > 23) return fail_after_reset(v, bad_hours);
  if (interval->bounded && days.value == most_days && hours.value > 0) {
    return fail_after_reset(v, bad_days);
  }
  if (minutes.value < 0 || minutes.value > 59) return fail_after_reset(v, bad_minutes);
  if (interval->bounded && days.value == most_days && minutes.value > 0) {
    return fail_after_reset(v, bad_days);
  }
  const std::int64_t seconds =
      std::int64_t{days.value} * 86400 + hours.value * 3600 + minutes.value * 60;
  if (seconds > INT32_MAX) return fail_after_reset(v, bad_days);  // not counted in 32 bits
  return set_number(v.store, v.object, interval->total, static_cast<std::int32_t>(seconds));
}

std::int16_t check_password(const Validation& v) {
  if (v.filled(attr::server_clear_password)) {
    return store_transformed(v.store, v.object, attr::server_clear_password, attr::server_password);
  }
  vxstore_value empty{};  // a text without characters
  empty.type = VXSTORE_TEXT;
  empty.length = 0xFFFF;
  return _NMOSIVN(v.store, cls::names_server, attr::server_password, v.object, &empty);
}

std::int16_t check_node(const Validation& v) {
  if (!v.filled(attr::node)) return msg::no_node;
  const auto answer = copy_zone_from_node(v.store, v.object);
  if (answer != 0 || !v.changed()) return answer;
  if (const auto moved = check_no_move(v)) return moved;
  replace_current_node(v.store, v.object);
  return 0;
}

std::int16_t check_name(const Validation& v) { return check_service_name(v); }
std::int16_t check_server_addresses(const Validation& v) {
  return check_addresses(v, no_address, bad_address);
}

constexpr Check rules[] = {
    {attr::node, check_node},
    {attr::simple_name, check_name},
    {attr::addresses, check_server_addresses},
    {attr::first_interval,
     check_interval,
     {attr::first_days, attr::first_hours, attr::first_minutes}},
    {attr::second_interval,
     check_interval,
     {attr::second_days, attr::second_hours, attr::second_minutes}},
    {attr::third_interval,
     check_interval,
     {attr::third_days, attr::third_hours, attr::third_minutes}},
    {attr::server_clear_password, check_password},
    {attr::unique_number, check_unique_number},
};

bool without_other_server(vxstore_handle store, Id server, Id node) {
  return others_on_node(store, node, cls::names_server, server) == 0;
}

std::int16_t derive_name(const Derivation& d) {
  const auto count = _NMOCTI(d.store, cls::names_server);
  (void)set_text(d.store, d.object, attr::simple_name,
                 count == 1 ? std::string("NameServer")
                            : printed(32, "NameServer_%u", static_cast<unsigned>(count)));
  return 1;
}

std::int16_t derive_node(const Derivation& d) {
  if (take_related_node(d)) return 1;
  const auto free = instances_where(
      d.store, cls::node, [&](Id node) { return without_other_server(d.store, d.object, node); });
  if (free.size() != 1) return 0;
  (void)set_id(d.store, d.object, attr::node, free.front());
  return 1;
}

std::int16_t derive_zone(const Derivation& d) {
  if (d.related_is(cls::node)) {
    (void)set_id(d.store, d.object, attr::zone, id_or_none(d.store, d.related, attr::zone));
    return 1;
  }
  if (id_or_none(d.store, d.object, attr::node) == none) return 0;
  (void)copy_zone_from_node(d.store, d.object);
  return 1;
}

constexpr Default default_rules[] = {
    {attr::simple_name, derive_name},
    {attr::node, derive_node},
    {attr::zone, derive_zone},
    {attr::owner, derive_owner},
    {attr::unique_number, derive_unique_number},
    {attr::number_is_unique, derive_not_unique},
};
constexpr NumberDefault booleans[] = {
    {attr::server_1405, 0}, {attr::flag_1137, 1}, {attr::server_1432, 0}};
constexpr NumberDefault integers[] = {
    {attr::first_interval, 0}, {attr::second_interval, 0}, {attr::first_days, 0},
    {attr::first_hours, 0},    {attr::first_minutes, 0},   {attr::second_days, 0},
    {attr::second_hours, 0},   {attr::second_minutes, 0},  {attr::third_interval, 0},
    {attr::third_days, 0},     {attr::third_hours, 0},     {attr::third_minutes, 0},
};
constexpr NamedDefault named_defaults[] = {{attr::server_level, cls::level, "OFF"}};

constexpr Defaults server_defaults{
    .rules = default_rules, .booleans = booleans, .integers = integers, .named = named_defaults};
constexpr Legal server_lists[] = {
    {attr::node, cls::node, without_other_server},
    {attr::owner, cls::owner},
    {attr::server_level, cls::level},
};

}  // namespace

VXOBJ_RULE_SLOTS(vxobjsrv, rules, server_defaults, server_lists)

std::int16_t vxobjsrvf(void*, vxstore_handle store, int32_t object,
                       const vxobj_filter_set* filter) {
  return service_filter(store, object, filter);
}

void vxobjsrvs(void*, vxstore_handle store, int32_t object, int16_t operation) {
  service_current(store, cls::names_server, object, operation);
}

std::int16_t vxobjsrvg(void* host, vxstore_handle store, int32_t dependent, int32_t changed,
                       int16_t changed_class, uint16_t change, uint16_t options) {
  const Reaction r{host, store, dependent, changed, changed_class, change, options};
  if (dependent == none) return 0;
  if (r.modified(cls::node)) {
    std::int16_t scratch = -1;
    if (const auto answer =
            vxobjsrvv(host, store, dependent, none, attr::all, &scratch, VXOBJ_STRICT)) {
      return answer;
    }
    const Id zone = id_or_none(store, changed, attr::zone);
    const bool excluded = zone != none && is_on(store, zone, attr::excluded);
    if (r.apply()) {
      const auto answer = r.rename();
      if (id_or_none(store, dependent, attr::zone) != none) {
        (void)set_ids(store, dependent, excluded ? attr::server_1418 : attr::server_1420, {});
      }
      return answer;
    }
    if (zone != id_or_none(store, dependent, attr::zone)) return VXOBJ_UPDATE_DEPENDENT;
    const auto filled = [&](Attribute list) {
      return !ids_or_empty(store, dependent, list).empty();
    };
    if (excluded) {
      return filled(attr::server_1422) && filled(attr::server_1418) ? VXOBJ_UPDATE_DEPENDENT : 0;
    }
    return filled(attr::server_1420) ? VXOBJ_UPDATE_DEPENDENT : 0;
  }
  if (r.modified(cls::zone)) return after_zone_change(r);
  if (r.deleted(cls::node)) return VXOBJ_DELETE_DEPENDENT;
  if (r.deleted(cls::address)) return after_address_deleted(store, dependent, 1, msg::invalid);
  return 0;
}

std::int16_t vxobjsrvt(void* host, vxstore_handle store, uint32_t version, int16_t,
                       int32_t object) {
  if (version == schedule_version || version >= password_version) return VXOBJ_NOTHING_TO_CONVERT;
  if (object == none) return VXOBJ_CONVERT_EACH;
  if (version > schedule_version) {
    std::int16_t scratch = -1;
    (void)vxobjsrvv(host, store, object, none, attr::server_clear_password, &scratch, 0);
  } else {
    for (const Attribute attribute :
         {attr::third_interval, attr::third_days, attr::third_hours, attr::third_minutes}) {
      (void)vxobjsrvd(host, store, object, none, attribute, 0);
    }
  }
  return VXOBJ_CONVERTED;
}

}  // namespace vxobj
