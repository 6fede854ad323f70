#include "vxlink/connect/descriptor.h"

#include <gmock/gmock.h>

#include "tests/support/home.h"
#include "tests/support/listener.h"
#include "vxdb73w/vxdb73w.h"
#include "vxlink/connect/numbers.h"
#include "vxutil/context.h"
#include "vxutil/format.h"

namespace {

using ztv::build_descriptor;

constexpr std::uint16_t client = 0x0001;
constexpr std::string_view tcp_address = "(ADDRESS=(PROTOCOL=tcp)(HOST=db)(PORT=1521))";

std::string cid() {
  return vxutil::format("(CID=(PROGRAM=%s)(HOST=%s)(USER=%s))",
                        {vxdb73w_program_name(), vxdb73w_host_name(), vxdb73w_user_name()});
}

class Descriptor : public testing::Test {
 protected:
  [[nodiscard]] ztv::Descriptor build(std::string_view name, std::uint16_t flags = client) {
    return build_descriptor(*context_, flags, name);
  }
  void use_parameters(std::string_view text) {
    home_.set_parameters(text);
    ASSERT_TRUE(vxutil_param_refresh(*context_));
  }

 private:
  test::Home home_;
  static constexpr vxutil_program_record record = {.flags = VXUTIL_SYSTEM_PARAMETERS};
  vxutil::ContextUse context_ = *vxutil::attach(&record);
};

TEST_F(Descriptor, GivesEachDescriptionTheClientsConnectData) {
  struct Case {
    std::string given;
    std::string expected;
  };
  const std::string address(tcp_address);
  const Case cases[] = {
      {"(DESCRIPTION=" + address + ")",
       "(DESCRIPTION=" + address + "(CONNECT_DATA=" + cid() + "))"},
      {address, "(DESCRIPTION=" + address + "(CONNECT_DATA=" + cid() + "))"},
      {"(DESCRIPTION=" + address + "(CONNECT_DATA=(SID=a)(CID=(USER=old))))",
       "(DESCRIPTION=" + address + "(CONNECT_DATA=(SID=a)" + cid() + "))"},
      {"(DESCRIPTION=" + address + "(CONNECT_DATA=plain))",
       "(DESCRIPTION=" + address + "(CONNECT_DATA=" + cid() + "))"},
      {"(DESCRIPTION_LIST=(DESCRIPTION=" + address + ")" + address + ")",
       "(DESCRIPTION_LIST=(DESCRIPTION=" + address + "(CONNECT_DATA=" + cid() +
           "))(DESCRIPTION=" + address + "(CONNECT_DATA=" + cid() + ")))"},
  };
  for (const auto& [given, expected] : cases) {
    const auto built = build(given);
    EXPECT_EQ(built.result, 0) << given;
    EXPECT_EQ(built.text, expected) << given;
  }
}

TEST_F(Descriptor, ComesBackUnchangedWithoutTheClientFlag) {
  const std::string given = "( DESCRIPTION = " + std::string(tcp_address) + " )";
  EXPECT_EQ(build(given, 0).text, given);
}

TEST_F(Descriptor, AddsWhatTheParametersAskForAndNoValueChangesItsStructure) {
  use_parameters(
      "USE_DEDICATED_SERVER = on\n"
      "TARVIX.CLIENT_REGISTRATION = \"x)(HO=1)(SERVER=shared\"\n");

  const auto built = build("(DESCRIPTION=" + std::string(tcp_address) + ")");

  ASSERT_EQ(built.result, 0);
  const auto tree = *vxutil_nv_parse(built.text);
  const auto& data = *vxutil_nv_find(tree, "DESCRIPTION/CONNECT_DATA");
  ASSERT_EQ(data.children().size(), 3U) << built.text;
  EXPECT_EQ(vxutil_nv_get_text(data, "CONNECT_DATA/SERVER"), "dedicated");
  EXPECT_EQ(vxutil_nv_get_text(data, "CONNECT_DATA/CLIENT_REGISTRATION"), "x)(HO=1)(SERVER=shared");
}

TEST_F(Descriptor, LeavesOutWhatTheParametersDoNotAskFor) {
  use_parameters("USE_DEDICATED_SERVER = off\nTARVIX.CLIENT_REGISTRATION = \"\"\n");
  const auto built = build("(DESCRIPTION=" + std::string(tcp_address) + ")");
  EXPECT_THAT(built.text, testing::Not(testing::HasSubstr("SERVER")));
  EXPECT_THAT(built.text, testing::Not(testing::HasSubstr("CLIENT_REGISTRATION")));
}

TEST_F(Descriptor, FailsWithTheNumberOfEachFault) {
  // A names server that nobody runs, so that no well-known one is looked up on the network.
  use_parameters("NAMES.PREFERRED_SERVERS = " + test::closed_port() + "\n");
  struct Case {
    std::string given;
    int expected;
  };
  const Case cases[] = {
      {"", ztv::result::unusable_name},
      {std::string(255, 'a'), ztv::result::name_too_long},
      {"sales", ztv::result::unusable_name},  // a name that no naming method knows
      {"(DESCRIPTION=(ADDRESS=", ztv::result::descriptor_syntax},
      {"(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)))trailing", ztv::result::descriptor_syntax},
      {"(DESCRIPTION=(HO=1)" + std::string(tcp_address) + ")", ztv::result::handed_over_descriptor},
  };
  for (const auto& [given, expected] : cases) {
    const auto built = build(given);
    EXPECT_EQ(built.result, expected) << given;
    EXPECT_EQ(built.text, "") << given;
  }
}

TEST_F(Descriptor, ThatWouldGrowBeyondTheLimitIsTooLong) {
  use_parameters("TARVIX.CLIENT_REGISTRATION = " + std::string(ztv::max_descriptor_length, 'r') +
                 "\n");
  EXPECT_EQ(build("(DESCRIPTION=" + std::string(tcp_address) + ")").result,
            ztv::result::name_too_long);
}

std::string with_ipc_address(std::string_view text, std::string_view key = "sales.world") {
  auto tree = *vxutil_nv_parse(text);
  const int result = ztv::insert_ipc_address(tree, key);
  return result == 0 ? vxutil_nv_to_text(tree) : vxutil::format("failed with %d", {result});
}

TEST(IpcAddress, GoesFirstAndEveryDescriptionAndAddressKeepsItsPlace) {
  constexpr std::string_view ipc = "(ADDRESS=(PROTOCOL=ipc)(KEY=sales.world))";
  const std::string a = "(ADDRESS=(PROTOCOL=tcp)(HOST=a)(PORT=1))";
  const std::string b = "(ADDRESS=(PROTOCOL=tcp)(HOST=b)(PORT=2))";
  const std::string path = "(DESCRIPTION=(PATH_LIST=(PATH=x))" + a + ")";

  EXPECT_EQ(with_ipc_address("(DESCRIPTION=" + a + ")"),
            "(DESCRIPTION=(ADDRESS_LIST=" + std::string(ipc) + a + ")(CONNECT_DATA=))");
  EXPECT_EQ(with_ipc_address(a),
            "(DESCRIPTION=(ADDRESS_LIST=" + std::string(ipc) + a + ")(CONNECT_DATA=))");
  EXPECT_EQ(with_ipc_address("(DESCRIPTION_LIST=(DESCRIPTION=(ADDRESS_LIST=" + a + b +
                             ")(CONNECT_DATA=(SID=s)))" + path + "(DESCRIPTION=" + b + "))"),
            "(DESCRIPTION_LIST=(DESCRIPTION=(ADDRESS_LIST=" + std::string(ipc) + a + b +
                ")(CONNECT_DATA=(SID=s)))" + path +
                "(DESCRIPTION=(ADDRESS_LIST=" + std::string(ipc) + b + ")(CONNECT_DATA=)))");
}

TEST(IpcAddress, IsFollowedByEveryAddressOfTheDescriptionInItsOrder) {
  const std::string ipc = "(ADDRESS=(PROTOCOL=ipc)(KEY=sales.world))";
  const std::string a = "(ADDRESS=(PROTOCOL=tcp)(HOST=a)(PORT=1))";
  const std::string b = "(ADDRESS=(PROTOCOL=tcp)(HOST=b)(PORT=2))";
  const std::string c = "(ADDRESS=(PROTOCOL=tcp)(HOST=c)(PORT=3))";
  const std::string data = "(CONNECT_DATA=(SID=s))";
  const std::string all = "(DESCRIPTION=(ADDRESS_LIST=" + ipc + a + b + c + ")" + data + ")";
  const std::string given[] = {
      "(DESCRIPTION=" + a + "(ADDRESS_LIST=" + b + c + ")" + data + ")",
      "(DESCRIPTION=(ADDRESS_LIST=" + a + b + ")" + c + data + ")",
      "(DESCRIPTION=" + a + "(ADDRESS_LIST=" + b + ")" + c + data + ")",
  };
  for (const auto& text : given) EXPECT_EQ(with_ipc_address(text), all) << text;
  EXPECT_EQ(with_ipc_address("(DESCRIPTION=" + data + a + "(ADDRESS_LIST=" + b + "))"),
            "(DESCRIPTION=" + data + "(ADDRESS_LIST=" + ipc + a + b + "))");
}

TEST(IpcAddress, KeyCannotChangeTheStructure) {
  EXPECT_EQ(with_ipc_address("(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)))", "k)(HOST=evil"),
            "(DESCRIPTION=(ADDRESS_LIST=(ADDRESS=(PROTOCOL=ipc)(KEY=\"k)(HOST=evil\"))"
            "(ADDRESS=(PROTOCOL=tcp)))(CONNECT_DATA=))");
}

TEST(IpcAddress, NeedsAnAddressWithElementsInEachDescription) {
  EXPECT_EQ(with_ipc_address("(DESCRIPTION=(CONNECT_DATA=(SID=s)))"), "failed with 12154");
  EXPECT_EQ(with_ipc_address("(DESCRIPTION=(ADDRESS=here))"), "failed with 12154");
}

}  // namespace
