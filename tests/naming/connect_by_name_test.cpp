// Connecting by a service name from the names files, end to end against real listeners.

#include <gmock/gmock.h>

#include "tests/connect/connect_fixture.h"
#include "tests/support/home.h"
#include "tests/support/listener.h"

namespace {

using test::Connection;
using test::description;
using test::Listener;
using testing::HasSubstr;

TEST(ConnectByName, ReachesTheListenerThatTheSystemNamesFileNames) {
  const test::Home home;
  const Listener listener;
  home.add_name("sales", description(listener.address()));
  Connection connection;

  ASSERT_EQ(connection.connect("sales"), 0);

  EXPECT_EQ(connection.exchange("hello"), "hello");
  EXPECT_EQ(connection.disconnect(), 0);
}

TEST(ConnectByName, PrefersTheUsersOwnNamesFile) {
  const test::Home home;
  const Listener listener;
  home.add_name("sales", description(test::closed_port()));
  home.write("user/ktpnames.zlk", "# mine\nSALES = " + description(listener.address()) + "\n");
  Connection connection;

  ASSERT_EQ(connection.connect("Sales"), 0);

  EXPECT_EQ(connection.exchange("local"), "local");
}

TEST(ConnectByName, TriesEachDescriptionOfAListUntilOneAnswers) {
  const test::Home home;
  const Listener listener;
  home.add_name("sales", "(DESCRIPTION_LIST=" + description(test::closed_port()) +
                             description(listener.address()) + ")");
  Connection connection;

  ASSERT_EQ(connection.connect("sales"), 0);

  EXPECT_EQ(connection.exchange("either"), "either");
}

TEST(ConnectByName, QualifiesTheNameWithTheDefaultDomain) {
  const test::Home home;
  const Listener listener;
  home.set_parameters("NAMES.DEFAULT_DOMAIN = world\nTRACE_LEVEL_CLIENT = 6\n");
  home.add_name("sales.world", description(listener.address()));
  Connection connection;

  ASSERT_EQ(connection.connect("sales"), 0);

  // The IPC address that a connect puts first is keyed by the name as it was qualified.
  EXPECT_THAT(home.trace(), HasSubstr("(KEY=sales.world)"));
}

TEST(ConnectByName, FailsForANameThatNoNamesFileHolds) {
  const test::Home home;
  home.add_name("sales", description(test::closed_port()));
  // A names server that nobody runs, so that no well-known one is looked up on the network.
  home.set_parameters("NAMES.PREFERRED_SERVERS = " + test::closed_port() + "\n");
  Connection connection;

  EXPECT_EQ(connection.connect("orders"), 12154);
  EXPECT_FALSE(connection.open());
}

}  // namespace
