// A database client's connection to a local server, from the connect interface down, over each
// path.
#include <gtest/gtest.h>

#include "tests/connect/connect_fixture.h"
#include "tests/support/child.h"
#include "tests/support/home.h"
#include "vxlsrv/tests/local_client.h"

namespace {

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
