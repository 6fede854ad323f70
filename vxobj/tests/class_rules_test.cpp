// The rules of the classes, each shown on a small network of its own.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "vxobj/tests/network.h"
#include "vxutil/time.h"

namespace test {
namespace {

TEST(ZoneClass, GuardsTheTreeOfZones) {
  Network net;
  const Id top = net.make_zone("top", root_zone);
  const Id below = net.make_zone("below", top);

  // Top now lies in below, which lies in top. Following the parents from top leads back to top.
  net.set_id(top, zone, below);
  EXPECT_EQ(net.validate(top, zone, VXOBJ_CHANGED), 3602) << "a zone below itself";
  EXPECT_EQ(net.validate(top, zone), 0) << "checked only right after a change";
  net.set_id(top, zone, vxstore_none_id);
  EXPECT_EQ(net.validate(top, zone), 3600) << "a second root";
  // Put back into the tree, because the zones made above are used again further down.
  net.set_id(top, zone, root_zone);

  // The root can't be renamed and the default zone can't be moved; both attempts get the same
  // answer.
  EXPECT_EQ(net.validate(root_zone, simple_name, VXOBJ_CHANGED), 3601);
  EXPECT_EQ(net.validate(default_zone, zone, VXOBJ_CHANGED), 3601);

  const Id alpha = net.make_node("alpha", net.make_community("sales", below));
  net.make_service(listener_class, alpha);
  // By now the zone holds a community with a node and a listener, and so it can no longer be
  // excluded. The check of the whole object has to name `excluded` as the attribute at fault.
  net.set_boolean(below, excluded, true);
  int16_t at_fault = 0;
  EXPECT_EQ(net.validate(below, -1, 0, vxstore_none_id, &at_fault), 3603);
  EXPECT_EQ(at_fault, excluded);
}

TEST(CommunityClass, ResetsItsNumberAndNamesTheUnnamed) {
  Network net;
  const Id sales = net.make_community("sales", default_zone);
  // 0 and 100 lie just outside the range and 1 and 99 are its ends. A refused value is not kept
  // but replaced by 10.
  for (const auto& [value, answer] : {std::pair{0, 417}, {100, 417}, {1, 0}, {99, 0}}) {
    net.set_number(sales, 1041, value);
    EXPECT_EQ(net.validate(sales, 1041), answer) << value;
    EXPECT_EQ(net.number(sales, 1041), answer == 0 ? value : 10);
  }
  const Id unnamed = net.create(community_class, default_zone, {zone});
  // Validation answers 409 and still writes a name, built from the object's number so that two
  // unnamed communities differ. Object 2001 would become "<Unnamed Community 2001>".
  EXPECT_EQ(net.validate(unnamed, simple_name, VXOBJ_STRICT), 409);
  EXPECT_EQ(net.text(unnamed, simple_name), "<Unnamed Community " + std::to_string(unnamed) + ">");
}

TEST(NodeClass, TakesTheProfileOfExactlyItsCommunities) {
  Network net;
  const Id a = net.make_community("a", default_zone), b = net.make_community("b", default_zone);
  const Id c = net.make_community("c", default_zone);
  const Id two = _NMONIN(net.store(), profile_class), three = _NMONIN(net.store(), profile_class);
  net.set_id(two, zone, default_zone);
  // Listed in the opposite order to the node's communities, to show that the order doesn't matter
  // when the two are compared.
  net.set_ids(two, 1518, {b, a});
  net.set_id(three, zone, default_zone);
  net.set_ids(three, 1518, {a, b, c});

  const Id alpha = net.make_node("alpha", a);
  net.set_ids(alpha, communities, {a, b});
  // The node is in {a, b}. The profile with {b, a} fits, while the one with {a, b, c} has a
  // community too many, so containing the node's communities is not enough.
  EXPECT_EQ(net.validate(alpha, profile), 0);
  EXPECT_EQ(net.id(alpha, profile), two);
  EXPECT_EQ(legal(net, alpha, communities), std::vector<Id>{c}) << "not those it has";
}

// Each object first gets the full name "x.sales" and then loses its zone. Nodes and class 37 fall
// back to "x"; communities and class 40 keep the old name, although validation answers 0 for all
// four.
TEST(NamedObjects, DropTheOldZoneFromTheirFullNameWhereTheirClassSaysSo) {
  Network net;
  const Id sales = net.make_zone("sales", root_zone);
  const struct {
    int16_t class_id;
    const char* after;  // the full name once the zone is cleared and checked without flags
  } cases[] = {{node_class, "x"}, {37, "x"}, {community_class, "x.sales"}, {40, "x.sales"}};
  for (const auto& c : cases) {
    const Id object = _NMONIN(net.store(), c.class_id);
    net.set_text(object, simple_name, "x");
    net.set_id(object, zone, sales);
    // The old name has to be in place before the zone is cleared, or there would be no zone to
    // drop. These are assertions because the later expectations mean nothing without it.
    ASSERT_EQ(_VXOBJCFULL_NAME(net.store(), c.class_id, object), 0);
    ASSERT_EQ(net.text(object, full_name), "x.sales");
    net.set_id(object, zone, vxstore_none_id);
    EXPECT_EQ(net.validate(object, zone), 0) << c.class_id;
    EXPECT_EQ(net.text(object, full_name), c.after) << c.class_id;
  }
}

// A zone entry doesn't settle the matter for a community when a node or community entry follows.
// The first of those does, so the same entries in another order can give another answer.
TEST(Filters, LetTheFirstEntryOfACommunityOrNodeDecide) {
  Network net;
  const Id sales = net.make_community("sales", default_zone);
  const Id west = net.make_community("west", default_zone);
  const Id alpha = net.make_node("alpha", sales), beta = net.make_node("beta", west);
  // The filter entries point at these arrays, which therefore have to live as long as the entries
  // do.
  const Id alphas[] = {alpha}, betas[] = {beta}, wests[] = {west}, zones[] = {default_zone};
  const vxobj_filter_entry by_zone{zone_class, 1, zones}, by_alpha{node_class, 1, alphas};
  const vxobj_filter_entry by_beta{node_class, 1, betas}, by_west{community_class, 1, wests};
  const auto accepts = [&](Id object, std::vector<vxobj_filter_entry> entries) {
    // The set borrows the entries of the vector parameter, which stays alive until the call has
    // returned.
    const vxobj_filter_set set{static_cast<uint16_t>(entries.size()), entries.data()};
    return _VXOBJCGMI(nullptr, _NMOGIC(net.store(), object))
               ->f(nullptr, net.store(), object, &set) == 1;
  };
  // An empty filter lets an object through.
  EXPECT_TRUE(accepts(sales, {}));
  // by_zone is passed over and by_alpha decides: sales is alpha's community and is accepted. West
  // is refused next although by_west, one place later, would have let it in.
  EXPECT_TRUE(accepts(sales, {by_zone, by_alpha, by_west})) << "the communities of alpha";
  EXPECT_FALSE(accepts(west, {by_zone, by_alpha, by_west})) << "whatever later entries say";
  EXPECT_TRUE(accepts(west, {by_west, by_alpha}));
  EXPECT_TRUE(accepts(beta, {by_west, by_alpha})) << "a node in one of the communities";
  // Alpha's one community is sales, so an entry for west leaves it out.
  EXPECT_FALSE(accepts(alpha, {by_west}));
  EXPECT_TRUE(accepts(beta, {by_beta, by_west}));
  EXPECT_FALSE(accepts(alpha, {by_beta}));
}

TEST(ProfileClass, NamesTheProfileOfANewCommunityUniquely) {
  Network net;
  const Id east = net.make_zone("east", root_zone);
  const Id first = net.make_community("sales", east);
  const auto profiles = [&] {
    std::vector<std::string> names;
    // Both start out empty because the answer of the call is dropped: if it fails, the loop runs
    // zero times and null is freed.
    int32_t* ids = nullptr;
    uint16_t count = 0;
    (void)_NMOSIN(net.store(), profile_class, nullptr, &ids, &count);
    for (uint16_t i = 0; i < count; ++i) names.push_back(net.text(ids[i], full_name));
    vxutil_free(ids);
    return names;
  };
  EXPECT_EQ(profiles(), std::vector<std::string>{"sales.east"});
  // The same simple name in another zone gives another full name, "sales.west", so no suffix is
  // needed.
  net.make_community("sales", net.make_zone("west", root_zone));
  // Built step by step so that the name is there before the notice of creation, which is when the
  // profile gets its own name. "sales.east" is taken by then, so "_1" goes in before the zone.
  const Id again = net.create(community_class, east, {zone});
  net.set_text(again, simple_name, "sales");
  net.created(again);
  EXPECT_EQ(profiles(), (std::vector<std::string>{"sales.east", "sales.west", "sales_1.east"}));

  const Id profile_id = _NMOFDN(net.store(), profile_class, "sales.east");
  EXPECT_EQ(net.ids(profile_id, 1543), (std::vector<Id>{60, 61})) << "KTPNAMES, then ZNAMES";
  EXPECT_EQ(net.id(profile_id, 1526), 200);
  // The second "sales" in the zone must not have been added to the profile of the first.
  EXPECT_EQ(net.ids(profile_id, 1518), std::vector<Id>{first});
}

TEST(ProfileClass, StampsItselfWithTheTimeAsA32BitValue) {
  Network net;
  const Id profile_id = _NMONIN(net.store(), profile_class);

  ASSERT_EQ(derive(net, profile_id, 1538), 1);

  const std::string stamp = net.text(profile_id, 1538);
  // Parsed into a wider type so that a stamp outside 32 bits reaches the range checks below and is
  // not cut to fit.
  const long long value = std::stoll(stamp);
  EXPECT_GE(value, INT32_MIN) << stamp;
  EXPECT_LE(value, INT32_MAX) << stamp;
  // The low 32 bits of the clock's hundredths, read a moment later.
  const auto now = static_cast<uint32_t>(vxutil_time_current());
  // Unsigned subtraction keeps the distance right across a wrap: a stamp of -6 read again at 4
  // gives 10. The bound of 6000 hundredths is one minute.
  EXPECT_LT(now - static_cast<uint32_t>(value), 6000u) << stamp;
}

TEST(ProfileClass, AllowsOnlyCompatibleAuthenticationServices) {
  Network net;
  // No profile has been made yet, so the search has nothing to find and answers vxstore_none_id.
  const Id profile_id = _NMOFDN(net.store(), profile_class, "");  // none yet
  EXPECT_EQ(profile_id, vxstore_none_id);
  const Id made = _NMONIN(net.store(), profile_class);
  const auto adapter = [&](int16_t class_id) { return _NMONIN(net.store(), class_id); };
  struct Case {
    std::vector<int16_t> classes;
    int16_t answer;
  } cases[] = {{{67, 68}, 853}, {{72, 65}, 855}, {{65, 65}, 854}, {{72}, 0}};
  // The first three lists are refused for different reasons: 67 with 68, 72 beside another
  // adapter, and the same class twice. Class 72 alone is allowed. The list is replaced for each
  // case, so earlier adapters don't count.
  for (const auto& c : cases) {
    std::vector<Id> services;
    for (auto class_id : c.classes) services.push_back(adapter(class_id));
    net.set_ids(made, 1547, services);
    EXPECT_EQ(net.validate(made, 1547), c.answer) << c.classes.size();
  }
}

TEST(AddressClass, DerivesFromItsNodeAndCommunity) {
  Network net;
  const Id sales = net.make_community("sales", default_zone);
  const Id alpha = net.make_node("alpha", sales);
  const Id listener = net.make_service(listener_class, alpha);
  const Id address = net.ids(listener, addresses).at(0);
  EXPECT_EQ(net.id(address, address_node), alpha);
  EXPECT_EQ(net.id(address, address_community), sales) << "the node's only community";
  EXPECT_EQ(net.text(address, host_name), "alpha.local");
  // The listener's address is the first on its node and gets 1526, which also ends its full name,
  // "TCP:1526".
  EXPECT_EQ(net.number(address, port), 1526) << "the first port of a node";
  EXPECT_EQ(net.text(address, full_name), "TCP:1526");

  // The port is asked for after the node, since which ports are taken is a matter of the node.
  // 1526 is in use, so the answer is 1527.
  const Id second = net.create(tcp_class, listener, {address_node, address_community, port});
  EXPECT_EQ(net.number(second, port), 1527);
  // Two addresses of one node can't share a port, which gives 778. A port that is no port number
  // at all gives 779.
  net.set_number(second, port, 1526);
  EXPECT_EQ(net.validate(second, port, 0, listener), 778);
  net.set_number(second, port, -1);
  EXPECT_EQ(net.validate(second, port, 0, listener), 779);

  net.set_ids(alpha, communities, {});
  EXPECT_EQ(net.validate(address, address_community, 0, listener), 1) << "a node in no community";
}

TEST(ListenerClass, NamesRangesAndServedServices) {
  Network net;
  const Id alpha = net.make_node("alpha", net.make_community("sales", default_zone));
  const Id first = net.make_service(listener_class, alpha);
  const Id second = net.make_service(listener_class, alpha);
  const Id third = net.make_service(listener_class, alpha);
  // The first listener has no number and counting starts at 2, without the underscore that the
  // names servers use.
  EXPECT_EQ(net.text(first, simple_name), "LISTENER");
  EXPECT_EQ(net.text(second, simple_name), "LISTENER2");
  EXPECT_EQ(net.text(third, simple_name), "LISTENER3");

  net.set_number(first, 1305, 100);
  // Out of range, so the value is refused and set to 10, as the community's number is.
  EXPECT_EQ(net.validate(first, 1305), 417);
  EXPECT_EQ(net.number(first, 1305), 10);

  const Id database = _NMONIN(net.store(), 17), query = _NMONIN(net.store(), 74);
  const Id generic = _NMONIN(net.store(), 21);
  // Class 74 may be listed beside class 21, but beside class 17 it gets 658.
  net.set_ids(first, 1312, {query, generic});
  EXPECT_EQ(net.validate(first, 1312), 0);
  net.set_ids(first, 1312, {query, database});
  EXPECT_EQ(net.validate(first, 1312), 658);
}

TEST(ListenerClass, DerivesItsPasswordAndNeverKeepsItWhenNotAsked) {
  Network net;
  const Id listener = net.make_service(
      listener_class, net.make_node("alpha", net.make_community("sales", default_zone)));
  net.set_text(listener, 1303, "secret");
  EXPECT_EQ(net.validate(listener, 1303), 0);
  const std::string transformed = net.text(listener, 1301);
  EXPECT_EQ(transformed.size(), 16u);
  EXPECT_EQ(transformed.find("secret"), std::string::npos);
  // With 1302 switched off, validating 1303 no longer touches 1301. The comparison is with the
  // value from "secret", so a derivation from "other" would show up.
  net.set_boolean(listener, 1302, false);
  net.set_text(listener, 1303, "other");
  EXPECT_EQ(net.validate(listener, 1303), 0);
  EXPECT_EQ(net.text(listener, 1301), transformed);
}

TEST(NamesServerClass, NamesItselfAndChecksItsIntervals) {
  Network net;
  const Id alpha = net.make_node("alpha", net.make_community("sales", default_zone));
  const Id server = net.make_service(server_class, alpha);
  EXPECT_EQ(net.text(server, simple_name), "NameServer");
  // The name is derived on creation here and has to differ from that of the server already on the
  // node.
  const Id second = net.create(server_class, alpha, {simple_name});
  EXPECT_EQ(net.text(second, simple_name), "NameServer_2");

  // The totals in 1410 and 1412 are put together from these parts, so all of them are filled
  // before one is changed.
  for (int part : {1410, 1412, 1413, 1423, 1424, 1425, 1426, 1427, 1428, 1429, 1430, 1431}) {
    derive(net, server, static_cast<int16_t>(part));
  }
  // Three days are 3 * 86400 = 259200 seconds, which is still accepted. The 1 in the next part
  // goes beyond that and is refused, and the total falls back to 0.
  net.set_number(server, 1423, 3);
  EXPECT_EQ(net.validate(server, 1410), 0);
  EXPECT_EQ(net.number(server, 1410), 259200);
  net.set_number(server, 1424, 1);
  EXPECT_EQ(net.validate(server, 1410), 3586);
  EXPECT_EQ(net.number(server, 1410), 0) << "reset to its default";
  // 24 is out of range for this part, which is a different fault (3584) from a total that is too
  // large (3586).
  net.set_number(server, 1427, 24);
  EXPECT_EQ(net.validate(server, 1412), 3584);
  // Cleared so that the days set next are the one thing that can be wrong.
  net.set_number(server, 1427, 0);
  // 30000 * 86400 is 2592000000, above the signed limit of 2147483647. Wrapped to 32 bits it would
  // be -1702967296 and would pass a check for a maximum.
  net.set_number(server, 1426, 30000);
  EXPECT_EQ(net.validate(server, 1412), 3586) << "more days than 32 bits of seconds hold";
}

TEST(InterchangeClass, ChecksTimesIntervalsAndProtocols) {
  Network net;
  const Id alpha = net.make_node("alpha", net.make_community("sales", default_zone));
  const Id interchange = net.make_service(16, alpha, 603);
  EXPECT_EQ(net.validate(interchange, addresses), 603) << "one address, one protocol";
  // A time needs two digits, a colon and two digits. "7:30" lacks a leading zero, "1230" lacks the
  // colon, and "24:00" and "12:60" are one beyond the last hour and minute.
  for (const auto& [text, answer] :
       {std::pair{"23:59", 0}, {"24:00", 418}, {"7:30", 418}, {"12:60", 418}, {"1230", 418}}) {
    net.set_text(interchange, 1154, text);
    EXPECT_EQ(net.validate(interchange, 1154), answer) << text;
  }
  // A word like "weekly" or a plain number will do, but a number with a letter after it, such as
  // "2W", is refused.
  for (const auto& [text, answer] : {std::pair{"weekly", 0}, {"12", 0}, {"2W", 604}}) {
    net.set_text(interchange, 1153, text);
    EXPECT_EQ(net.validate(interchange, 1153), answer) << text;
  }
  EXPECT_EQ(net.number(interchange, 1168), 60);
}

TEST(DatabaseClass, KeepsSystemIdentifiersApartAndFollowsThePlatform) {
  Network net;
  const Id alpha = net.make_node("alpha", net.make_community("sales", default_zone));
  const Id first = net.create(17, alpha, {node});
  const Id second = net.create(17, alpha, {node});
  // Blanks at the end are cut and the result is accepted, whereas a blank inside, as in "A B"
  // below, is refused with 416.
  net.set_text(first, 1182, "AB  ");
  EXPECT_EQ(net.validate(first, 1182), 0);
  EXPECT_EQ(net.text(first, 1182), "AB");
  // Equal to the first identifier after its blanks were cut, so the comparison has to work on the
  // stored form.
  net.set_text(second, 1182, "AB");
  EXPECT_EQ(net.validate(second, 1182), 3551);
  net.set_text(second, 1182, "A B");
  EXPECT_EQ(net.validate(second, 1182), 416);

  net.set_id(alpha, 1062, 21);  // the platform named Unix
  // The database now disagrees with its node, 20 against 21, which is the state that the change of
  // the node has to mend.
  net.set_id(first, 1183, 20);
  EXPECT_EQ(_VXOBJCGMI(nullptr, 17)
                ->g(nullptr, net.store(), first, alpha, node_class, VXOBJ_MODIFIED, VXOBJ_APPLY),
            3554);
  // The object keeps its number while its class turns from 17 into 19, so references to it stay
  // valid. Code that remembers the class of an object has to read it again after such a change.
  EXPECT_EQ(_NMOGIC(net.store(), first), 19) << "now a database of its platform's class";
  EXPECT_EQ(net.id(first, 1183), 21);
}

TEST(RegionClass, ChecksItsIntervals) {
  Host host;
  const Id region = 5;
  for (int part : {2129, 2136, 2137, 2139}) derive(host, region, static_cast<int16_t>(part));
  // 14 days become 14 * 86400 = 1209600 seconds in 2128, which validation writes although 2129 is
  // the attribute checked.
  host.set_number(region, 2129, 14);
  EXPECT_EQ(host.validate(region, 2129), 0);
  EXPECT_EQ(host.number(region, 2128), 14 * 86400);
  host.set_number(region, 2137, 1);
  EXPECT_EQ(host.validate(region, 2137), 3679);
  // 60 is the largest value accepted and gives 60 * 60 = 3600 seconds in 2138; 61 is refused.
  host.set_number(region, 2139, 60);
  EXPECT_EQ(host.validate(region, 2139), 0);
  EXPECT_EQ(host.number(region, 2138), 3600);
  host.set_number(region, 2139, 61);
  EXPECT_EQ(host.validate(region, 2139), 3678);
}

// Nothing here touches the region. Its list is filled by what making the service sets off.
TEST(RegionClass, TakesInTheNamesServersOfLocalZones) {
  Network net;
  const Id alpha = net.make_node("alpha", net.make_community("sales", default_zone));
  const Id server = net.make_service(server_class, alpha);
  EXPECT_EQ(net.ids(5, 2125), std::vector<Id>{server});
}

TEST(RegionClass, ListsANewZoneOnceAndOnlyWhenItsFlagCanBeRead) {
  Host host;
  const Id region = 5;
  const auto react = [&](Id dependent, Id zone, uint16_t change, uint16_t options) {
    return _VXOBJCGMI(nullptr, 35)
        ->g(nullptr, host.store(), dependent, zone, zone_class, change, options);
  };
  // The flag is left unset, which is not the same as false: the reaction answers with the number
  // of the attribute it could not read, and the zone is not listed.
  const Id unflagged = _NMONIN(host.store(), zone_class);
  EXPECT_EQ(react(vxstore_none_id, unflagged, VXOBJ_CREATED, VXOBJ_APPLY), excluded);
  EXPECT_EQ(react(region, unflagged, VXOBJ_MODIFIED, 0), excluded);
  const Id local = _NMONIN(host.store(), zone_class);
  host.set_boolean(local, excluded, false);
  // No dependent is passed and yet region 5 takes the zone in. The same notice a second time
  // answers 0, because there is nothing left to change.
  EXPECT_EQ(react(vxstore_none_id, local, VXOBJ_CREATED, VXOBJ_APPLY), VXOBJ_UPDATE_DEPENDENT);
  EXPECT_EQ(react(vxstore_none_id, local, VXOBJ_CREATED, VXOBJ_APPLY), 0) << "listed already";

  // Counting, and not merely searching, tells a zone listed twice from one listed once.
  const auto zones = host.ids(region, 2121);
  EXPECT_EQ(std::count(zones.begin(), zones.end(), local), 1);
  EXPECT_EQ(std::count(zones.begin(), zones.end(), unflagged), 0);
}

TEST(AdapterClasses, CheckTheirSettingAndTakeTheirClassName) {
  Host host;
  // The lengths lie on both sides of each limit: 64 and 65 for class 66, 264 and 265 for class 69.
  // A missing value is refused with 5000 for class 66 but accepted for class 70.
  struct Case {
    int16_t class_id;
    int16_t attribute;
    size_t length;
    int16_t answer;
  } cases[] = {{66, 2470, 64, 0},  {66, 2470, 65, 5001},  {66, 2470, 0, 5000},
               {69, 2500, 264, 0}, {69, 2500, 265, 5151}, {70, 2470, 0, 0}};
  for (const auto& c : cases) {
    const Id adapter = _NMONIN(host.store(), c.class_id);
    // For length 0 the attribute stays unset, so the case is about a missing value and not an
    // empty text.
    if (c.length > 0) host.set_text(adapter, c.attribute, std::string(c.length, 'k'));
    EXPECT_EQ(host.validate(adapter, -1), c.answer) << c.class_id << " " << c.length;
    // No case sets a full name, so it has to come from making or validating the adapter, and it is
    // there even when the setting is refused.
    EXPECT_NE(host.text(adapter, full_name), "(unset)");
  }
  const Id adapter = _NMONIN(host.store(), 65);
  // 231 must not be offered for this attribute, and the value derived for it is 238.
  const auto offered = legal(host, adapter, 2461);
  EXPECT_FALSE(std::find(offered.begin(), offered.end(), 231) != offered.end());
  EXPECT_EQ(derive(host, adapter, 2461), 0);
  EXPECT_EQ(host.id(adapter, 2461), 238);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

TEST(SharedRules, NeitherLoopsNorWraps) {
  Network net;
  const Id a = net.make_zone("a", root_zone), b = net.make_zone("b", a), c = net.make_zone("c", b);
  net.set_id(b, zone, c);  // b and c are each other's parent
  net.set_id(a, zone, b);
  EXPECT_EQ(net.validate(b, zone, VXOBJ_CHANGED), 3602) << "b lies below itself";
  // From a the walk goes to b, c, b, c and so on without meeting a again. A walk that stops just
  // at the root or at its own start would never end, so it has to be bounded in another way.
  EXPECT_EQ(net.validate(a, zone, VXOBJ_CHANGED), 0) << "a loop above a ends the walk";

  const Id alpha = net.make_node("alpha", net.make_community("sales", default_zone));
  const Id first = net.make_service(listener_class, alpha);
  // 65535 is the largest 16-bit value. The highest number plus one would be 65536, which is cut to
  // 0, so the next listener has to look for a gap from 1 upwards.
  net.set_number(first, 1139, 65535);
  const Id second = net.make_service(listener_class, alpha);
  EXPECT_EQ(net.number(second, 1139), 1) << "the lowest free number, not 65536 cut to 0";
}

}  // namespace
}  // namespace test
