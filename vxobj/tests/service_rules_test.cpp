// The rules of the service classes, the profile and the protocol addresses that they own.
#include <gtest/gtest.h>

#include "vxobj/tests/network.h"

namespace test {
namespace {

// Checks the answers of class methods against a small network of zone, community, node and
// services. Every test builds its own Network, directly or through Joined, so no objects pass from
// one test to the next, while the cases of one loop share theirs. A test sets attributes on the
// objects, calls a method through validate, derive, legal or react, and compares the number that
// comes back, where 0 from validate means a passed check. Validation can also write to the object,
// so several tests read attributes back afterwards, and the order of setting, checking and reading
// matters.
constexpr int16_t interchange_class = 16;

// Slot g of the dependent's class, asked about a change of `changed` (of class `changed_class`).
int16_t react(Host& host, Id dependent, Id changed, int16_t changed_class, uint16_t change,
              uint16_t options = 0) {
  // The dependent's class picks the row, while the class of the changed object is whatever the
  // caller states. The address test relies on this: it passes 7 for objects that it made with
  // class 10.
  return _VXOBJCGMI(nullptr, _NMOGIC(host.store(), dependent))
      ->g(nullptr, host.store(), dependent, changed, changed_class, change, options);
}

// The deleted address is still in the service's list when slot g is asked, so the count includes
// it. A listener with one address would be left with none and answers 650, with two it keeps one
// and asks for an update. An interchange reaches its limit earlier: two held addresses give 600,
// three give the update.
TEST(ServiceClasses, TellWhenADeletedAddressWasOneTooMany) {
  struct Case {
    int16_t class_id;
    std::size_t addresses;
    int16_t answer;
  } cases[] = {
      {listener_class, 1, 650},    {listener_class, 2, VXOBJ_UPDATE_DEPENDENT},
      {server_class, 1, 1},        {server_class, 2, VXOBJ_UPDATE_DEPENDENT},
      {interchange_class, 2, 600}, {interchange_class, 3, VXOBJ_UPDATE_DEPENDENT},
  };
  Network net;
  const Id alpha = net.make_node("alpha", net.make_community("sales", default_zone));
  for (const auto& c : cases) {
    const Id service = _NMONIN(net.store(), c.class_id);
    std::vector<Id> held;
    for (std::size_t i = 0; i < c.addresses; ++i) held.push_back(_NMONIN(net.store(), tcp_class));
    net.set_ids(service, addresses, held);
    net.set_id(service, node, alpha);
    EXPECT_EQ(react(net, service, held.front(), 7, VXOBJ_DELETED), c.answer)
        << c.class_id << " with " << c.addresses;
  }
}

// An interchange on a node of two communities, reached in each through its own protocol.
struct Joined {
  Network net;
  Id alpha, interchange;

  // The steps depend on their order. The interchange is made while alpha is in sales alone, and
  // the strict check inside make_service is expected to answer 603 there. Only then does alpha
  // join the second community and the interchange get one address for each.
  Joined() {
    const Id sales = net.make_community("sales", default_zone);
    const Id other = net.make_community("other", default_zone);
    // make_community has stored tcp and validated the community with it, so the other protocol is
    // put in afterwards.
    net.set_id(other, protocol, tcp + 1);
    alpha = net.make_node("alpha", sales);
    interchange = net.make_service(interchange_class, alpha, 603);
    net.set_ids(alpha, communities, {sales, other});
    std::vector<Id> held;
    // The first element spells out std::pair because a nested brace list gives no type to deduce
    // from; the second is converted to the type found from the first.
    for (const auto& [community, by] : {std::pair{sales, tcp}, {other, tcp + 1}}) {
      const Id address = _NMONIN(net.store(), 12);
      net.set_id(address, address_node, alpha);
      net.set_id(address, address_community, community);
      net.set_id(address, 1077, by);
      held.push_back(address);
    }
    // Replaces the single TCP/IP address that make_service had stored.
    net.set_ids(interchange, addresses, held);
  }
};

// A check of the whole object (-1) passes over 1164: the 0 is accepted and stays stored. Naming
// the attribute gives 417 and also changes the object, putting 5 in place of the 0, so the value
// must be read before that call to see that the whole check left it alone.
TEST(InterchangeClass, ChecksSomeSettingsOnlyWhenTheyAreNamed) {
  Joined j;
  EXPECT_EQ(j.net.validate(j.interchange, -1), 0) << "two protocols in two communities";
  j.net.set_number(j.interchange, 1164, 0);
  EXPECT_EQ(j.net.validate(j.interchange, -1), 0) << "not part of the whole check";
  EXPECT_EQ(j.net.number(j.interchange, 1164), 0);
  EXPECT_EQ(j.net.validate(j.interchange, 1164), 417);
  EXPECT_EQ(j.net.number(j.interchange, 1164), 5) << "reset to its default";

  // This interchange has nothing but a node, no name and no addresses, so an answer of 0 shows
  // that naming the zone does not bring in the checks of other attributes.
  const Id unnamed = _NMONIN(j.net.store(), interchange_class);
  j.net.set_id(unnamed, node, j.alpha);
  EXPECT_EQ(j.net.validate(unnamed, zone), 0) << "the zone has no rule of its own";
}

// The top of a class's current-object stack, or the none id.
Id current(Host& host, int16_t class_id) {
  // The store keeps one record for each class in a linked list. With a depth of 2 the top is
  // objects[1]; a depth of 0 has no top, and reading depth - 1 there would fall outside the array.
  for (const auto* r = _NMOGCD(host.store(), nullptr); r != nullptr; r = r->next) {
    if (r->class_id == class_id) return r->depth == 0 ? vxstore_none_id : r->objects[r->depth - 1];
  }
  return vxstore_none_id;
}

TEST(ServiceClasses, PutTheirNodeOnTopOfTheNodeStackWhenTheHostMovesThem) {
  struct Case {
    int16_t class_id;
    bool moves_stack;
  } cases[] = {
      {listener_class, true},
      {server_class, true},
      {interchange_class, true},
      {55, true},
      {17, true},
      {74, false},
      {75, false},
      {77, false},
  };
  Network net;
  const Id sales = net.make_community("sales", default_zone);
  const Id alpha = net.make_node("alpha", sales), beta = net.make_node("beta", sales);
  const Id listener = net.make_service(listener_class, alpha);
  for (const auto& c : cases) {
    const Id service = _NMONIN(net.store(), c.class_id);
    net.set_text(service, simple_name, "s" + std::to_string(c.class_id));
    net.set_id(service, node, alpha);
    net.set_ids(service, 1181, {listener});
    // Beta is made current again in every round, since a class that moves the stack leaves alpha
    // on top and the next round could then not tell its own effect from the last one's.
    _VXOBJCCS(nullptr, net.store(), node_class, beta);
    EXPECT_EQ(net.validate(service, node, VXOBJ_CHANGED), 0) << c.class_id;
    EXPECT_EQ(current(net, node_class), c.moves_stack ? alpha : beta) << c.class_id;
  }
}

// A level of OFF passes with both companions unset. With USER the answer stays 423 until both hold
// text, and a single blank counts as no text. The steps fill one companion at a time, so that a
// check looking at just one of them would be noticed.
TEST(InterchangeClass, AsksALevelOtherThanOffForItsCompanions) {
  Joined j;
  const Id off = _NMOFDN(j.net.store(), 32, "OFF"), on = _NMOFDN(j.net.store(), 32, "USER");
  struct Case {
    int16_t level, first, second;
  } cases[] = {{1156, 1157, 1158}, {1166, 1167, 1162}};
  for (const auto& c : cases) {
    j.net.set_id(j.interchange, c.level, off);
    EXPECT_EQ(j.net.validate(j.interchange, c.level), 0) << c.level;
    j.net.set_id(j.interchange, c.level, on);
    EXPECT_EQ(j.net.validate(j.interchange, c.level), 423) << "left unset";
    j.net.set_text(j.interchange, c.first, " ");
    EXPECT_EQ(j.net.validate(j.interchange, c.level), 423) << "read but empty";
    j.net.set_text(j.interchange, c.first, "file");
    EXPECT_EQ(j.net.validate(j.interchange, c.level), 423) << "the second left unset";
    j.net.set_text(j.interchange, c.second, "file");
    EXPECT_EQ(j.net.validate(j.interchange, c.level), 0);
  }
}

// The test sets 1165 and reads back 1151, 1144 and 1169, which it does not write itself. ON gives
// logging without the errors switch and leaves 1169 unset; ERRORS turns both on and puts its own
// name in 1169.
TEST(InterchangeClass, TurnsItsLogLevelIntoItsLoggingSwitches) {
  Joined j;
  j.net.set_text(j.interchange, 1133, "log");
  struct Case {
    const char* level;
    bool logging, errors;
    const char* name;
  } cases[] = {{"ON", true, false, "(unset)"}, {"ERRORS", true, true, "ERRORS"}};
  for (const auto& c : cases) {
    j.net.set_id(j.interchange, 1165, _NMOFDN(j.net.store(), 33, c.level));
    EXPECT_EQ(j.net.validate(j.interchange, 1165), 0) << c.level;
    EXPECT_EQ(j.net.number(j.interchange, 1151) != 0, c.logging) << c.level;
    EXPECT_EQ(j.net.number(j.interchange, 1144) != 0, c.errors) << c.level;
    EXPECT_EQ(j.net.text(j.interchange, 1169), c.name) << c.level;
  }
}

// The answer depends on what was deleted: the node takes the gateway with it, while the zone, the
// database and the listener give 1, 3569 and 3565. The test only asks and deletes nothing itself,
// so one gateway serves all the cases.
TEST(GatewayClass, BecomesInvalidWithoutItsPartnersAndGoesWithItsNode) {
  Network net;
  const Id alpha = net.make_node("alpha", net.make_community("sales", default_zone));
  const Id gateway = net.create(55, alpha, {node, zone});
  const Id listener = net.make_service(listener_class, alpha);
  const Id database = net.create(17, alpha, {node});
  struct Case {
    Id changed;
    int16_t class_id;
    uint16_t change;
    int16_t answer;
  } cases[] = {
      {alpha, node_class, VXOBJ_DELETED, VXOBJ_DELETE_DEPENDENT},
      {default_zone, zone_class, VXOBJ_DELETED, 1},
      {database, 17, VXOBJ_DELETED, 3569},
      {listener, listener_class, VXOBJ_DELETED, 3565},
      {alpha, node_class, VXOBJ_MODIFIED, 0},  // a node without a platform
  };
  for (const auto& c : cases) {
    EXPECT_EQ(react(net, gateway, c.changed, c.class_id, c.change), c.answer)
        << c.class_id << " " << c.change;
  }
}

// Only the whole check with VXOBJ_CHANGED composes the name, item1@group@org from the three parts.
// In the other cases it stays TCP(), which is refused with 906 just when 2400 is named and the
// check is strict.
TEST(VinesAddress, ChecksItsComposedNameOnlyOnceItIsComposed) {
  struct Case {
    int16_t attribute;
    uint16_t flags;
    int16_t answer;
    const char* name;
  } cases[] = {
      {-1, VXOBJ_STRICT | VXOBJ_CHANGED, 0, "item1@group@org"},
      {-1, VXOBJ_STRICT, 0, "TCP()"},
      {2400, VXOBJ_STRICT, 906, "TCP()"},
      {2400, 0, 0, "TCP()"},
  };
  Network net;
  const Id listener = net.make_service(
      listener_class, net.make_node("alpha", net.make_community("sales", default_zone)));
  int items = 0;
  for (const auto& c : cases) {
    const Id vines = net.create(58, listener, {address_node, address_community, 1077});
    net.set_text(vines, 2401, "item" + std::to_string(++items));  // each unique on the node
    net.set_text(vines, 2402, "group");
    net.set_text(vines, 2403, "org");
    EXPECT_EQ(net.validate(vines, c.attribute, c.flags, listener), c.answer)
        << c.attribute << " with flags " << c.flags;
    EXPECT_EQ(net.text(vines, full_name), c.name) << c.attribute << " with flags " << c.flags;
  }
}

TEST(ProfileClass, ForgetsLeftOutInterchangesOnceNoneIsACandidate) {
  Network net;
  const Id sales = net.make_community("sales", default_zone);
  const Id alpha = net.make_node("alpha", sales);
  const Id interchange = net.make_service(interchange_class, alpha, 603);
  const Id profile = _NMOFDN(net.store(), profile_class, "sales.local");
  net.set_ids(profile, 1511, {});
  net.set_ids(profile, 1520, {interchange});  // left out by the user
  EXPECT_EQ(legal(net, profile, 1511), std::vector<Id>{interchange});

  // Taking alpha out of its communities removes the interchange from the candidates. The check of
  // 1520 then drops it from the stored list and still answers 0, so the caller learns of the
  // removal by reading the list again.
  net.set_ids(alpha, communities, {});
  EXPECT_EQ(net.validate(profile, 1520, VXOBJ_CHANGED), 0);
  EXPECT_EQ(net.ids(profile, 1520), std::vector<Id>{}) << "no longer a candidate";
  EXPECT_EQ(legal(net, profile, 1511), std::vector<Id>{});
}

TEST(ProfileClass, TellsThatItStoredAReferenceToANamedObject) {
  Network net;
  net.make_community("sales", default_zone);
  const Id profile = _NMOFDN(net.store(), profile_class, "sales.local");
  for (const auto& [attribute, class_id, name] :
       {std::tuple{1514, 32, "OFF"}, {1550, 32, "OFF"}, {1549, 76, "106"}}) {
    // The reference is cleared first, so what is read back below was stored by slot d and not left
    // from the making of the profile. The casts are needed because the tuple's literals are
    // deduced as int.
    net.set_id(profile, static_cast<int16_t>(attribute), vxstore_none_id);
    EXPECT_EQ(derive(net, profile, static_cast<int16_t>(attribute)), 1) << attribute;
    EXPECT_EQ(net.id(profile, static_cast<int16_t>(attribute)),
              _NMOFDN(net.store(), static_cast<int16_t>(class_id), name))
        << attribute;
  }
}

TEST(ServedServices, OfferTheListenersThatDoNotServeThemYet) {
  Network net;
  const Id alpha = net.make_node("alpha", net.make_community("sales", default_zone));
  const Id first = net.make_service(listener_class, alpha);
  const Id second = net.make_service(listener_class, alpha);
  const Id missing = 1999999;  // no such object: its list cannot be read
  for (const int16_t class_id : {int16_t{17}, int16_t{74}, int16_t{77}}) {
    const Id served = _NMONIN(net.store(), class_id);
    net.set_ids(served, 1181, {first});
    EXPECT_EQ(legal(net, served, 1181), std::vector<Id>{second}) << class_id;
    char** names = nullptr;
    int32_t* ids = nullptr;
    // Starts at 9 so that the 0 expected below proves that the slot wrote the count even though
    // the object cannot be read. The row is looked up by class here, as a missing object has no
    // class to ask for.
    uint16_t count = 9;
    _VXOBJCGMI(nullptr, class_id)->l(nullptr, net.store(), missing, 1181, &names, &ids, &count, 0);
    EXPECT_EQ(count, 0) << class_id;
    _NMOFRDN(net.store(), names, ids, count);
  }
}

}  // namespace
}  // namespace test
