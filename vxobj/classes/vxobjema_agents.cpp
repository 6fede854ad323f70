// vxobjqsv, vxobjema, vxobjzta: the query service, which listeners serve instead of databases;
// the agent, one to a node, reached at two addresses; and the trace agent.
#include "vxobj/classes/classes.h"
#include "vxobj/classes/service.h"

namespace vxobj {
namespace {

constexpr Attribute query_setting = 2610, agent_level = 2700, agent_character_set = 2701;
constexpr Attribute fixed_port = 2704, trace_data = 2800, trace_server = 2801;
constexpr Attribute trace_setting = 2802;
constexpr Message no_query_setting = 5200, listener_serves_others = 5201, no_query_listener = 5202;
constexpr Message no_agent_address = 5250, second_agent = 5251, not_two_addresses = 5252;
constexpr Message first_port_wrong = 5253, not_tcp = 5254, no_trace_listener = 5303;
constexpr Message trace_listener_serves_others = 5304, last_listener_gone = 3553;
constexpr std::int32_t agent_port = 1748;

Id node_of(vxstore_handle store, Id object) { return id_or_none(store, object, attr::node); }

std::int16_t check_strict_name(const Validation& v) { return check_service_name(v, false); }
std::int16_t check_name(const Validation& v) { return check_service_name(v); }

std::int16_t check_plain_node(const Validation& v) {
  if (!v.filled(attr::node)) return msg::no_node;
  // The check also writes: the object's zone is brought into line with its node on the way.
  return copy_zone_from_node(v.store, v.object);
}

std::int16_t check_query_node(const Validation& v) {
  if (!v.filled(attr::node)) return msg::no_node;
  // With a change under way the zone is left alone and the answer is 0, in contrast to
  // check_plain_node, which copies it each time.
  return v.changed() ? 0 : copy_zone_from_node(v.store, v.object);
}

// The listeners that serve an object, each serving only objects of the object's own class.
std::int16_t check_served_alone(const Validation& v, Class own, Message missing, Message mixed) {
  // An object without listeners is faulted only when the check is a requiring one.
  if (!v.filled(attr::listeners)) return v.requiring() ? missing : 0;
  // One foreign object on one listener is enough. A query service whose second listener also
  // serves a database is answered with 5201, while two query services may share a listener.
  for (auto listener : ids_or_empty(v.store, v.object, attr::listeners)) {
    for (auto served : ids_or_empty(v.store, listener, attr::served)) {
      if (class_of(v.store, served) != own) return mixed;
    }
  }
  return 0;
}
std::int16_t check_query_listeners(const Validation& v) {
  return check_served_alone(v, cls::query_service, no_query_listener, listener_serves_others);
}
std::int16_t check_trace_listeners(const Validation& v) {
  return check_served_alone(v, cls::trace_agent, no_trace_listener, trace_listener_serves_others);
}

// A setting that must be there, with the message that tells of its absence.
struct Required {
  Attribute attribute;
  Message missing;
};
// The lookup goes by attribute, so query and trace rules can share the table and check_required.
// An attribute given that function without a row here would pass unchecked.
constexpr Required required[] = {{query_setting, no_query_setting},
                                 {trace_data, 5300},
                                 {trace_server, 5301},
                                 {trace_setting, 5302}};
std::int16_t check_required(const Validation& v) {
  for (const auto& entry : required) {
    if (entry.attribute == v.attribute) return v.filled(v.attribute) ? 0 : entry.missing;
  }
  return 0;
}

std::int16_t check_agent_node(const Validation& v) {
  if (!v.filled(attr::node)) return msg::no_node;
  // The zone is copied before the move is judged, but the answer is held back: if both the copy
  // and check_no_move fail, the caller gets the refusal of the move.
  const auto answer = copy_zone_from_node(v.store, v.object);
  if (v.changed()) {
    if (const auto moved = check_no_move(v)) return moved;
  }
  if (answer != 0) return answer;
  const Id node = node_of(v.store, v.object);
  // The agent itself has to be left out, as it would otherwise count as the second one on its
  // node.
  const auto others = instances_where(v.store, cls::agent, [&](Id agent) {
    return agent != v.object && node_of(v.store, agent) == node;
  });
  return others.empty() ? 0 : second_agent;
}

std::int16_t check_agent_addresses(const Validation& v) {
  if (!v.filled(attr::addresses)) return no_agent_address;
  const auto addresses = ids_or_empty(v.store, v.object, attr::addresses);
  // Exactly two, so one address and three are both refused. This also makes front() below valid.
  if (addresses.size() != 2) return not_two_addresses;
  // Both protocols are settled before a port is read, so 5254 takes precedence over 5253.
  for (auto address : addresses) {
    if (id_or_none(v.store, address, attr::address_protocol) != predefined::tcp_protocol) {
      return not_tcp;
    }
  }
  // Only the first address in the list is held to port 1748, and only with fixed_port on, which is
  // off by default. The order of the addresses therefore matters.
  if (is_on(v.store, v.object, fixed_port) &&
      get_number(v.store, addresses.front(), attr::tcp_port).value != agent_port) {
    return first_port_wrong;
  }
  return 0;
}

constexpr Check query_rules[] = {
    {attr::simple_name, check_strict_name},
    {attr::node, check_query_node},
    {attr::listeners, check_query_listeners},
    {query_setting, check_required},
};
constexpr Check agent_rules[] = {
    {attr::simple_name, check_name},
    {attr::node, check_agent_node},
    {attr::addresses, check_agent_addresses},
};
constexpr Check trace_rules[] = {
    {attr::simple_name, check_name},          {attr::node, check_plain_node},
    {attr::listeners, check_trace_listeners}, {trace_data, check_required},
    {trace_server, check_required},           {trace_setting, check_required},
};

std::int16_t derive_related_node(const Derivation& d) { return take_related_node(d) ? 1 : 0; }

// A text that an attribute takes by default.
struct TextDefault {
  Attribute attribute;
  const char* text;
};
constexpr TextDefault agent_texts[] = {{attr::simple_name, "AGENT"}};
constexpr TextDefault trace_texts[] = {
    {attr::simple_name, "ztrace_internal"}, {trace_data, "ztrace_dsid"}, {trace_server, "ztrcsvr"}};

// Answers 1 for a text it stored and -1 for an attribute without a row, so each attribute bound to
// derive_agent_text or derive_trace_text needs its row in the matching table.
std::int16_t derive_text(const Derivation& d, std::span<const TextDefault> texts) {
  for (const auto& entry : texts) {
    if (entry.attribute != d.attribute) continue;
    (void)set_text(d.store, d.object, entry.attribute, entry.text);
    return 1;
  }
  return -1;  // not a text of the class
}
std::int16_t derive_agent_text(const Derivation& d) { return derive_text(d, agent_texts); }
std::int16_t derive_trace_text(const Derivation& d) { return derive_text(d, trace_texts); }

constexpr Default agent_default_rules[] = {{attr::simple_name, derive_agent_text},
                                           {attr::node, derive_related_node}};
// Two of the three required trace attributes get a default text; trace_setting has none here, so
// check_required answers 5302 until it is filled.
constexpr Default trace_default_rules[] = {{attr::simple_name, derive_trace_text},
                                           {trace_data, derive_trace_text},
                                           {trace_server, derive_trace_text},
                                           {attr::node, derive_related_node}};
constexpr NumberDefault not_unique[] = {{attr::number_is_unique, 0}};
constexpr NumberDefault agent_booleans[] = {{attr::number_is_unique, 0}, {fixed_port, 0}};
constexpr NamedDefault agent_named[] = {{agent_level, cls::level, "OFF"},
                                        {agent_character_set, cls::character_set, "106"}};

// A node is offered to an agent if at least one of its communities runs TCP; a node in no
// community is left out. This fits check_agent_addresses, which refuses an address of any other
// protocol.
bool reaches_tcp(vxstore_handle store, Id /*agent*/, Id node) {
  for (auto community : ids_or_empty(store, node, attr::communities)) {
    if (id_or_none(store, community, attr::protocol) == predefined::tcp_protocol) return true;
  }
  return false;
}

// No rules, so unlike the two agents a query service gets neither a name nor a node from its
// defaults.
constexpr Defaults query_defaults{.rules = {}, .booleans = not_unique};
constexpr Legal query_lists[] = {{attr::node, cls::node, node_in_local_zone},
                                 {attr::listeners, cls::listener, not_yet_a_listener, false}};

constexpr Defaults agent_defaults{
    .rules = agent_default_rules, .booleans = agent_booleans, .named = agent_named};
constexpr Legal agent_lists[] = {{attr::node, cls::node, reaches_tcp},
                                 {agent_level, cls::level, nullptr, false},
                                 {agent_character_set, cls::character_set, nullptr, false}};

constexpr Defaults trace_defaults{.rules = trace_default_rules, .booleans = not_unique};
constexpr Legal trace_lists[] = {{attr::node, cls::node},
                                 {attr::listeners, cls::listener, not_yet_a_listener, false}};

}  // namespace

VXOBJ_RULE_SLOTS(vxobjqsv, query_rules, query_defaults, query_lists)

std::int16_t vxobjqsvg(void*, vxstore_handle store, int32_t dependent, int32_t,
                       int16_t changed_class, uint16_t change, uint16_t) {
  // Deletions alone matter, and a deleted node takes the service with it, whatever listeners
  // remain.
  if (dependent == none || (change & VXOBJ_DELETED) == 0) return 0;
  if (changed_class == cls::node) return VXOBJ_DELETE_DEPENDENT;
  if (changed_class == cls::listener) {
    // The test counts on the list still holding the listener being deleted, so a size of 1 means
    // that none would be left; with two the answer is 0.
    return ids_or_empty(store, dependent, attr::listeners).size() == 1 ? last_listener_gone : 0;
  }
  return 0;
}

VXOBJ_RULE_SLOTS(vxobjema, agent_rules, agent_defaults, agent_lists)

VXOBJ_RULE_SLOTS(vxobjzta, trace_rules, trace_defaults, trace_lists)

// The agent and the trace agent go with their node, and react to nothing else.
std::int16_t vxobjemag(void* host, vxstore_handle store, int32_t dependent, int32_t changed,
                       int16_t changed_class, uint16_t change, uint16_t options) {
  return Reaction{host, store, dependent, changed, changed_class, change, options}.goes_with(
      cls::node);
}

}  // namespace vxobj
