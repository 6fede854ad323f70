// The rules of the smaller classes and of the further protocol address classes.
#include <gtest/gtest.h>

#include "vxobj/tests/network.h"

namespace test {
namespace {

// An address of a class, on a node, made for `owner`.
Id address_on(Host& host, int16_t class_id, Id owner) {
  return host.create(class_id, owner, {address_node, address_community, 1077});
}

// The three classes react to different flags. An attribute of -1 checks the whole object, while a
// number checks that attribute alone.
TEST(FurtherAddresses, NameThemselvesWhenTheirTableSays) {
  Network net;
  const Id listener = net.make_service(
      listener_class, net.make_node("alpha", net.make_community("sales", default_zone)));
  const Id async = address_on(net, 41, listener);
  net.set_text(async, 2200, "COM1");
  EXPECT_EQ(net.validate(async, -1, 0, listener), 0);
  EXPECT_EQ(net.text(async, full_name), "TCP()") << "ASYNC names itself after a change only";
  EXPECT_EQ(net.validate(async, -1, VXOBJ_CHANGED, listener), 0);
  EXPECT_EQ(net.text(async, full_name), "ASYNC:COM1");

  const Id pipe = address_on(net, 43, listener);
  // Neither pipe attribute has been set. 2220 is missed even without flags, while 2221 is missed
  // only under VXOBJ_STRICT.
  EXPECT_EQ(net.validate(pipe, 2220, 0, listener), 3800) << "always required";
  EXPECT_EQ(net.validate(pipe, 2221, 0, listener), 0);
  EXPECT_EQ(net.validate(pipe, 2221, VXOBJ_STRICT, listener), 3802);

  const Id dce = address_on(net, 59, listener);
  net.set_text(dce, 2410, "cell");
  // For this class the name changes only when 2410 itself is checked under VXOBJ_STRICT. The same
  // check without the flag passes but leaves "TCP()", and the whole check reports 922 and leaves
  // it too.
  EXPECT_EQ(net.validate(dce, 2410, 0, listener), 0);
  EXPECT_EQ(net.text(dce, full_name), "TCP()");
  EXPECT_EQ(net.validate(dce, -1, VXOBJ_STRICT, listener), 922);
  EXPECT_EQ(net.text(dce, full_name), "TCP()") << "a whole check never names it";
  EXPECT_EQ(net.validate(dce, 2410, VXOBJ_STRICT, listener), 0);
  EXPECT_EQ(net.text(dce, full_name), "DCE:cell");
}

// The next number is one above the highest in use with the same spelling. LSNR-1 and LSNR-3 give
// LSNR-4: the gap at 2 is not filled, and 7 and 9 do not count because their case differs.
TEST(FurtherAddresses, NumberTheirDefaultNamesAfterThoseOfTheSameCase) {
  Network net;
  const Id listener = net.make_service(
      listener_class, net.make_node("alpha", net.make_community("sales", default_zone)));
  for (const char* used : {"LSNR-1", "LSNR-3", "lsnr-7", "Lsnr-9"}) {
    const Id address = net.create(8, listener, {});
    net.set_text(address, 1085, "ALPHA");
    net.set_text(address, 1086, used);
  }
  const Id address = net.create(8, listener, {});
  // Attribute 1085 has to match that of the four others, so that their names are the ones to
  // avoid.
  net.set_text(address, 1085, "ALPHA");

  // The 1 says that a value was derived; where nothing can be derived, the tests further down
  // expect 0.
  ASSERT_EQ(derive(net, address, 1086, listener), 1);

  EXPECT_EQ(net.text(address, 1086), "LSNR-4") << "lsnr-7 and Lsnr-9 are other names";
}

TEST(FurtherAddresses, ChecksAppleTalkAndVinesNames) {
  Network net;
  const Id sales = net.make_community("sales", default_zone);
  const Id first = net.make_service(listener_class, net.make_node("alpha", sales));
  const Id second = net.make_service(listener_class, net.make_node("beta", sales));
  const Id a = address_on(net, 57, first), b = address_on(net, 57, second);
  for (const Id address : {a, b}) {
    net.set_text(address, 2390, "printer");
    net.set_text(address, 2391, "floor1");
  }
  EXPECT_EQ(net.validate(a, 2390, 0, first), 876) << "the same name and zone on two nodes";
  // Changing the zone of the other address is enough to make this one valid, so the check looks at
  // name and zone together and reads other objects.
  net.set_text(b, 2391, "floor2");
  EXPECT_EQ(net.validate(a, 2390, 0, first), 0);

  const Id vines = address_on(net, 58, first);
  // 32 characters are refused as too long.
  net.set_text(vines, 2401, std::string(32, 'i'));
  EXPECT_EQ(net.validate(vines, 2401, 0, first), 901);
  net.set_text(vines, 2401, "item");
  net.set_text(vines, 2402, "group");
  net.set_text(vines, 2403, "org");
  // With VXOBJ_CHANGED the whole check joins the three parts with "@" and writes the result both
  // to the full name and to 2400.
  EXPECT_EQ(net.validate(vines, -1, VXOBJ_CHANGED, first), 0);
  EXPECT_EQ(net.text(vines, full_name), "item@group@org");
  EXPECT_EQ(net.text(vines, 2400), "item@group@org");
}

// The clash is reported from either side: first and second share alpha, so both fail, while the
// same name on beta passes.
TEST(GatewayClass, KeepsItsNameUniqueOnItsNode) {
  Network net;
  const Id sales = net.make_community("sales", default_zone);
  const Id alpha = net.make_node("alpha", sales), beta = net.make_node("beta", sales);
  const Id first = net.create(55, alpha, {node}), second = net.create(55, alpha, {node});
  const Id elsewhere = net.create(55, beta, {node});
  for (const Id gateway : {first, second, elsewhere}) net.set_text(gateway, 2361, "gw");
  EXPECT_EQ(net.validate(first, 2361), 3561);
  EXPECT_EQ(net.validate(second, 2361), 3561);
  EXPECT_EQ(net.validate(elsewhere, 2361), 0);

  const Id listener = net.make_service(listener_class, beta);
  // first is on alpha and the listener on beta, so the reference is refused.
  net.set_id(first, 2360, listener);
  EXPECT_EQ(net.validate(first, 2360), 3564) << "a listener on another node";
}

TEST(AgentClasses, HaveOneAgentToANodeAtTwoAddresses) {
  Network net;
  const Id alpha = net.make_node("alpha", net.make_community("sales", default_zone));
  const Id agent = net.create(75, alpha, {simple_name, node, 1138, 2704});
  EXPECT_EQ(net.text(agent, simple_name), "AGENT");
  EXPECT_EQ(net.validate(agent, node), 0);
  // One agent already sits on alpha, so the node is refused for a second one.
  const Id second = net.create(75, alpha, {simple_name, node});
  EXPECT_EQ(net.validate(second, node), 5251);

  const Id first_address =
      net.create(tcp_class, agent, {address_node, address_community, 1077, port});
  // The first address is linked to the agent before the second is made. Their default ports then
  // differ, 1748 for the first and 1754 for the second.
  net.set_ids(agent, addresses, {first_address});
  // A single address is one too few.
  EXPECT_EQ(net.validate(agent, addresses), 5252);
  const Id second_address =
      net.create(tcp_class, agent, {address_node, address_community, 1077, port});
  net.set_ids(agent, addresses, {first_address, second_address});
  EXPECT_EQ(net.number(first_address, port), 1748);
  EXPECT_EQ(net.number(second_address, port), 1754);
  net.set_boolean(agent, 2704, true);
  EXPECT_EQ(net.validate(agent, addresses), 0);
  // The order in the list counts: 1748 before 1754 passed, and the same two addresses the other
  // way round give 5253.
  net.set_ids(agent, addresses, {second_address, first_address});
  EXPECT_EQ(net.validate(agent, addresses), 5253);

  const Id tracer = net.create(77, alpha, {simple_name, node, 2800, 2801});
  EXPECT_EQ(net.text(tracer, simple_name), "ztrace_internal");
  const Id listener = net.make_service(listener_class, alpha);
  net.set_ids(tracer, 1181, {listener});
  EXPECT_EQ(net.validate(tracer, 1181), 0);
  // The tracer itself is not touched. Its check fails because a new database now lists the same
  // listener, so the rule looks at who else uses it.
  net.set_ids(net.create(17, alpha, {node}), 1181, {listener});
  EXPECT_EQ(net.validate(tracer, 1181), 5304) << "the listener serves a database too";
}

// Covers an alias without targets, targets of two different classes, the lower bound of 2163, and
// link names within one owner.
TEST(AliasAndLink, CheckTargetsAndNamesOfTheirOwner) {
  Network net;
  const Id alias = net.create(37, default_zone, {zone, 2162, 2163});
  net.set_text(alias, simple_name, "short");
  int16_t at_fault = 0;
  // No target has been set yet, so the whole check stops at 2165 and reports that attribute
  // through at_fault.
  EXPECT_EQ(net.validate(alias, -1, 0, vxstore_none_id, &at_fault), 3625);
  EXPECT_EQ(at_fault, 2165);
  net.set_ids(alias, 2165, {_NMONIN(net.store(), 74), _NMONIN(net.store(), 17)});
  EXPECT_EQ(net.validate(alias, 2165), 3626);
  // 511 is just below the lowest value accepted and 512 is exactly on it.
  net.set_number(alias, 2163, 511);
  EXPECT_EQ(net.validate(alias, 2163), 430);
  net.set_number(alias, 2163, 512);
  EXPECT_EQ(net.validate(alias, 2163), 0);

  const Id owner = _NMONIN(net.store(), 17), other_owner = _NMONIN(net.store(), 17);
  const Id alpha = _NMONIN(net.store(), 38), upper = _NMONIN(net.store(), 38);
  net.set_text(alpha, simple_name, "alpha");
  // The two names differ in case only and still clash, unlike the LSNR names above. Just one of
  // the pair is refused.
  net.set_text(upper, simple_name, "ALPHA");
  net.set_ids(owner, 1187, {alpha, upper});
  EXPECT_EQ(net.validate(upper, simple_name, 0, owner), 0) << "the first of the two";
  EXPECT_EQ(net.validate(alpha, simple_name, 0, owner), 445);
  // With the links split between two owners the same names pass, so the comparison stays within
  // the list of the owner given as the related object.
  net.set_ids(owner, 1187, {alpha});
  net.set_ids(other_owner, 1187, {upper});
  EXPECT_EQ(net.validate(alpha, simple_name, 0, owner), 0) << "links of other owners may match";
}

TEST(AliasAndLink, AnAliasLeavesAZoneThatBecameForeignNameAndAll) {
  Network net;
  const Id east = net.make_zone("east", root_zone);
  const Id sales = net.make_zone("sales", east);
  const Id alias = net.create(37, sales, {zone, 2162, 2163});
  net.set_text(alias, simple_name, "ali");
  ASSERT_EQ(net.validate(alias, simple_name), 0);
  // Pins down the long name first, so that the short one at the end is known to come from the
  // change.
  ASSERT_EQ(net.text(alias, full_name), "ali.sales.east");

  net.set_boolean(sales, excluded, true);
  // The alias is not deleted with the zone's move abroad. It is marked invalid, loses its zone,
  // and its name shrinks from ali.sales.east to ali.
  const auto followed = net.change(sales, VXOBJ_MODIFIED);

  ASSERT_EQ(followed.error, 0);
  EXPECT_EQ(followed.invalid, std::vector<Id>{alias});
  EXPECT_EQ(net.id(alias, zone), vxstore_none_id);
  EXPECT_EQ(net.text(alias, full_name), "ali") << "the full name follows the zone";
}

// The name joins the community's full name and 2276 with a colon, here west.sales and 4100.
TEST(CommunityEntry, IsNamedAfterItsCommunityAndFirstNumber) {
  Network net;
  const Id sales = net.make_zone("sales", root_zone);
  const Id community = net.make_community("west", sales);
  const Id entry = _NMONIN(net.store(), 51);
  net.set_id(entry, 2275, community);
  net.set_number(entry, 2276, 4100);
  EXPECT_EQ(net.validate(entry, 2276), 0);
  EXPECT_EQ(net.text(entry, full_name), "west.sales:4100");
  // A negative number is refused with 415, and the check also writes 2276 back to its default, 0.
  net.set_number(entry, 2276, -1);
  EXPECT_EQ(net.validate(entry, 2276), 415);
  EXPECT_EQ(net.number(entry, 2276), 0);
  net.set_number(entry, 2277, -1);
  EXPECT_EQ(net.validate(entry, 2277), 415);
  EXPECT_EQ(net.number(entry, 2277), -1) << "it has no default to go back to";
}

// Legal values and defaults follow different rules: a community can be on offer although nothing
// is derived for it.
TEST(CommunityEntry, OffersWhatTheFirstListenerReachesAndDerivesFromItsDatabaseAlone) {
  Network net;
  const Id east = net.make_community("east", default_zone);
  const Id west = net.make_community("west", default_zone);
  const Id first = net.make_service(listener_class, net.make_node("alpha", east));
  const Id second = net.make_service(listener_class, net.make_node("beta", west));
  const Id database = _NMONIN(net.store(), 17);  // on neither listener's node
  net.set_ids(database, 1181, {first, second});
  const Id entry = net.create(51, database, {2280});
  // Both listeners belong to the database, but only the community of the first in the list is
  // offered, so west is missing.
  EXPECT_EQ(legal(net, entry, 2275), std::vector<Id>{east});
  EXPECT_EQ(derive(net, entry, 2275), 0) << "no listener on the database's node";

  const Id gateway = _NMONIN(net.store(), 55);
  // Through a gateway the offer comes from its one listener, second, which sits on a node in west.
  net.set_id(gateway, 2360, second);
  const Id through_gateway = net.create(51, gateway, {2281});
  EXPECT_EQ(legal(net, through_gateway, 2275), std::vector<Id>{west});
  EXPECT_EQ(derive(net, through_gateway, 2275), 0);
  EXPECT_EQ(net.id(through_gateway, 2275), vxstore_none_id);
}

// The entry is made without a related object, so its zone cannot come from an owner. Two zones lie
// below the root, and excluding abroad leaves default_zone as the single candidate.
TEST(ConnectEntry, FallsBackToTheOnlyLocalZone) {
  Network net;
  const Id foreign = net.make_zone("abroad", root_zone);
  net.set_boolean(foreign, excluded, true);
  _VXOBJCCS(nullptr, net.store(), zone_class, foreign);
  const Id entry = net.create(40, vxstore_none_id, {zone});
  EXPECT_EQ(net.id(entry, zone), default_zone) << "the only zone below the root that is local";
}

}  // namespace
}  // namespace test
