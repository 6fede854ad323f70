// A database client's connection to a local server, from the connect interface down, over each
// path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/connect/connect_fixture.h"
#include "tests/support/child.h"
#include "tests/support/home.h"
#include "vxlsrv/tests/local_client.h"
#include "vxutil/context.h"
#include "vxutil/vxutil.h"

namespace {

using testing::HasSubstr;

constexpr int session_facility = 4;
constexpr int adapter_facility = 30;

constexpr std::string_view echo_service =
    "(DESCRIPTION=(ADDRESS=(PROTOCOL=kvq)(PROGRAM=echo_server))(CONNECT_DATA=(SID=local)))";

class LocalConnect : public testing::TestWithParam<const char*> {
 protected:
  const test::Home home_;
  const test::ChosenSystem system_{GetParam()};
};

TEST_P(LocalConnect, ExchangesDataAndInterruptsAReceiveWithABreak) {
  test::Connection connection;
  ASSERT_EQ(connection.connect(echo_service), 0);
  EXPECT_EQ(connection.exchange("hello"), "hello");
  const std::string large(60000, 'x');
  EXPECT_EQ(connection.exchange(large), large);

  const auto interrupted = connection.break_a_waiting_receive();
  EXPECT_TRUE(interrupted.waited);
  EXPECT_EQ(interrupted.break_result, 0);
  EXPECT_EQ(interrupted.receive_result, ZTV_BREAK);
  EXPECT_EQ(ZTVCBKQRS(&connection.handle(), 0), 0);
  EXPECT_EQ(connection.exchange("after the reset"), "after the reset");

  EXPECT_EQ(connection.disconnect(), 0);
  EXPECT_TRUE(test::eventually([] { return test::child_processes().empty(); }));
  EXPECT_TRUE(test::eventually([] { return test::named_objects().empty(); }));
}

TEST_P(LocalConnect, FailsForAServerThatCannotStart) {
  test::Connection connection;
  EXPECT_NE(connection.connect("(DESCRIPTION=(ADDRESS=(PROTOCOL=kvq)(PROGRAM=no_such_server)))"),
            0);
  EXPECT_FALSE(connection.open());
  EXPECT_TRUE(test::child_processes().empty());
}

// The entry chooses the system's operations again at every kvq open; a connection that is open
// already goes on with those it was opened with.
TEST_P(LocalConnect, KeepsItsPathWhenALaterOpenChoosesAnother) {
  test::Connection connection;
  ASSERT_EQ(connection.connect(echo_service), 0);
  {
    const test::ChosenSystem without_servers{"3.1"};
    test::Connection failing;
    EXPECT_NE(failing.connect(echo_service), 0);
  }
  EXPECT_EQ(connection.exchange("still there"), "still there");
  const std::string large(20000, 'y');
  EXPECT_EQ(connection.exchange(large), large);
  EXPECT_EQ(connection.disconnect(), 0);
  EXPECT_TRUE(test::eventually([] { return test::child_processes().empty(); }));
}

struct HeardCase {
  const char* system;
  int adapter_number;        // what the adapter gives for a server program that does not exist
  const char* adapter_text;  // the start of its text in the adapter's message file
  const char* traced;        // a line that only this path's connect writes
};

class LocalConnectHeard : public testing::TestWithParam<HeardCase> {
 protected:
  const test::Home home_;
  const test::ChosenSystem system_{GetParam().system};
};

// The adapter traces its connect into the client's trace, and a failed start leaves the adapter's
// own number beneath the session's, on the error stack and in the fatal-connect report.
TEST_P(LocalConnectHeard, TracesItsConnectAndReportsItsOwnNumber) {
  const int number = GetParam().adapter_number;
  home_.set_parameters("TRACE_LEVEL_CLIENT = 16\n");
  test::Connection open;
  ASSERT_EQ(open.connect(echo_service), 0);
  EXPECT_EQ(open.exchange("hello"), "hello");
  const std::string trace = home_.trace();
  EXPECT_THAT(trace, HasSubstr("vxlsrvcon: VXXPORT layer IPC connection has been established.\n"));
  EXPECT_THAT(trace, HasSubstr(GetParam().traced));

  test::Connection failing;
  EXPECT_EQ(failing.connect("(DESCRIPTION=(ADDRESS=(PROTOCOL=kvq)(PROGRAM=no_such_server)))"),
            12203);
  // The open connection keeps the thread's context, and with it the stack, after the failure:
  // the routing call's summary on top, the session's number beneath it, the adapter's beneath that.
  const vxutil_global_context* context = vxutil_task_global().context;
  ASSERT_NE(context, nullptr);
  const std::pair<int, int> expected_stack[] = {
      {session_facility, 12203}, {session_facility, 12560}, {adapter_facility, number}};
  for (std::size_t i = 0; i < std::size(expected_stack); ++i) {
    EXPECT_EQ(vxutil_err_facility_at(context, i), expected_stack[i].first) << i;
    EXPECT_EQ(vxutil_err_code_at(context, i), expected_stack[i].second) << i;
  }

  const std::string log = home_.log();
  EXPECT_THAT(log, HasSubstr("    vxsess main err code: 12560\n"));
  EXPECT_THAT(log,
              HasSubstr("    vxxport main err code: " + std::to_string(number) + "\n    VXLSRV " +
                        std::to_string(number) + ": " + GetParam().adapter_text));
}

INSTANTIATE_TEST_SUITE_P(
    Systems, LocalConnectHeard,
    testing::Values(HeardCase{"95", 102,
                              "a system call failed while the local server was being started",
                              "svxlsrvcall95: entry\n"},
                    HeardCase{"nt", 517,
                              "the local server was started but its channel could not be set up",
                              "svxlsrvcallNT: Successfully established pipe "}),
    [](const auto& tested) { return std::string("win") + tested.param.system; });

// A program may end while the relay to its server still runs; the adapter's code must outlive it.
TEST_P(LocalConnect, AProgramThatEndsRightAfterItsExchangeEndsCleanly) {
  for (int run = 0; run < 8; ++run) {
    const auto outcome =
        test::run({test::built("examples/connect_client"), std::string(echo_service)}, "hello");
    ASSERT_EQ(outcome.status, 0) << "run " << run << ": " << outcome.errors;
    EXPECT_EQ(outcome.output, "hello");
  }
}

INSTANTIATE_TEST_SUITE_P(Systems, LocalConnect, testing::Values("95", "nt"),
                         [](const auto& system) { return std::string("win") + system.param; });

}  // namespace
