#include <gmock/gmock.h>

#include <chrono>
#include <regex>
#include <string>

#include "tests/support/names_server.h"
#include "vxctl/tests/control_host.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"

namespace {

using testing::HasSubstr;

class NamesControl : public vxctl_test::Host {
 protected:
  void start(const test::NamesServerOptions& options = {}) {
    server.emplace(options);
    home.set_parameters("names.preferred_servers = " + server->address() + "\n");
    attach();
  }
  int init(const char* password = nullptr) {
    return Host::init(VXCTL_NAMES_SERVER, server->address(), password);
  }
  int set(std::uint16_t id, const char* value) {
    state.request_flags = VXCTL_SET;
    return send(id, value);
  }
  int get(std::uint16_t id) {
    state.request_flags = VXCTL_GET;
    return send(id);
  }
  std::optional<test::NamesServer> server;
};

TEST_F(NamesControl, ReadsTheVersionsAndTheStatusOfANamesServer) {
  start();
  ASSERT_EQ(init(), 0) << vxutil_err_format(*context);
  EXPECT_EQ(output,
            "Protocol                        names protocol 5\n"
            "Version                         Tarvix names server for tests 1.0.0\n");

  // Every variable of the subtree with its label, and the walk ends at the first one beyond it.
  ASSERT_EQ(send(22), 0) << vxutil_err_format(*context);
  EXPECT_THAT(output, testing::ContainsRegex("\nUp for                          [^\n]+\n"));
  EXPECT_EQ(std::regex_replace(output, std::regex("Up for [^\n]*\n"), ""),
            "Version                         Tarvix names server for tests 1.0.0\n"
            "Protocol                        names protocol 5\n"
            "Answers for others              on\n"
            "Cache save interval             1 hour\n"
            "Statistics reset interval       1 day\n"
            "Statistics log interval         never\n"
            "Trace level                     0\n"
            "Trace file                      names.trc\n"
            "Log file                        names.log\n");

  ASSERT_EQ(send(23), 0);
  // An interval as the names control writes every other: hundredths only when there are some.
  EXPECT_THAT(output,
              testing::MatchesRegex("the names server answered in "
                                    "(0 seconds|[0-9]+(\\.([0-9][1-9]|[1-9]0))? seconds?)"));
}

TEST_F(NamesControl, AsksTheNamesServerThatTheValueOfACommandNamesFirst) {
  start();
  ASSERT_EQ(init(), 0);
  const std::string versions = output;
  ASSERT_EQ(send(21, server->address().c_str()), 0) << vxutil_err_format(*context);
  EXPECT_EQ(output, versions + versions);
  EXPECT_EQ(send(23, "nosuch"), 1);
  EXPECT_THAT(vxutil_err_format(*context), HasSubstr("NNL 11"));
}

TEST_F(NamesControl, HandsEveryReplyBackToTheEngine) {
  start();
  ASSERT_EQ(init(), 0);
  context->trace.level = vxutil::Tracer::max_level;
  context->trace.stream.open(home.path("work/control.trc"));
  ASSERT_EQ(send(21), 0);
  const std::string trace = home.read("work/control.trc");
  const std::regex freed("nmpifmsg_free_message: freeing SNMP message\n");
  EXPECT_EQ(std::distance(std::sregex_iterator(trace.begin(), trace.end(), freed),
                          std::sregex_iterator()),
            2)
      << "one for each of the two versions";
}

TEST_F(NamesControl, EndsTheStatusWalkWhereTheServerDoesNotMoveOn) {
  start({.snmp_stuck = true});
  ASSERT_EQ(init(), 0);
  ASSERT_EQ(send(22), 0);
  EXPECT_EQ(output, "Version                         Tarvix names server for tests 1.0.0\n");
}

TEST_F(NamesControl, SetsAndReadsTheSettingsOfANamesServer) {
  start();
  ASSERT_EQ(init(), 0);
  ASSERT_EQ(set(24, "ADMIN"), 0) << vxutil_err_format(*context);
  EXPECT_EQ(output, "6");
  ASSERT_EQ(get(24), 0);
  EXPECT_EQ(output, "6");

  ASSERT_EQ(set(25, "1:30:00"), 0);
  EXPECT_EQ(output, "1 hour 30 minutes\n");
  ASSERT_EQ(set(27, "90"), 0);
  EXPECT_EQ(output, "1 minute 30 seconds\n");
  ASSERT_EQ(set(29, "other.trc"), 0);
  ASSERT_EQ(get(29), 0);
  EXPECT_EQ(output, "other.trc\n");

  state.request_flags = VXCTL_MODE_1;
  ASSERT_EQ(send(25), 0);
  EXPECT_EQ(output, "1 hour 30 minutes\n") << "a request that is no set only reads";

  EXPECT_EQ(set(26, "soon"), 1);
  EXPECT_TRUE(context->errors.top().is({20, 4}));
  EXPECT_EQ(output, "");
}

TEST_F(NamesControl, SendsThePasswordAsTheCommunity) {
  start({.password = "secret"});
  EXPECT_EQ(init(), 1);
  _VXCTLDEI_DEINIT(&state);
  state = {};
  ASSERT_EQ(init("secret"), 0) << vxutil_err_format(*context);

  state.request_flags = VXCTL_GET;
  ASSERT_EQ(send(28), 0);
  EXPECT_EQ(output, "") << "a password is never handed out";
}

TEST_F(NamesControl, ReadsEveryParameterIntoRecordsOfTheirOwn) {
  start();
  ASSERT_EQ(init(), 0);
  ASSERT_EQ(set(26, "3"), 0);

  vxctl_parm_record* records = nullptr;
  std::uint16_t count = 0;
  const char* text = nullptr;
  std::uint16_t length = 0;
  ASSERT_EQ(_VXCTLGAP_GET_ALL_PARMS(&state, nullptr, 0, &records, &count, &text, &length), 0);
  ASSERT_EQ(count, 7);
  EXPECT_EQ(records[0].command_id, 24);
  EXPECT_EQ(records[1].value.number, 3600) << "an interval in the seconds that a set takes";
  EXPECT_EQ(records[2].value.number, 3);
  EXPECT_EQ(std::string(records[5].value.text, records[5].value_length), "names.trc\n");
  EXPECT_EQ(std::string(records[6].value.text, records[6].value_length), "names.log\n");
  EXPECT_EQ(records[4].value_length, 0) << "the password";
  vxutil_free(records);

  vxctl_parm_record one{};
  one.command_id = 25;
  ASSERT_EQ(_VXCTLGPV_GET_PARM_VALUE(&state, nullptr, 0, &one, &text, &length), 0);
  EXPECT_EQ(one.value.number, 3600);
  EXPECT_EQ(std::string(text, length), "1 hour\n");
}

TEST_F(NamesControl, LastsUntilItsLastStateEnds) {
  start();
  ASSERT_EQ(init(), 0);
  vxctl_state second{};
  const char* text = nullptr;
  ASSERT_EQ(_VXCTLINI_INIT(context.get(), VXCTL_NAMES_SERVER, &second, server->address().c_str(),
                           nullptr, nullptr, &text),
            0);
  _VXCTLDEI_DEINIT(&second);
  EXPECT_EQ(get(29), 0) << vxutil_err_format(*context);
  EXPECT_EQ(output, "names.trc\n");
}

TEST_F(NamesControl, EndsARequestForANamesServerThatNoNameStandsFor) {
  start();
  for (const std::string& name : {std::string("nosuch"), std::string(256, 'n')}) {
    EXPECT_EQ(Host::init(VXCTL_NAMES_SERVER, name), 1) << name;
    EXPECT_TRUE(context->errors.top().is({20, 6}));
    EXPECT_THAT(vxutil_err_format(*context), HasSubstr("NNL 11"));
    EXPECT_EQ(output, "");
    _VXCTLDEI_DEINIT(&state);
    state = {};
    context->errors.clear();
  }
}

TEST_F(NamesControl, PassesOverRepliesToOtherRequestsWithinTheOneWait) {
  server.emplace(test::NamesServerOptions{.snmp_other_ids = true});  // every 500 ms, for 30 s
  home.set_parameters("names.preferred_servers = " + server->address() +
                      "\nnames.initial_retry_timeout = 1\n");  // a wait of 2 s
  attach();
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(init(), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(12));
  EXPECT_TRUE(context->errors.top().is({20, 6})) << vxutil_err_format(*context);
}

TEST_F(NamesControl, DoesNotStartWithoutTheLabelsOfItsValues) {
  start();
  home.remove("network/mesg/nnl.msg");
  struct Call {
    vxutil_global_context* context;
    vxctl_state* state;
    const char* name;
    const char* text = nullptr;
  } call{context.get(), &state, server->address().c_str()};
  const int result = vxutil_err_protect(
      context.get(),
      [](void* argument) {
        auto& run = *static_cast<Call*>(argument);
        return _VXCTLINI_INIT(run.context, VXCTL_NAMES_SERVER, run.state, run.name, nullptr,
                              nullptr, &run.text);
      },
      &call);
  EXPECT_EQ(result, 605) << vxutil_err_format(*context);
  EXPECT_EQ(call.text, nullptr) << "no version was asked for";
}

TEST_F(NamesControl, ListsItsCommands) {
  start();
  ASSERT_EQ(init(), 0);
  const vxctl_list_entry* list = nullptr;
  std::uint16_t count = 0;
  ASSERT_EQ(_VXCTLLCM_LIST_COMMANDS(&state, &list, &count), 0);
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(list[2].keyword, "ping");
}

}  // namespace
