// Replies and description records that the test listener never sends, checked and shown as a
// listener request checks and shows them.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "tests/support/home.h"
#include "vxctl/listener/listener_protocol.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"
#include "vxutil/messages.h"

namespace {

class ListenerReply : public testing::Test {
 protected:
  ListenerReply() {
    record.context = &context;
    static_cast<void>(vxutil_msg_register(context, 4, "NETWORK", "KTP"));
  }
  // The number that checking the reply to the command raised, or 0.
  int check(const char* command, std::string_view reply) {
    context.errors.clear();
    record.output.clear();
    return vxutil::protect(context, vxutil::error::no_memory, [&] {
      vxctl::listener::check_reply(record, *vxctl::listener::find_protocol(command), reply);
      return 0;
    });
  }

  test::Home home;
  vxutil_global_context context;
  vxctl::ListenerRecord record;
};

TEST_F(ListenerReply, TakesTheFailureThatItCarries) {
  const struct {
    const char* reply;
    vxutil::ErrorCode top;
    std::vector<std::string> arguments;
  } cases[] = {
      {"(DESCRIPTION=(VSNNUM=36712448))", {4, 1102}, {}},
      {"(DESCRIPTION=(ERR=)(ALIAS=LISTENER))", {4, 1102}, {}},
      {"(DESCRIPTION=(ERR=12)(ERRARGS=the text))", {4, 12}, {"the text"}},
      {"(DESCRIPTION=(ERR=0)(ERROR_STACK=(ERROR=(CODE=1169)(EMFI=4)(ARGS='a,b,,c'))))",
       {4, 1169},
       {"a,b", "c"}},
      {"(DESCRIPTION=(ERROR_STACK=(ERROR=(CODE=1103)(EMFI=4))(ERROR=(BUF=x))))", {4, 1103}, {}},
      {"(DESCRIPTION=(ERROR_STACK=(ERROR=(CODE=1103))))", {4, 1102}, {}},
      {"(DESCRIPTION=(ERROR_STACK=))", {4, 1102}, {}},
      {"(DESCRIPTION=(ERR=12)(ERROR_STACK=(ERROR=(BUF=x))))", {4, 12}, {}},
      {"(DESCRIPTION=", {4, 1153}, {"(DESCRIPTION="}},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(check("reload", each.reply), each.top.number) << each.reply;
    ASSERT_GT(context.errors.depth(), 0U);
    EXPECT_TRUE(context.errors.top().is(each.top)) << each.reply;
    EXPECT_EQ(context.errors.at(0).arguments, each.arguments) << each.reply;
  }
  check("reload", "(DESCRIPTION=(ERR=0)");
  EXPECT_THAT(vxutil_err_format(context),
              testing::HasSubstr("name-value text: (DESCRIPTION=(ERR=0)\n"));
}

TEST_F(ListenerReply, HandsAParameterItsOwnValue) {
  ASSERT_EQ(check("trc_file", "(DESCRIPTION=(ERR=0)(COMMAND=trc_file)(TRCFILENAME=x.trc))"), 0);
  EXPECT_EQ(record.output.text(), "x.trc");
}

TEST_F(ListenerReply, ShowsEachKindOfDescription) {
  const struct {
    const char* record;
    const char* shown;
  } cases[] = {
      {"(SERVICE_DESC=(SID=s)(NUM=2)(REG=0))", "  service s has 2 handlers, none registered\n"},
      {"(SERVICE_DESC=(SID=s)(NUM=2)(REG=1)(SREG=0x1))",
       "  service s has 2 handlers, registered by the service\n"},
      {"(SERVICE_DESC=(SID=s)(NUM=2)(REG=1)(SREG=0))", "  service s has 2 handlers\n"},
      {"(SERVICE_DESC=(SID=s))", ""},
      {"(INSTANCE_DESC=(TYP=dedicated server)(EST=1)(REF=0)(ADR=(ADDRESS=(KEY=k))))",
       "    handler dedicated server: established 1, refused 0\n"},
      {"(INSTANCE_DESC=(TYP=DISPATCHER)(EST=1)(REF=0)(CUR=1)(MAX=9)(STA=ready)(INF=busy)"
       "(ADR=(ADDRESS=(KEY=k))))",
       "    handler DISPATCHER: established 1, refused 0, current 1, most 9, state ready\n"
       "      busy\n      (ADDRESS=(KEY=k))\n"},
      {"(INSTANCE_DESC=(TYP=DISPATCHER)(ERR=0x44E)(EST=1))",
       "    DISPATCHER - KTP 1102: the listener gave no usable answer; check that the address is "
       "that of a listener\n"},
      {"(OTHER_DESC=(SID=s))", ""},
      {"a line of its own", "  a line of its own\n"},
  };
  for (const auto& each : cases) {
    record.output.clear();
    vxctl::listener::print_description(record, each.record, 2);
    EXPECT_EQ(record.output.text(), each.shown) << each.record;
  }
}

}  // namespace
