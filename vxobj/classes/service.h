#pragma once

#include "vxobj/classes/pattern.h"

// The pattern that the service classes share: listeners, names servers, interchanges, gateways,
// databases and agents.
namespace vxobj {

/// 1035: a placeholder and 409 when unfilled (only in a strict check unless `always`), else the
/// full name and the name check.
std::int16_t check_service_name(const Validation& v, bool always = true);
/// 1131 with flag 4: a service with addresses stays on its node (1136 unreadable, 27).
std::int16_t check_no_move(const Validation& v);
/// The zone of the service's node becomes its own, and the full name is rebuilt.
std::int16_t copy_zone_from_node(vxstore_handle store, Id object);
/// 1131 as the pattern has it: 400, then the zone from the node; after a change the service's
/// node replaces the top of the node stack.
std::int16_t check_service_node(const Validation& v);
/// 1136: the service's addresses, each valid and in a community of its own.
std::int16_t check_addresses(const Validation& v, Message no_address, Message bad_address);
/// 1139: 403 when the number must be unique and is not.
std::int16_t check_unique_number(const Validation& v);
/// After a check of 1131 with flag 4: the service's node replaces the top of the node stack.
void replace_current_node(vxstore_handle store, Id object);

/// The defaults that every service takes the same way: 1033, 1036, 1139.
std::int16_t derive_owner(const Derivation& d);
std::int16_t derive_zone_from_node(const Derivation& d);
std::int16_t derive_unique_number(const Derivation& d);
/// 1138 off, with the answer 0 all the same.
std::int16_t derive_not_unique(const Derivation& d);
/// 1131 from a related node; whether there was one.
bool take_related_node(const Derivation& d);
/// 1131 from the current or only node, dropped when its zone is excluded; answers 0.
std::int16_t derive_current_node(const Derivation& d);

/// The nodes that a service may run on: those in a zone that is not excluded.
[[nodiscard]] bool node_in_local_zone(vxstore_handle store, Id object, Id node);
/// Whether a listener is not yet among those that serve an object (1181); none is when that list
/// cannot be read.
[[nodiscard]] bool not_yet_a_listener(vxstore_handle store, Id object, Id listener);
/// Services of a class on a node, the object itself left out.
[[nodiscard]] std::size_t others_on_node(vxstore_handle store, Id node, Class class_id, Id object);

/// Slot f of the pattern: the first node or community entry decides. `own_communities` matches
/// a community entry against the object's own 1061 instead of its node's.
std::int16_t service_filter(vxstore_handle store, Id object, const vxobj_filter_set* filter,
                            bool own_communities = false);
/// Slot s of the pattern: the object's class, and the node stack beside it.
void service_current(vxstore_handle store, Class class_id, Id object, std::int16_t operation,
                     bool pop_own = false);

/// The reaction to the deletion of one of the service's addresses: `last` when the list held
/// `held` addresses (so that the deletion leaves it short), else an update; 1136 when it cannot
/// be read.
std::int16_t after_address_deleted(vxstore_handle store, Id service, std::size_t held,
                                   Message last);
/// The reaction to a change of the zone: reported as an update, or the rename carried out.
std::int16_t after_zone_change(const Reaction& r);

/// The transformed form of a password for `target`; 0 or the transform's error.
std::int16_t store_transformed(vxstore_handle store, Id object, Attribute clear, Attribute target);

}  // namespace vxobj
