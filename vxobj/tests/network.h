#pragma once

#include <string>
#include <vector>

#include "vxobj/tests/host.h"

namespace test {

// Attributes and classes that the tests name.
inline constexpr int16_t full_name = 1003, simple_name = 1035, zone = 1036, protocol = 1040;
inline constexpr int16_t communities = 1061, profile = 1063, node = 1131, addresses = 1136;
inline constexpr int16_t excluded = 1110, address_community = 1075, address_node = 1076;
inline constexpr int16_t port = 1101, host_name = 1100;
inline constexpr int16_t zone_class = 13, community_class = 4, node_class = 6, listener_class = 22;
inline constexpr int16_t tcp_class = 10, profile_class = 24, server_class = 23;
inline constexpr int16_t interchange_class = 16;
inline constexpr Id root_zone = 6, default_zone = 7, tcp = 8;

/// Slot d of the object's class; 1 when it stored a default.
inline int16_t derive(Host& host, Id object, int16_t attribute, Id related = vxstore_none_id) {
  return _VXOBJCGMI(nullptr, _NMOGIC(host.store(), object))
      ->d(nullptr, host.store(), object, related, attribute, 0);
}

/// The legal values that slot l of the object's class lists for an attribute.
inline std::vector<Id> legal(Host& host, Id object, int16_t attribute, uint16_t flags = 0) {
  char** names = nullptr;
  int32_t* ids = nullptr;
  uint16_t count = 0;
  (void)_VXOBJCGMI(nullptr, _NMOGIC(host.store(), object))
      ->l(nullptr, host.store(), object, attribute, &names, &ids, &count, flags);
  std::vector<Id> listed(ids, ids + count);
  _NMOFRDN(host.store(), names, ids, count);
  return listed;
}

/// Builds the objects of a network as a host does: made from their context, defaulted, named,
/// validated.
class Network : public Host {
 public:
  static std::vector<int> service_defaults(int16_t class_id) {
    switch (class_id) {
      case listener_class: return {node, simple_name, 1302, 1304, 1305, 1137, 1308, 1138, 1139};
      case server_class:
        return {node, simple_name, zone, 1402, 1405, 1137, 1138, 1432, 1410, 1412, 1413,
                1423, 1424,        1425, 1426, 1427, 1428, 1429, 1430, 1431, 1139};
      default:  // an interchange
        return {node, simple_name, zone, 1144, 1145, 1146, 1147, 1148, 1149, 1150,
                1151, 1155,        1156, 1164, 1165, 1166, 1168, 1138, 1139};
    }
  }

  Id make_zone(const std::string& name, Id parent) {
    const Id made = create(zone_class, parent, {zone, excluded});
    set_text(made, simple_name, name);
    EXPECT_EQ(validate(made, -1), 0) << name;
    created(made);
    return made;
  }

  Id make_community(const std::string& name, Id in_zone) {
    const Id made = create(community_class, in_zone, {zone, 1041});
    set_text(made, simple_name, name);
    set_id(made, protocol, tcp);
    EXPECT_EQ(validate(made, -1, VXOBJ_STRICT), 0) << name;
    created(made);
    return made;
  }

  Id make_node(const std::string& name, Id in_community) {
    const Id made = _NMONIN(store(), node_class);
    const auto* methods = _VXOBJCGMI(nullptr, node_class);
    for (int16_t attribute : {zone, communities}) {
      (void)methods->d(nullptr, store(), made, in_community, attribute, 0);
    }
    set_text(made, simple_name, name);
    EXPECT_EQ(validate(made, -1), 0) << name;
    created(made);
    return made;
  }

  /// A service with one TCP/IP address in the node's community, with the defaults that a host
  /// derives for its class.
  Id make_service(int16_t class_id, Id on_node, int16_t expected = 0) {
    const Id made = _NMONIN(store(), class_id);
    const auto* methods = _VXOBJCGMI(nullptr, class_id);
    for (int attribute : service_defaults(class_id)) {
      (void)methods->d(nullptr, store(), made, on_node, static_cast<int16_t>(attribute), 0);
    }
    const Id address =
        create(tcp_class, made, {address_node, address_community, 1077, host_name, port});
    set_ids(made, addresses, {address});
    EXPECT_EQ(validate(made, -1, VXOBJ_STRICT), expected) << text(made, simple_name);
    created(address);
    created(made);
    return made;
  }
};

}  // namespace test
