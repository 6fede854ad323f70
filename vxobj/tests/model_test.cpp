// The classes as a host works with them: a network is built, renamed and cut down on a real store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/support/allocations.h"
#include "vxobj/tests/network.h"

namespace test {
namespace {

// The zones nest as low.middle.top. The node and its listener take the zone's name without the
// community's, so alpha in sales is alpha.low.middle.top.
TEST(Model, RenamingAZoneThreeLevelsUpRenamesEverythingBelowIt) {
  Network net;
  const Id top = net.make_zone("top", root_zone);
  const Id middle = net.make_zone("middle", top);
  const Id low = net.make_zone("low", middle);
  const Id sales = net.make_community("sales", low);
  const Id alpha = net.make_node("alpha", sales);
  const Id listener = net.make_service(listener_class, alpha);
  const Id database = net.create(17, alpha, {node});
  net.set_text(database, simple_name, "orders");
  ASSERT_EQ(net.validate(database, node), 0);
  ASSERT_EQ(net.text(listener, full_name), "LISTENER_alpha.low.middle.top");

  net.set_text(top, simple_name, "east");
  ASSERT_EQ(net.validate(top, simple_name), 0);
  // Only top was edited by hand. The names below it are brought up to date by carrying out the
  // lists that this call finds.
  const auto followed = net.change(top, VXOBJ_MODIFIED);

  ASSERT_EQ(followed.error, 0);
  EXPECT_EQ(net.text(middle, full_name), "middle.east");
  EXPECT_EQ(net.text(low, full_name), "low.middle.east");
  EXPECT_EQ(net.text(sales, full_name), "sales.low.middle.east");
  EXPECT_EQ(net.text(alpha, full_name), "alpha.low.middle.east");
  EXPECT_EQ(net.text(listener, full_name), "LISTENER_alpha.low.middle.east");
  EXPECT_EQ(net.text(database, full_name), "orders.low.middle.east")
      << "a class that compares names sees the zones above renamed too";
  // The profile is reached through the node and is expected to bear the full name of the node's
  // community.
  EXPECT_EQ(net.text(net.id(alpha, profile), full_name), "sales.low.middle.east");
  EXPECT_TRUE(followed.deleted.empty());
}

TEST(Model, DeletingAZoneTakesWhatItHoldsAndLeavesNoReferenceBehind) {
  Network net;
  const Id east = net.make_zone("east", root_zone);
  const Id west = net.make_zone("west", root_zone);
  const Id sales = net.make_community("sales", east);
  const Id alpha = net.make_node("alpha", sales);
  const Id listener = net.make_service(listener_class, alpha);
  const Id interchange = net.make_service(interchange_class, alpha, 603);  // one protocol only
  const Id server = net.make_service(server_class, alpha);
  // Read before the removal, because the listener and its references are gone afterwards.
  const Id address = net.ids(listener, addresses).at(0);
  const Id node_profile = net.id(alpha, profile);
  // The control: it lies in the sibling zone west and has to survive.
  const Id kept = net.make_community("kept", west);

  const auto followed = net.remove(east);

  ASSERT_EQ(followed.error, 0);
  for (const Id gone : {east, sales, alpha, address, node_profile, listener, interchange, server}) {
    EXPECT_FALSE(net.exists(gone)) << gone << " " << net.text(gone, full_name);
  }
  EXPECT_TRUE(net.exists(kept));
  // Object 5 is the predefined region, which listed the zone. It is the only update, so objects
  // that are to be deleted must not also turn up here.
  EXPECT_EQ(followed.updated, std::vector<Id>{5}) << "what goes with its node is not renamed";
  EXPECT_EQ(followed.invalid, std::vector<Id>{}) << "the predefined region keeps its zone";
  EXPECT_EQ(_NMUVFINV_FINDINVALIDOBJECT(net.store(), 5, 35), 0);
  // Attribute 2121 holds the region's zones, and the deleted one must have been taken out of it.
  const auto zones = net.ids(5, 2121);
  EXPECT_EQ(std::count(zones.begin(), zones.end(), east), 0);
  EXPECT_EQ(net.ids(default_zone, 1112).size(), 0u);
}

// Unlike the deletion of a zone, this leaves the node and the listener in place, but without what
// they need to be valid.
TEST(Model, DeletingACommunityTakesItsAddressesAndMarksItsNodeInvalid) {
  Network net;
  const Id sales = net.make_community("sales", default_zone);
  const Id alpha = net.make_node("alpha", sales);
  const Id listener = net.make_service(listener_class, alpha);
  const Id address = net.ids(listener, addresses).at(0);

  const auto followed = net.remove(sales);

  ASSERT_EQ(followed.error, 0);
  EXPECT_FALSE(net.exists(address));
  // The order matters in this comparison: the node comes before the listener, as dependents()
  // reads the lists.
  EXPECT_EQ(followed.invalid, (std::vector<Id>{alpha, listener}))
      << "the node lost its last community, the listener its only address";
  // The mark is also looked up in the store, which shows that the list was carried out and not
  // just filled.
  EXPECT_EQ(_NMUVFINV_FINDINVALIDOBJECT(net.store(), alpha, node_class), 1);
  EXPECT_EQ(net.ids(alpha, communities), std::vector<Id>{});
}

// The chain is top, abroad, foreign_profile, alpha. Renaming top renames abroad; because abroad is
// excluded, its profile is deleted; and that deletion has to lead on to the node.
TEST(Model, FollowsWhatADeletionFoundAmongTheUpdatesLeadsTo) {
  Network net;
  const Id top = net.make_zone("top", root_zone);
  const Id abroad = net.make_zone("abroad", top);
  net.set_boolean(abroad, excluded, true);
  // Made bare, without derived defaults, so the name and zone are set by hand before the full name
  // is asked for.
  const Id foreign_profile = _NMONIN(net.store(), profile_class);
  net.set_text(foreign_profile, simple_name, "far");
  net.set_id(foreign_profile, zone, abroad);
  ASSERT_EQ(_VXOBJCFULL_NAME(net.store(), profile_class, foreign_profile), 0);
  const Id alpha = net.make_node("alpha", net.make_community("sales", default_zone));
  // alpha itself lies in the default zone, so this reference is its tie to top and the only reason
  // for it to be found.
  net.set_id(alpha, profile, foreign_profile);

  net.set_text(top, simple_name, "east");
  const auto followed = net.change(top, VXOBJ_MODIFIED);

  ASSERT_EQ(followed.error, 0);
  EXPECT_EQ(followed.deleted, std::vector<Id>{foreign_profile})
      << "the profile of an excluded zone goes when the zone is renamed";
  // Looks for the node instead of comparing the whole list, as the renamed zones may be among the
  // updates too.
  EXPECT_NE(std::find(followed.updated.begin(), followed.updated.end(), alpha),
            followed.updated.end())
      << "and the node that used it is found, though the deletion turned up among the updates";
  EXPECT_FALSE(net.exists(foreign_profile));
  // Holds whether the reference was cleared or replaced by another profile.
  EXPECT_NE(net.id(alpha, profile), foreign_profile);
}

TEST(Model, ZonesAndNamesServersMoveBetweenTheRegionAndAForeignRegion) {
  Network net;
  const Id region = 5, sales = net.make_zone("sales", root_zone);
  const Id abroad = net.make_zone("abroad", root_zone);
  // sales becomes the region's own zone, so making it foreign later costs the region both a list
  // entry and this reference.
  net.set_id(region, zone, sales);
  net.set_boolean(abroad, excluded, true);
  const Id foreign = _NMONIN(net.store(), 36);
  // Attribute 2131 lists the zones of the foreign region, as 2121 does for the local one.
  net.set_ids(foreign, 2131, {abroad});

  // abroad is already excluded here, so the new server has to join the foreign region's list,
  // 2133, and not the local one, 2125.
  const Id server =
      net.make_service(server_class, net.make_node("far", net.make_community("away", abroad)));
  EXPECT_EQ(net.ids(foreign, 2133), std::vector<Id>{server}) << "the server of a foreign zone";
  EXPECT_EQ(net.ids(region, 2125), std::vector<Id>{});

  net.set_boolean(sales, excluded, true);
  ASSERT_EQ(net.change(sales, VXOBJ_MODIFIED).error, 0);
  const auto zones = net.ids(region, 2121);
  EXPECT_EQ(std::count(zones.begin(), zones.end(), sales), 0) << "a zone that became foreign";
  EXPECT_EQ(net.id(region, zone), vxstore_none_id);
  EXPECT_EQ(_NMUVFINV_FINDINVALIDOBJECT(net.store(), region, 35), 1) << "it was the region's own";

  const auto followed = net.remove(server);
  ASSERT_EQ(followed.error, 0);
  EXPECT_EQ(_NMUVFINV_FINDINVALIDOBJECT(net.store(), foreign, 36), 1) << "its last names server";

  // The way back: the zone leaves 2131 and enters 2121. A count of exactly 1 also rules out a
  // double entry.
  net.set_boolean(abroad, excluded, false);
  ASSERT_EQ(net.change(abroad, VXOBJ_MODIFIED).error, 0);
  EXPECT_EQ(net.ids(foreign, 2131), std::vector<Id>{});
  const auto now_local = net.ids(region, 2121);
  EXPECT_EQ(std::count(now_local.begin(), now_local.end(), abroad), 1) << "no longer foreign";
}

// Each zone hangs on the one before it, so dependents come to light level by level. A depth of 20
// puts 19 zones below the first and ends within the limit; 40 puts 39 there and raises 10017.
TEST(Model, ALongChainOfDependentsStopsAfterThirtyTwoSweeps) {
  for (const auto& [depth, error] : {std::pair{20, 0}, std::pair{40, 10017}}) {
    // A new network for each depth gives a new context too, so an error from one round cannot show
    // up in the next.
    Network net;
    Id parent = net.make_zone("z0", root_zone);
    const Id first = parent;
    for (int level = 1; level < depth; ++level) {
      parent = net.make_zone("z" + std::to_string(level), parent);
    }
    const auto followed = net.change(first, VXOBJ_DELETED);
    EXPECT_EQ(followed.error, error) << depth;
    // The raised number must also be on the context's error stack, where position 0 reads 0 if
    // nothing was raised.
    EXPECT_EQ(vxutil_err_code_at(net.context(), 0), error) << depth;
  }
}

TEST(Model, RunningOutOfMemoryWhileFollowingAChangeRaisesANumber) {
  Network net;
  const Id east = net.make_zone("east", root_zone);
  const Id sales = net.make_community("sales", east);
  net.make_service(listener_class, net.make_node("alpha", sales));

  // Carrying out is switched off, so each attempt meets the same unchanged model. The listed
  // numbers are the errors that a failed allocation may give.
  const auto tried =
      test::fail_each_allocation([&] { return net.change(east, VXOBJ_DELETED, false).error; },
                                 {14, 1001, 3 /* out of memory in the host's region */});

  // Makes sure that the change really met a fair number of allocations, since a run with few would
  // prove little.
  EXPECT_GT(tried, 20u);
  EXPECT_TRUE(net.exists(sales)) << "nothing was carried out";
}

TEST(Model, ASavedModelReadsBackEqual) {
  Network net;
  const Id east = net.make_zone("east", root_zone);
  const Id sales = net.make_community("sales", east);
  const Id alpha = net.make_node("alpha", sales);
  const Id listener = net.make_service(listener_class, alpha);
  ASSERT_EQ(vxstore_save(net.store(), nullptr, 0), 0);

  vxstore_handle copy = nullptr;
  ASSERT_EQ(vxstore_open(net.context(), net.path().c_str(), &copy, nullptr, 0), 0);
  // Runs four ids past the listener to take in objects numbered after it. Where an id has no
  // object, both stores must agree on that as well.
  for (Id id = 1; id < listener + 5; ++id) {
    ASSERT_EQ(_NMOGIC(copy, id), _NMOGIC(net.store(), id)) << id;
    for (const int16_t attribute : {full_name, simple_name, zone, communities, profile, node,
                                    addresses, port, host_name, int16_t{1065}, int16_t{1518}}) {
      vxstore_value a{}, b{};
      // The status is compared, not required to be 0, because many classes lack some of these
      // attributes and both stores must then answer alike.
      const int16_t status = _NMOGIVN(net.store(), 0, attribute, id, &a);
      ASSERT_EQ(_NMOGIVN(copy, 0, attribute, id, &b), status) << id << " " << attribute;
      EXPECT_EQ(a.type, b.type);
      EXPECT_EQ(a.length, b.length);
      // Texts and lists are held by pointer, and the pointers differ between the stores, so their
      // bytes are compared instead.
      if ((a.type == VXSTORE_TEXT || a.type == VXSTORE_LIST) && a.length > 0) {
        EXPECT_EQ(std::memcmp(a.value.pointer, b.value.pointer, a.length), 0)
            << id << " " << attribute;
      } else {
        EXPECT_EQ(a.value.number, b.value.number);
      }
      // Each value goes back to the store that handed it out.
      _NMOFIVN(net.store(), &a);
      _NMOFIVN(copy, &b);
    }
  }
  EXPECT_EQ(_NMOFDN(copy, listener_class, "LISTENER_alpha.east"), listener);
  // The copy was opened on the network's context, so it has to close before net is destroyed.
  vxstore_close(copy);
}

}  // namespace
}  // namespace test
