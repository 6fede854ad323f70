#include <gmock/gmock.h>

#include "tests/support/home.h"
#include "vxlink/routing/routing_record.h"

namespace {

using testing::HasSubstr;

struct Built {
  int result = 0;
  nri_global* record = nullptr;
};

class RoutingSetup : public testing::Test {
 protected:
  Built build() {
    const int result = nrigbi(context_.get());
    return {result, context_->routing.get()};
  }

  void write_navigation_file(std::string_view text) const {
    home_.write("network/admin/ktpnav.zlk", text);
  }

  const test::Home home_;
  vxutil::ContextUse context_ = *vxutil::attach();
};

std::string text_of(const std::optional<vxutil::Binding>& binding) {
  return binding ? vxutil_nv_to_text(*binding) : "";
}

TEST_F(RoutingSetup, WithoutNavigationFileKeepsAnEmptyRecordForDirectCalls) {
  const Built first = build();
  EXPECT_EQ(first.result, routing::err::no_navigation_file);
  ASSERT_NE(first.record, nullptr);
  EXPECT_FALSE(first.record->navigators);
  EXPECT_FALSE(first.record->preferred_addresses);

  EXPECT_EQ(build().result, 0);  // built already
  nrigbd(context_.get());
  EXPECT_EQ(context_->routing, nullptr);
}

TEST_F(RoutingSetup, PutsTheLocalManagersNavigatorFirstUnlessIpcIsOff) {
  write_navigation_file(
      "PREFERRED_NAVIGATORS = (ADDRESS=(PROTOCOL=tcp)(HOST=nav)(PORT=1))\n"
      "LOCAL_COMMUNITIES = (COMMUNITY=home)\n");
  home_.write("network/admin/intchg.zlk", "VXRELAYD_NAME = cm1\n");
  EXPECT_EQ(text_of(build().record->navigators),
            "(NAVIGATOR_LIST=(ADDRESS=(PROTOCOL=IPC)(KEY=cm1_NAV))"
            "(ADDRESS=(PROTOCOL=tcp)(HOST=nav)(PORT=1)))");

  nrigbd(context_.get());
  home_.write("network/admin/intchg.zlk", "VXRELAYD_NAME = cm1\nUSE_IPC = off\n");
  EXPECT_EQ(text_of(build().record->navigators),
            "(NAVIGATOR_LIST=(ADDRESS=(PROTOCOL=tcp)(HOST=nav)(PORT=1)))");
}

TEST_F(RoutingSetup, ExpandsTheFirstLocalnavEntryOnly) {
  write_navigation_file(
      "PREFERRED_NAVIGATORS = (NAVIGATOR_LIST = (ADDRESS=(PROTOCOL=tcp)(HOST=a)(PORT=1))\n"
      "  (ADDRESS=(PROTOCOL=tcp)(HOST=b)(PORT=2)) (ADDRESS=LOCALNAV) (ADDRESS=localnav))\n"
      "NAVIGATOR_ADDRESSES = (ADDRESS_LIST=(ADDRESS=(PROTOCOL=ipc)(KEY=n1))"
      "(ADDRESS=(PROTOCOL=ipc)(KEY=n2)))\n"
      "LOCAL_COMMUNITIES = (COMMUNITY=home)\n");
  EXPECT_EQ(build().result, 0);
  EXPECT_EQ(text_of(context_->routing->navigators),
            "(NAVIGATOR_LIST=(ADDRESS=(PROTOCOL=tcp)(HOST=a)(PORT=1))"
            "(ADDRESS=(PROTOCOL=tcp)(HOST=b)(PORT=2))"
            "(ADDRESS=(PROTOCOL=ipc)(KEY=n1))(ADDRESS=(PROTOCOL=ipc)(KEY=n2))"
            "(ADDRESS=localnav))");
}

TEST_F(RoutingSetup, StartsTheRotationOfPreferredManagersFromTheProcessNumber) {
  constexpr std::string_view managers =
      "PREFERRED_VXRELAYDS = (VXRELAYD_LIST =\n"
      "  (VXRELAYD = (VXRELAYD_NAME = cm1)\n"
      "    (ADDRESS_LIST = (ADDRESS=(PROTOCOL=tcp)(HOST=a)(PORT=1))"
      "(ADDRESS=(PROTOCOL=tcp)(HOST=a)(PORT=2))))\n"
      "  (VXRELAYD = (VXRELAYD_NAME = cm2)\n"
      "    (ADDRESS_LIST = (ADDRESS=(PROTOCOL=tcp)(HOST=b)(PORT=1))"
      "(ADDRESS=(PROTOCOL=tcp)(HOST=b)(PORT=2))(ADDRESS=(PROTOCOL=tcp)(HOST=b)(PORT=3)))))\n"
      "LOCAL_COMMUNITIES = (COMMUNITY=home)\n";
  write_navigation_file(std::string(managers) + "CLIENT_PROCESS_ID = 12\n");
  Built built = build();
  ASSERT_EQ(built.result, 0);
  EXPECT_EQ(built.record->preferred_count, 5);
  EXPECT_EQ(built.record->start_index, 2);
  EXPECT_THAT(text_of(built.record->preferred_addresses),
              HasSubstr("(ADDRESS=(PROTOCOL=tcp)(HOST=b)(PORT=3)(VXRELAYD_NAME=cm2))"));

  nrigbd(context_.get());
  write_navigation_file(std::string(managers) +
                        "CLIENT_PROCESS_ID = 12\nDISABLE_CLIENT_SIDE_LOAD_BALANCING = on\n");
  built = build();
  EXPECT_EQ(built.record->start_index, 0);
  EXPECT_TRUE(built.record->flags & routing::load_balancing_disabled);
}

TEST_F(RoutingSetup, RefusesFilesThatItCannotUse) {
  const struct {
    const char* file;
    int result;
  } cases[] = {
      {"PREFERRED_VXRELAYDS = (VXRELAYD=(ADDRESS=(PROTOCOL=tcp)(HOST=a)(PORT=1)))\n",
       routing::err::manager_without_name},
      {"PREFERRED_VXRELAYDS = (VXRELAYD=(VXRELAYD_NAME=cm1))\n",
       routing::err::manager_without_address},
      {"PREFERRED_VXRELAYDS = (ADDRESS=(PROTOCOL=tcp))\n", routing::err::bad_managers},
      {"PREFERRED_NAVIGATORS = (COMMUNITY=x)\n", routing::err::bad_navigators},
      {"PREFERRED_NAVIGATORS = (ADDRESS=localnav)\n", routing::err::bad_local_navigators},
      {"LOCAL_COMMUNITIES = (ADDRESS=x)\n", routing::err::no_local_communities},
  };
  for (const auto& [file, result] : cases) {
    write_navigation_file(file);
    EXPECT_EQ(build().result, result) << file;
    EXPECT_EQ(context_->routing, nullptr) << file;
  }
}

TEST_F(RoutingSetup, TurnsLocalNavigationOffUnlessAsked) {
  write_navigation_file("LOCAL_COMMUNITIES = (COMMUNITY_LIST=(COMMUNITY=a)(COMMUNITY=b))\n");
  Built built = build();
  EXPECT_EQ(built.result, 0);
  EXPECT_TRUE(built.record->navigation_off);
  EXPECT_EQ(built.record->local_community_count, 2);
  EXPECT_EQ(vxutil_nv_to_text(built.record->failed_addresses),
            "(FADRL=(FC=)(FG=)(COMMUNITY_LIST=(COMMUNITY=a)(COMMUNITY=b)))");

  nrigbd(context_.get());
  write_navigation_file("LOCAL_COMMUNITIES = (COMMUNITY=a)\nNAVIGATION = on\n");
  EXPECT_FALSE(build().record->navigation_off);
}

}  // namespace

namespace {

TEST(RoutingTexts, StripsEveryManagerNameFromAnAddress) {
  const struct {
    std::string_view text;
    std::string_view stripped;
  } cases[] = {
      {"(ADDRESS=(PROTOCOL=tcp)(HOST=h)(PORT=1)(VXRELAYD_NAME=cm1))",
       "(ADDRESS=(PROTOCOL=tcp)(HOST=h)(PORT=1))"},
      {"(ADDRESS=(vxrelayd_name=a)(PROTOCOL=ipc)(VXRELAYD_NAME=b)(KEY=k))",
       "(ADDRESS=(PROTOCOL=ipc)(KEY=k))"},
      {"(ADDRESS=(PROTOCOL=tcp)(VXRELAYD_NAMES=x))", "(ADDRESS=(PROTOCOL=tcp))"},
      {"(ADDRESS=(PROTOCOL=tcp))", "(ADDRESS=(PROTOCOL=tcp))"},
      {"(VXRELAYD_NAME=cut", ""},
  };
  for (const auto& [text, stripped] : cases) {
    std::string area(text);
    area += "trailing bytes past the length";
    nri_buffer buffer{static_cast<std::uint16_t>(text.size()),
                      static_cast<std::uint16_t>(area.size()), area.data()};
    EXPECT_EQ(nri_strip_vxrelayd_name(area.data(), buffer), stripped.size()) << text;
    EXPECT_EQ(std::string_view(area.c_str()), stripped);
  }
}

TEST(RoutingTexts, WrapsALoneElementIntoItsList) {
  const auto wrapped = [](std::string_view text) -> std::string {
    auto binding = *vxutil_nv_parse(text);
    if (nri_wrap_binding(nullptr, binding, "ADDRESS_LIST/ADDRESS", "ADDRESS", "(ADDRESS_LIST=)") !=
        0) {
      return "refused";
    }
    return vxutil_nv_to_text(binding);
  };
  EXPECT_EQ(wrapped("(ADDRESS=(PROTOCOL=tcp))"), "(ADDRESS_LIST=(ADDRESS=(PROTOCOL=tcp)))");
  EXPECT_EQ(wrapped("(ADDRESS_LIST=(ADDRESS=(KEY=a))(ADDRESS=(KEY=b)))"),
            "(ADDRESS_LIST=(ADDRESS=(KEY=a))(ADDRESS=(KEY=b)))");
  EXPECT_EQ(wrapped("(ADDRESS_LIST=)"), "refused");
  EXPECT_EQ(wrapped("(COMMUNITY=x)"), "refused");
}

}  // namespace
