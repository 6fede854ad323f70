// What the class table and the common class calls do for every class.
#include <gtest/gtest.h>

#include <cstring>

#include "vxobj/tests/network.h"

extern "C" int c_host_default_port(vxstore_handle store, int32_t address, int32_t service);

namespace test {
namespace {

// The listener already has an address at port 1526 from make_service, so the second address, which
// the C function fills in, gets the next port, 1527.
TEST(ClassApi, ServesAHostWrittenInC) {
  Network net;
  const Id listener = net.make_service(
      listener_class, net.make_node("alpha", net.make_community("sales", default_zone)));
  EXPECT_EQ(c_host_default_port(net.store(), _NMONIN(net.store(), tcp_class), listener), 1527);
}

// make_service alone already gets the server listed, so the explicit notice below is a second one.
// Both lists must still hold the server a single time.
TEST(ClassApi, ANoticeOfCreationListsAnObjectOnce) {
  Network net;
  const Id server = net.make_service(
      server_class, net.make_node("alpha", net.make_community("sales", default_zone)));
  net.created(server);
  EXPECT_EQ(net.ids(5, 2125), std::vector<Id>{server});
  EXPECT_EQ(net.ids(_NMOFDN(net.store(), profile_class, "sales.local"), 1513),
            std::vector<Id>{server});
}

TEST(ClassTable, FindsEveryRowAndTheDefaultsForOtherClasses) {
  EXPECT_EQ(vxobjcs[45].class_id, -1);
  // Comparing addresses, not just class numbers, also proves that no two rows share a class: the
  // lookup answers one row for a number, so the other would fail here.
  for (const auto& row : vxobjcs) EXPECT_EQ(_VXOBJCGMI(nullptr, row.class_id), &row);
  // A class without a row, such as 99, gets the row at index 45, whose class is -1, and not a null
  // pointer. Callers can therefore use the answer without testing it.
  EXPECT_EQ(_VXOBJCGMI(nullptr, 99)->class_id, -1);
  EXPECT_EQ(_VXOBJCGMI(nullptr, 4)->r(nullptr, nullptr), 1) << "the community's class flag";
  EXPECT_EQ(_VXOBJCGMI(nullptr, 22)->c(nullptr, nullptr, 0), 0);
  EXPECT_EQ(_VXOBJCGMI(nullptr, 10)->c(nullptr, nullptr, 0), 1);
}

// What counts as unfilled depends on the type. Text of blanks is unfilled but "0" is filled; an
// enumeration of -1 is unfilled; an object number of 0 is filled, and vxstore_none_id is the one
// that means nothing was chosen.
TEST(ClassApi, TellsUnfilledValues) {
  char blanks[] = "   ", zero[] = "0";
  struct Case {
    vxstore_value value;
    int16_t unfilled;
  } cases[] = {
      {{{.pointer = blanks}, 0, 3, VXSTORE_TEXT}, 1},
      {{{.pointer = zero}, 0, 1, VXSTORE_TEXT}, 0},
      {{{.number = -1}, 0, 2, VXSTORE_ENUMERATION}, 1},
      {{{.number = 0}, 0, 4, VXSTORE_OBJECT}, 0},
      {{{.number = vxstore_none_id}, 0, 4, VXSTORE_OBJECT}, 1},
      {{{.pointer = nullptr}, 0, 0, VXSTORE_LIST}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(_VXOBJCUFN(&c.value), c.unfilled) << c.value.type;
  EXPECT_EQ(_VXOBJCUFN(nullptr), 1);
}

TEST(ClassApi, KeepsUpToFourCurrentObjects) {
  Host host;
  // Five pushes, 2001 to 2005, go to a stack of four. The first four stay, so index 3 holds 2004,
  // and the surplus push doesn't push out an older entry.
  for (Id object = 2001; object <= 2005; ++object) {
    _VXOBJCGMI(nullptr, community_class)->s(nullptr, host.store(), object, VXOBJ_PUSH_CURRENT);
  }
  const auto* record = _NMOGCD(host.store(), nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->depth, 4);
  EXPECT_EQ(record->objects[3], 2004) << "a fifth push is dropped";

  _VXOBJCCS(nullptr, host.store(), zone_class, vxstore_none_id);
  _VXOBJCCC(0, 0, host.store());
  // One pop could bring a depth of 4 down to 3 at most, so the two calls before it have to do the
  // clearing. The pop then meets an empty stack, whose depth must stay at 0 and not become
  // negative.
  _VXOBJCGMI(nullptr, community_class)->s(nullptr, host.store(), 0, VXOBJ_POP_CURRENT);
  for (const auto* r = _NMOGCD(host.store(), nullptr); r != nullptr; r = r->next) {
    EXPECT_EQ(r->depth, 0) << r->class_id;
  }
}

// Trailing blanks are cut before the check and leading ones are kept, so "  abc  " is stored as "
// abc" and refused with 416. The name is stored even when it is refused. A null `stored` leaves
// the stored text unchecked.
TEST(ClassApi, ValidatesSimpleNames) {
  struct Case {
    int16_t class_id;
    const char* name;
    bool hyphens;
    int16_t answer;
    const char* stored;
  } cases[] = {
      {community_class, "  abc  ", false, 416, "  abc"},
      {community_class, "abc  ", false, 0, "abc"},
      {community_class, "", false, 416, nullptr},
      {node_class, "a-b", false, 0, "a-b"},
      {zone_class, "a-b", false, 419, "a-b"},
      {zone_class, "a-b", true, 0, "a-b"},
      {zone_class, "(a)", false, 0, "(a)"},
      {community_class, "a-b", true, 419, "a-b"},
      {community_class, "a.b", false, 419, "a.b"},
  };
  for (const auto& c : cases) {
    Host host;
    // This number of object 198 decides whether a zone name may hold hyphens: "a-b" gives 419
    // without it and 0 with it. Nodes may have hyphens without it, and communities may not even
    // with it. A new Host for each case keeps the setting from carrying over.
    host.set_number(198, 2255, c.hyphens ? 1 : 0);
    const Id object = _NMONIN(host.store(), c.class_id);
    host.set_text(object, full_name, "x");
    // Copied because the call is handed a writable buffer, which a string literal can't be.
    std::string name = c.name;
    EXPECT_EQ(_VXOBJCNAME_VALIDATE(nullptr, host.store(), c.class_id, object, name.data()),
              c.answer)
        << c.name;
    if (c.stored != nullptr) {
      EXPECT_EQ(host.text(object, simple_name), c.stored) << c.name;
    }
  }
}

TEST(ClassApi, FindsNamesThatDifferOnlyInCaseTwice) {
  Network net;
  net.make_community("sales", default_zone);
  const Id second = _NMONIN(net.store(), community_class);
  net.set_id(second, zone, default_zone);
  net.set_text(second, simple_name, "SALES");
  net.set_id(second, protocol, tcp);
  int16_t at_fault = 0;
  // With -1 as the attribute the object is checked as a whole, and at_fault tells which attribute
  // the answer 445 belongs to.
  EXPECT_EQ(net.validate(second, -1, VXOBJ_STRICT, vxstore_none_id, &at_fault), 445);
  EXPECT_EQ(at_fault, simple_name);
}

// A full name is the simple name followed by the zones up to, but not including, the root. The
// community "group" leaves no trace in the names of its node and listener.
TEST(ClassApi, BuildsFullNames) {
  Network net;
  const Id sales = net.make_zone("sales", root_zone);
  const Id east = net.make_zone("east", sales);
  const Id group = net.make_community("group", east);
  const Id alpha = net.make_node("alpha", group);
  const Id listener = net.make_service(listener_class, alpha);
  EXPECT_EQ(net.text(sales, full_name), "sales") << "the root's children end no name";
  EXPECT_EQ(net.text(east, full_name), "east.sales");
  EXPECT_EQ(net.text(listener, full_name), "LISTENER_alpha.east.sales");

  // 200 letters and ".east.sales" make 211 characters, which is refused with 446. The stored full
  // name must not be cut short or half written.
  net.set_text(alpha, simple_name, std::string(200, 'a'));
  EXPECT_EQ(_VXOBJCFULL_NAME(net.store(), node_class, alpha), 446) << "too long to fit";
  EXPECT_EQ(net.text(alpha, full_name), "alpha.east.sales") << "and left as it was";
}

TEST(ClassApi, TurnsValuesIntoTextAndBack) {
  const vxobj_attribute number{-1, 1101, VXSTORE_INTEGER}, text{-1, 1035, VXSTORE_TEXT};
  vxstore_value value{};
  // The type is set even though the text is refused, so a caller can't take a filled-in type as a
  // sign of success.
  EXPECT_EQ(_VXOBJCGIV("12a", &number, nullptr, &value), 408);
  EXPECT_EQ(value.type, VXSTORE_INTEGER);
  const vxobj_attribute port_number{tcp_class, 1101, VXSTORE_INTEGER};
  // The first descriptor says text and the second integer. The result is a number, so the second
  // one wins when both are given.
  EXPECT_EQ(_VXOBJCGIV("-1526", &text, &port_number, &value), 0) << "the second descriptor holds";
  EXPECT_EQ(value.value.number, -1526);

  Host host;
  uint16_t length = 0;
  // The returned text belongs to the caller, who frees it with vxutil_free. The length leaves out
  // the terminator: "-1526" counts 5.
  char* printed = _VXOBJCGSV(nullptr, host.store(), &value, nullptr, &number, &length);
  EXPECT_STREQ(printed, "-1526");
  EXPECT_EQ(length, 5);
  vxutil_free(printed);

  vxstore_value zone_reference{};
  zone_reference.type = VXSTORE_OBJECT;
  zone_reference.value.number = root_zone;
  const vxobj_attribute zone_name{zone_class, full_name, VXSTORE_OBJECT};
  // A reference to an object is printed as the name of that object and not as its number.
  printed = _VXOBJCGSV(nullptr, host.store(), &zone_reference, nullptr, &zone_name, &length);
  EXPECT_STREQ(printed, "world");
  vxutil_free(printed);
}

TEST(ClassApi, ListsTheNamesOfAListAttribute) {
  Network net;
  const Id sales = net.make_community("sales", default_zone);
  const Id west = net.make_community("west", default_zone);
  const Id alpha = net.make_node("alpha", sales);
  // West comes first here although it was made second, so the entries below show the order of the
  // attribute's list.
  net.set_ids(alpha, communities, {west, sales});
  const vxobj_attribute attribute{community_class, communities, VXSTORE_LIST};

  vxobj_name_entry* entries = nullptr;
  uint16_t count = 0;
  _VXOBJCIIV(nullptr, net.store(), &entries, &count, alpha, &attribute, 0, 0, nullptr, 0, 1);
  // Two communities give three entries: they start at index 1, and the index given to _VXOBJCGII
  // below counts the same way.
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(entries[1].name, "west.local");
  // Just the given number of characters is compared, so "sales" with length 5 finds "sales.local".
  // A text longer than the entry, such as "west.local.x", doesn't match.
  EXPECT_EQ(_VXOBJCFII(entries, count, "sales", 5), 2) << "over the text's length";
  EXPECT_EQ(_VXOBJCFII(entries, count, "SALES", 5), -1) << "case counts";
  EXPECT_EQ(_VXOBJCFII(entries, count, "west.local.x", 12), -1);
  EXPECT_EQ(_VXOBJCFII(entries, count, "north", 5), -1);
  EXPECT_EQ(_VXOBJCGII(net.store(), entries, 0, 0, &attribute, nullptr, 2), sales);
  _VXOBJCITF(0, 0, entries, count);
}

TEST(ClassApi, MessagesHaveTexts) {
  Host host;
  char text[256];
  uint16_t length = 0;
  _VXOBJCETER(host.context(), 445, text, sizeof text, &length, 0);
  EXPECT_GT(length, 10u);
  // The buffer still holds the text of 445, so an empty result proves that an unknown number
  // overwrites both the text and the length.
  _VXOBJCETER(host.context(), 31999, text, sizeof text, &length, 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(length, 0);
}

// Both nodes are of one class and share one set, and the repeated add of `a` changes nothing, so
// three calls leave one object of class 28 with two members.
TEST(InvalidSets, HoldEachObjectOnceAndGoWithTheirLastMember) {
  Host host;
  const Id a = _NMONIN(host.store(), node_class), b = _NMONIN(host.store(), node_class);
  EXPECT_EQ(_NMUVFINV_FINDINVALIDOBJECT(host.store(), a, node_class), 0);
  _NMUVADV_ADDINVALIDOBJECT(host.store(), a, node_class);
  _NMUVADV_ADDINVALIDOBJECT(host.store(), a, node_class);
  _NMUVADV_ADDINVALIDOBJECT(host.store(), b, node_class);
  EXPECT_EQ(_NMOCTI(host.store(), 28), 1);

  nmuv_invlist all{};
  EXPECT_EQ(_NMUVGAI_GETALLINVALID(host.context(), host.store(), &all), 0);
  EXPECT_EQ(all.total, 2);
  _NMUVF_FREEINVLIST(&all);

  // Two members are left at this point, so this rewrites the list without `a` and the set has to
  // survive with `b` in it.
  _NMUVDLV_DELETEINVALIDOBJECT(host.store(), a, node_class);
  EXPECT_EQ(_NMUVFINV_FINDINVALIDOBJECT(host.store(), b, node_class), 1);
  EXPECT_EQ(_VXOBJCGMI(nullptr, node_class)->k(nullptr, host.store(), b), 0);
  EXPECT_EQ(_NMOCTI(host.store(), 28), 0) << "the set went with its last member";
}

TEST(ClassApi, ConvertsOnlyObjectsThatTheUserMade) {
  Network net;
  const Id listener = net.make_service(
      listener_class, net.make_node("alpha", net.make_community("sales", default_zone)));
  net.set_text(listener, 1303, "secret");
  net.set_text(listener, 1301, "old");
  // The model is marked as older so that the conversion below has something to do. "old" is a
  // value that the derivation from "secret" would not give, so any change shows that it ran.
  vxstore_set_version(net.store(), 0x02100000);
  _VXOBJCHCN(nullptr, net.store());
  EXPECT_NE(net.text(listener, 1301), "old") << "the transformed password is derived again";
  EXPECT_NE(net.text(listener, 1301), "secret");
}

TEST(ClassApi, ConvertsTheDataOfOlderVersions) {
  Network net;
  const Id sales = net.make_zone("sales", root_zone);
  const Id community = net.make_community("west", sales);
  net.set_ids(sales, 1114, {5});
  const Id database = _NMONIN(net.store(), 17), alias = _NMONIN(net.store(), 37);
  net.set_ids(database, 1185, {alias});
  const Id link = _NMONIN(net.store(), 38);
  // Set after the objects are made and just before the conversion, which goes by this number. The
  // community then moves from "sales" to the default zone and is renamed, the alias learns of its
  // database, and the object of class 38 disappears.
  vxstore_set_version(net.store(), 0x01000000);

  _VXOBJCHCN(nullptr, net.store());

  EXPECT_EQ(net.id(community, zone), default_zone);
  EXPECT_EQ(net.text(community, full_name), "west.local");
  EXPECT_EQ(net.ids(sales, 1114), std::vector<Id>{});
  EXPECT_EQ(net.ids(alias, 2165), std::vector<Id>{database});
  EXPECT_EQ(net.number(alias, 2163), 2048);
  EXPECT_FALSE(net.exists(link));
}

TEST(ClassApi, ReportsAClassWithMoreInstancesThanACountHolds) {
  // One more than 16 bits can count. With `first` and `second` there are 65537 new communities,
  // which a 16-bit count would wrap to 1, and the duplicate name could then go unnoticed.
  constexpr int beyond_a_count = 0x10000;
  Network net;
  const Id first = _NMONIN(net.store(), community_class);
  for (int i = 1; i < beyond_a_count; ++i) (void)_NMONIN(net.store(), community_class);
  const Id second = _NMONIN(net.store(), community_class);
  const Id second_root = _NMONIN(net.store(), zone_class);
  for (int i = 1; i < beyond_a_count; ++i) (void)_NMONIN(net.store(), zone_class);
  for (const Id community : {first, second}) net.set_text(community, simple_name, "twice");
  net.set_text(second_root, simple_name, "top");

  // A list that can't be counted has to be reported as such. Answering 0 would claim that the name
  // is unique though `first` has it too.
  EXPECT_EQ(net.validate(second, simple_name, VXOBJ_STRICT), VXSTORE_TOO_LONG)
      << "not a name that no other community has";
  EXPECT_EQ(net.validate(second_root, zone), VXSTORE_TOO_LONG) << "nor a zone of its own";
}

TEST(ClassApi, ThePredefinedObjectsFormAValidModel) {
  Network net;
  for (Id id = 1; id < vxstore_first_user_id; ++id) {
    // The predefined numbers have gaps, which are skipped.
    if (!net.exists(id)) continue;
    // Read before validation, which can rewrite a full name; the comparison at the end would
    // otherwise prove nothing.
    const std::string name = net.text(id, full_name);
    int16_t at_fault = -1;
    EXPECT_EQ(net.validate(id, -1, VXOBJ_STRICT, vxstore_none_id, &at_fault), 0)
        << id << " " << name << ": attribute " << at_fault;
    EXPECT_EQ(net.text(id, full_name), name) << "validation keeps the name";
  }
}

// Both zones start with the same value in 1114, so what decides is whether the object is
// predefined or the user's.
TEST(ClassApi, NeverConvertsAPredefinedObject) {
  Network net;
  const Id sales = net.make_zone("sales", root_zone);
  net.set_ids(5, 2121, {default_zone, sales});  // the region lists both zones: their 1114 is {5}
  vxstore_set_version(net.store(), 0x01000000);

  _VXOBJCHCN(nullptr, net.store());

  EXPECT_EQ(net.ids(sales, 1114), std::vector<Id>{}) << "a zone of the user's is converted";
  EXPECT_EQ(net.ids(default_zone, 1114), std::vector<Id>{5}) << "the predefined zone is not";
}

TEST(ClassApi, ConvertsAModelOnceAndKeepsWhatTheUserChangedAfterwards) {
  Network net;
  const Id east = net.make_zone("east", root_zone);
  const Id community = net.make_community("west", east);
  vxstore_set_version(net.store(), 0x01000000);
  _VXOBJCHCN(nullptr, net.store());
  ASSERT_EQ(net.id(community, zone), default_zone);
  EXPECT_EQ(_NMOGVN_GET_VERS_NUM(net.store()), uint32_t{vxstore_current_version});

  net.set_id(community, zone, east);  // the user moves it back, and adds a link
  const Id link = _NMONIN(net.store(), 38);
  // The second handle reads the model from its file, so the changes have to be saved before it is
  // opened.
  ASSERT_EQ(vxstore_save(net.store(), nullptr, 0), 0);
  vxstore_handle reopened = nullptr;
  ASSERT_EQ(vxstore_open(net.context(), net.path().c_str(), &reopened, nullptr, 0), 0);
  _VXOBJCHCN(nullptr, reopened);

  vxstore_value value{};
  EXPECT_EQ(_NMOGIVN(reopened, 0, zone, community, &value), 0);
  EXPECT_EQ(value.value.number, east) << "the next start converts nothing";
  // The first conversion would have deleted an object of class 38, as the test of older versions
  // shows, so its survival proves that the second call did nothing.
  EXPECT_EQ(_NMOGIC(reopened, link), 38);
  vxstore_close(reopened);
}

// Marking the model with the current version would lower the number here, so the conversion must
// leave a higher one alone.
TEST(ClassApi, KeepsTheVersionOfANewerModel) {
  Network net;
  vxstore_set_version(net.store(), 0x7F000000);
  _VXOBJCHCN(nullptr, net.store());
  EXPECT_EQ(_NMOGVN_GET_VERS_NUM(net.store()), 0x7F000000u);
}

}  // namespace
}  // namespace test
