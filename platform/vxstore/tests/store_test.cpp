#include "platform/vxstore/tests/store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/home.h"

namespace {

using test::Store;

constexpr int16_t zone_class = 13, node_class = 6, listener_class = 22, database_class = 17;
constexpr int16_t gateway_class = 55;
constexpr int16_t full_name = 1003, zone = 1036, node = 1131, zone_objects = 1112;
constexpr int16_t node_services = 1065, served = 1312, listeners = 1181, gateway_listener = 2360;
constexpr int16_t listener_gateways = 1314, port = 1101;
constexpr int32_t root_zone = 6, default_zone = 7;

using Ids = std::vector<int32_t>;

TEST(Store, StartsWithThePredefinedObjects) {
  const test::Home home;
  const Store store(home.path("model.db"));

  EXPECT_EQ(_NMOGIC(store.handle, root_zone), zone_class);
  EXPECT_EQ(store.id(default_zone, zone), root_zone);
  EXPECT_EQ(store.id(root_zone, zone), vxstore_none_id) << "the root zone has no parent";
  EXPECT_EQ(_NMOFDN(store.handle, 32, "off"), 40) << "full names are found without case";
  EXPECT_EQ(_NMOFDN(store.handle, 33, "OFF"), 45) << "and in the class asked for";
  EXPECT_EQ(_NMORIN(store.handle, default_zone), VXSTORE_NO_OBJECT) << "they cannot be removed";
}

TEST(Store, ReadsUnsetAttributesByTheirType) {
  const test::Home home;
  const Store store(home.path("model.db"));
  const int32_t listener = store.make(listener_class);

  EXPECT_EQ(store.id(listener, node), vxstore_none_id);
  EXPECT_EQ(store.list(listener, served), Ids{});
  vxstore_value value{};
  EXPECT_EQ(_NMOGIVN(store.handle, 0, 1303, listener, &value), VXSTORE_NOT_SET);
  EXPECT_EQ(value.type, 0) << "a failed read leaves the record zero";
  EXPECT_EQ(_NMOGIVN(store.handle, 0, 1303, 999999, &value), VXSTORE_NO_OBJECT);
}

TEST(Store, RefusesWhatDoesNotFit) {
  const test::Home home;
  const Store store(home.path("model.db"));
  const int32_t listener = store.make(listener_class);

  EXPECT_EQ(store.set_id(listener, node, 123456), VXSTORE_BAD_REFERENCE);
  EXPECT_EQ(store.set_text(listener, node, "alpha"), VXSTORE_WRONG_TYPE);
  EXPECT_EQ(store.set_list(default_zone, zone_objects, {listener}), VXSTORE_READ_ONLY);
  ASSERT_EQ(store.set_list(listener, 2042, std::vector<int32_t>(16383, root_zone)), 0);
  EXPECT_EQ(store.list(listener, 2042).size(), 16383u) << "the longest list that a length holds";
}

TEST(Store, KeepsBothEndsOfARelationInStep) {
  const test::Home home;
  const Store store(home.path("model.db"));
  const int32_t alpha = store.make(node_class), beta = store.make(node_class);
  const int32_t first = store.make(listener_class), second = store.make(listener_class);
  const int32_t database = store.make(database_class), gateway = store.make(gateway_class);

  ASSERT_EQ(store.set_id(first, node, alpha), 0);
  ASSERT_EQ(store.set_id(second, node, alpha), 0);
  ASSERT_EQ(store.set_id(first, node, beta), 0);
  EXPECT_EQ(store.list(alpha, node_services), Ids{second});
  EXPECT_EQ(store.list(beta, node_services), Ids{first});

  ASSERT_EQ(store.set_list(database, listeners, {first, second, first}), 0);
  EXPECT_EQ(store.list(first, served), Ids{database}) << "once, though named twice";
  ASSERT_EQ(store.set_list(second, served, {}), 0);
  EXPECT_EQ(store.list(database, listeners), (Ids{first, first}));

  ASSERT_EQ(store.set_id(gateway, gateway_listener, first), 0);
  ASSERT_EQ(store.set_list(second, listener_gateways, {gateway}), 0);
  EXPECT_EQ(store.id(gateway, gateway_listener), second) << "a gateway has one listener";
  EXPECT_EQ(store.list(first, listener_gateways), Ids{});
}

TEST(Store, RemovingAnObjectClearsEveryReferenceToIt) {
  const test::Home home;
  const Store store(home.path("model.db"));
  const int32_t alpha = store.make(node_class);
  const int32_t listener = store.make(listener_class), database = store.make(database_class);
  ASSERT_EQ(store.set_id(listener, node, alpha), 0);
  ASSERT_EQ(store.set_id(alpha, zone, default_zone), 0);
  ASSERT_EQ(store.set_list(database, listeners, {listener}), 0);

  vxstore_backlinks* links = _NMOGBL_GETBACKLINKS(store.handle, alpha, node_class);
  ASSERT_EQ(links->count, 1);
  EXPECT_EQ(Ids(links->groups[0].ids, links->groups[0].ids + links->groups[0].count),
            Ids{listener});
  _NMOFBL_FREEBACKLINKS(store.handle, links);

  ASSERT_EQ(_NMORIN(store.handle, alpha), 0);
  EXPECT_EQ(store.id(listener, node), vxstore_none_id);
  EXPECT_EQ(store.list(default_zone, zone_objects), Ids{});
  ASSERT_EQ(_NMORIN(store.handle, listener), 0);
  EXPECT_EQ(store.list(database, listeners), Ids{});
  EXPECT_EQ(_NMOGIC(store.handle, listener), -1);
}

TEST(Store, ListsInstancesOfAClassAndItsSubclasses) {
  const test::Home home;
  const Store store(home.path("model.db"));
  const int32_t a = store.make(10), b = store.make(8), c = store.make(10);
  ASSERT_EQ(store.set_text(a, full_name, "TCP:b"), 0);
  ASSERT_EQ(store.set_text(b, full_name, "DNA:a"), 0);
  ASSERT_EQ(store.set_text(c, full_name, "TCP:A"), 0);

  char** names = nullptr;
  int32_t* ids = nullptr;
  const uint16_t count = _NMOLDN(store.handle, 7, nullptr, nullptr, 1, &names, &ids);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(Ids(ids, ids + 3), (Ids{b, c, a})) << "sorted by full name without case";
  EXPECT_STREQ(names[0], "DNA:a");
  _NMOFRDN(store.handle, names, ids, count);
  EXPECT_EQ(_NMOCTI(store.handle, 10), 2);

  int16_t supers[9];
  ASSERT_EQ(_NMOCSPR_GETSUPERS(store.handle, 18, supers), 0);
  EXPECT_EQ(std::vector<int16_t>(supers, supers + 4), (std::vector<int16_t>{15, 73, 17, -1}));
}

TEST(Store, ASavedModelReadsBackEqual) {
  const test::Home home;
  const auto path = home.path("model.db");
  int32_t alpha = 0, listener = 0;
  {
    const Store store(path);
    alpha = store.make(node_class);
    listener = store.make(listener_class);
    ASSERT_EQ(store.set_text(alpha, full_name, "alpha"), 0);
    ASSERT_EQ(store.set_id(listener, node, alpha), 0);
    vxstore_value number{};
    number.type = VXSTORE_INTEGER;
    number.value.number = -5;
    ASSERT_EQ(_NMOSIVN(store.handle, 0, port, listener, &number), 0);
    vxstore_set_version(store.handle, 0x02101000);
    ASSERT_EQ(vxstore_save(store.handle, nullptr, 0), 0);
  }
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  const Store store(path);
  ASSERT_EQ(store.status, 0) << store.reason;
  EXPECT_EQ(_NMOGVN_GET_VERS_NUM(store.handle), 0x02101000u);
  EXPECT_EQ(store.text(alpha, full_name), "alpha");
  EXPECT_EQ(_NMOFDN(store.handle, node_class, "ALPHA"), alpha);
  EXPECT_EQ(store.list(alpha, node_services), Ids{listener});
  EXPECT_EQ(store.id(listener, port), -5);
  EXPECT_GT(store.make(node_class), listener) << "new ids follow the saved ones";
}

TEST(Store, OpensAModelThatItsOwnerProtectedFromWriting) {
  const test::Home home;
  const auto path = home.path("model.db");
  int32_t alpha = 0;
  {
    const Store store(path);
    alpha = store.make(node_class);
    ASSERT_EQ(store.set_text(alpha, full_name, "alpha"), 0);
    ASSERT_EQ(vxstore_save(store.handle, nullptr, 0), 0);
  }
  ASSERT_EQ(chmod(path.c_str(), 0400), 0);

  const Store store(path);

  ASSERT_EQ(store.status, 0) << store.reason;
  EXPECT_EQ(store.text(alpha, full_name), "alpha");
}

TEST(Store, LeavesAFileThatIsNoModelAlone) {
  const test::Home home;
  const auto path = home.path("notes.txt");
  home.write("notes.txt", "these are notes\n");

  const Store store(path);

  EXPECT_EQ(store.status, VXSTORE_NOT_A_STORE);
  EXPECT_NE(store.reason.find("notes.txt"), std::string::npos) << store.reason;
  EXPECT_EQ(home.read("notes.txt"), "these are notes\n");
}

}  // namespace
