// model_builder FILE: a short network-management host.
//
// When FILE does not exist yet, it builds a small network through the classes' defaults and
// validation, renames a zone, deletes a node, prints what followed from each, and saves the model
// to FILE. With an existing FILE it lists the model in it; a FILE that holds no model is left
// alone, and the program exits with 1.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "vxobj/vxobj.h"

namespace {

using Id = int32_t;

// Classes and attributes of the network model that this host names.
constexpr int16_t zone_class = 13, community_class = 4, node_class = 6, listener_class = 22;
constexpr int16_t server_class = 23, interchange_class = 16, database_class = 17;
constexpr int16_t tcp_class = 10, spx_class = 9, profile_class = 24;
constexpr int16_t full_name = 1003, simple_name = 1035, zone = 1036, protocol = 1040;
constexpr int16_t node = 1131, addresses = 1136, platform = 1062, listeners = 1181;
constexpr int16_t system_id = 1182, clear_password = 1303, address_community = 1075;
constexpr Id root_zone = 6, tcp = 8, spx = 9, unix_platform = 21;

class Host {
 public:
  vxutil_global_context* context = nullptr;
  vxstore_handle store = nullptr;

  std::string text(Id object, int16_t attribute) const {
    vxstore_value value{};
    if (_NMOGIVN(store, 0, attribute, object, &value) != 0 || value.value.pointer == nullptr)
      return "";
    std::string copy(static_cast<const char*>(value.value.pointer));
    _NMOFIVN(store, &value);
    return copy;
  }

  std::string class_name(Id object) const {
    char* display = _NMOCDNI(store, _NMOGIC(store, object));
    std::string name = display == nullptr ? "?" : display;
    vxutil_free(display);
    return name;
  }

  std::string message(int16_t number) const {
    char text[256];
    _VXOBJCETER(context, number, text, sizeof text, nullptr, 0);
    return text;
  }

  void set(Id object, int16_t attribute, const vxstore_value& value) const {
    if (_NMOSIVN(store, 0, attribute, object, &value) != 0) {
      std::fprintf(stderr, "cannot set attribute %d of object %d\n", attribute, object);
    }
  }
  void set_text(Id object, int16_t attribute, const char* text) const {
    vxstore_value value{};
    value.type = VXSTORE_TEXT;
    value.value.pointer = const_cast<char*>(text);
    value.length = static_cast<uint16_t>(std::strlen(text));
    set(object, attribute, value);
  }
  void set_id(Id object, int16_t attribute, Id id) const {
    vxstore_value value{};
    value.type = VXSTORE_OBJECT;
    value.value.number = id;
    set(object, attribute, value);
  }
  void set_ids(Id object, int16_t attribute, std::vector<Id> ids) const {
    vxstore_value value{};
    value.type = VXSTORE_LIST;
    value.value.pointer = ids.data();
    value.length = static_cast<uint16_t>(ids.size() * sizeof(Id));
    set(object, attribute, value);
  }

  // A new object made in the context of `related`, with the defaults that its class derives.
  Id make(int16_t class_id, Id related, std::initializer_list<int16_t> defaults) const {
    const Id object = _NMONIN(store, class_id);
    for (auto attribute : defaults) {
      (void)_VXOBJCGMI(nullptr, class_id)->d(nullptr, store, object, related, attribute, 0);
    }
    return object;
  }

  // Validates the whole object and tells the classes that it exists.
  bool finish(Id object) const {
    int16_t at_fault = -1;
    const int16_t answer =
        _VXOBJCGMI(nullptr, _NMOGIC(store, object))
            ->v(nullptr, store, object, vxstore_none_id, -1, &at_fault, VXOBJ_STRICT);
    if (answer != 0) {
      std::printf("  %s %s: attribute %d: %s\n", class_name(object).c_str(),
                  text(object, full_name).c_str(), at_fault, message(answer).c_str());
      return false;
    }
    _NMUVNTCR_NOTIFYCREATE(nullptr, store, object, _NMOGIC(store, object));
    std::printf("  %-24s %s\n", class_name(object).c_str(), text(object, full_name).c_str());
    return true;
  }

  Id address(int16_t class_id, Id service, Id community) const {
    const Id made = make(class_id, service, {1076});
    set_id(made, address_community, community);
    for (int16_t attribute : {int16_t{1077}, int16_t{1100}, int16_t{1101}, int16_t{1090}}) {
      (void)_VXOBJCGMI(nullptr, class_id)->d(nullptr, store, made, service, attribute, 0);
    }
    return made;
  }

  // What follows from a change of an object, carried out; printed before the host's own step.
  bool follow(Id object, uint16_t change) const;
};

void print_list(const Host& host, const char* what, const nmuv_invlist& list) {
  for (uint16_t s = 0; s < list.class_count; ++s) {
    for (uint16_t i = 0; i < list.classes[s].count; ++i) {
      const Id id = list.classes[s].items[i].dependent;
      std::printf("  %-8s %-24s %s\n", what, host.class_name(id).c_str(),
                  host.text(id, full_name).c_str());
    }
  }
}

struct Follow {
  const Host* host;
  Id object;
  uint16_t change;
};

// What a change needs while it is followed; freed also when the lists raise an error.
struct ChangeLists {
  vxstore_handle store;
  vxstore_backlinks* links;
  nmuv_invlist deleted{}, invalid{}, updated{};

  ChangeLists(vxstore_handle store_handle, vxstore_backlinks* backlinks)
      : store(store_handle), links(backlinks) {}
  ChangeLists(const ChangeLists&) = delete;
  ChangeLists& operator=(const ChangeLists&) = delete;
  ~ChangeLists() {
    _NMOFBL_FREEBACKLINKS(store, links);
    for (auto* list : {&deleted, &invalid, &updated}) _NMUVF_FREEINVLIST(list);
  }
};

int follow_in_region(void* argument) {
  const auto& call = *static_cast<Follow*>(argument);
  const Host& host = *call.host;
  const int16_t class_id = _NMOGIC(host.store, call.object);
  ChangeLists lists{host.store, _NMOGBL_GETBACKLINKS(host.store, call.object, class_id)};
  (void)_NMUVINT_INVLISTINIT(nullptr, host.context, host.store, call.object, class_id, call.change,
                             &lists.deleted, &lists.invalid, &lists.updated, lists.links);
  (void)_NMUVFA_INVLISTFINDALL(host.context, nullptr, host.store, &lists.deleted, &lists.invalid,
                               &lists.updated);
  print_list(host, "deleted", lists.deleted);
  print_list(host, "invalid", lists.invalid);
  _NMUVCARRY_CARRYOUT(nullptr, host.store, 0, 0, 0, 0, &lists.deleted, &lists.invalid,
                      &lists.updated);
  print_list(host, "updated", lists.updated);  // after carrying out, to show the new names
  return 0;
}

bool Host::follow(Id object, uint16_t change) const {
  Follow call{this, object, change};
  if (vxutil_err_protect(context, follow_in_region, &call) == 0) return true;
  char errors[512];
  vxutil_err_format(context, errors, sizeof errors);
  std::fprintf(stderr, "%s", errors);
  return false;
}

bool build(const Host& host) {
  std::printf("Building a network:\n");
  const Id east = host.make(zone_class, root_zone, {zone, 1110});
  host.set_text(east, simple_name, "east");
  const Id sales = host.make(zone_class, east, {zone, 1110});
  host.set_text(sales, simple_name, "sales");
  bool fine = host.finish(east) && host.finish(sales);

  const auto community = [&](const char* name, Id protocol_object) {
    const Id made = host.make(community_class, sales, {zone, 1041});
    host.set_text(made, simple_name, name);
    host.set_id(made, protocol, protocol_object);
    fine = host.finish(made) && fine;
    return made;
  };
  const Id tcpnet = community("tcpnet", tcp), spxnet = community("spxnet", spx);

  const auto make_node = [&](const char* name, std::vector<Id> communities) {
    const Id made = host.make(node_class, communities.front(), {zone, 1061});
    host.set_text(made, simple_name, name);
    host.set_ids(made, 1061, communities);
    host.set_id(made, platform, unix_platform);
    (void)_VXOBJCGMI(nullptr, node_class)->d(nullptr, host.store, made, vxstore_none_id, 1063, 0);
    fine = host.finish(made) && fine;
    return made;
  };
  const Id alpha = make_node("alpha", {tcpnet}), beta = make_node("beta", {tcpnet});
  const Id gate = make_node("gate", {tcpnet, spxnet});

  const Id listener = host.make(listener_class, alpha,
                                {node, simple_name, 1302, 1304, 1305, 1137, 1308, 1138, 1139});
  host.set_ids(listener, addresses, {host.address(tcp_class, listener, tcpnet)});
  host.set_text(listener, clear_password, "change-me");  // never printed; 1301 is derived from it
  fine = host.finish(listener) && fine;

  const Id database = host.make(database_class, alpha, {node, 1138, 1139, 1183, 1192});
  host.set_text(database, simple_name, "orders");
  host.set_text(database, system_id, "ORD");
  host.set_ids(database, listeners, {listener});
  fine = host.finish(database) && fine;

  const Id interchange = host.make(interchange_class, gate,
                                   {node, simple_name, zone, 1144, 1145, 1146, 1147, 1148, 1149,
                                    1150, 1151, 1155, 1156, 1164, 1165, 1166, 1168, 1138, 1139});
  host.set_ids(
      interchange, addresses,
      {host.address(tcp_class, interchange, tcpnet), host.address(spx_class, interchange, spxnet)});
  fine = host.finish(interchange) && fine;

  const Id server = host.make(
      server_class, beta, {node, simple_name, zone, 1402, 1405, 1137, 1138, 1432, 1410, 1412, 1413,
                           1423, 1424,        1425, 1426, 1427, 1428, 1429, 1430, 1431, 1139});
  host.set_ids(server, addresses, {host.address(tcp_class, server, tcpnet)});
  fine = host.finish(server) && fine;

  std::printf("Renaming the zone east to west:\n");
  host.set_text(east, simple_name, "west");
  int16_t at_fault = -1;
  fine = _VXOBJCGMI(nullptr, zone_class)
                 ->v(nullptr, host.store, east, vxstore_none_id, simple_name, &at_fault,
                     VXOBJ_CHANGED) == 0 &&
         fine;
  fine = host.follow(east, VXOBJ_MODIFIED) && fine;

  std::printf("Deleting the node beta:\n");
  fine = host.follow(beta, VXOBJ_DELETED) && fine;
  fine = _VXOBJCGMI(nullptr, node_class)->k(nullptr, host.store, beta) == 0 && fine;
  return fine;
}

void list(const Host& host) {
  for (int16_t class_id : {zone_class, community_class, node_class, profile_class, listener_class,
                           server_class, interchange_class, database_class, int16_t{7}}) {
    int32_t* ids = nullptr;
    uint16_t count = 0;
    if (_NMOSIN(host.store, class_id, nullptr, &ids, &count) != 0) continue;
    for (uint16_t i = 0; i < count; ++i) {
      if (ids[i] < vxstore_first_user_id) continue;
      std::printf("  %-24s %s\n", host.class_name(ids[i]).c_str(),
                  host.text(ids[i], full_name).c_str());
    }
    vxutil_free(ids);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: model_builder FILE\n");
    return 2;
  }
  const char* path = argv[1];
  Host host;
  char reason[512] = "";
  if (vxutil_init(&host.context, nullptr, reason, sizeof reason) != 0) {
    std::fprintf(stderr, "model_builder: %s\n", reason);
    return 1;
  }
  (void)vxutil_msg_register(host.context, 21, "network", "vxobj");
  struct stat status {};
  const bool existing = ::stat(path, &status) == 0;
  if (vxstore_open(host.context, path, &host.store, reason, sizeof reason) != 0) {
    std::fprintf(stderr, "model_builder: %s\n", reason);
    vxutil_term(host.context);
    return 1;
  }
  int result = 0;
  if (existing) {
    std::printf("The model in %s:\n", path);
    list(host);
  } else if (!build(host)) {
    result = 1;
  } else if (vxstore_save(host.store, reason, sizeof reason) != 0) {
    std::fprintf(stderr, "model_builder: %s\n", reason);
    result = 1;
  } else {
    std::printf("Saved to %s.\n", path);
  }
  vxstore_close(host.store);
  vxutil_term(host.context);
  return result;
}
