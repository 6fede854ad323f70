/*
 * Runs the built control_client program as a child process against servers that the test starts,
 * and checks its exit status, its output and its error text. The home's parameter file is written
 * before the first run, because there the name control stands for the address of the test's
 * listener. The password reaches the client through its environment, not through an argument.
 */
#include <gmock/gmock.h>

#include <cstdlib>

#include "tests/support/child.h"
#include "tests/support/home.h"
#include "tests/support/listener.h"
#include "tests/support/names_server.h"

namespace {

using testing::HasSubstr;

TEST(ControlClient, SetsAndReadsAParameterWithThePasswordOfItsEnvironment) {
  const test::Home home;
  const test::Listener listener({.password = "secret"});
  home.set_parameters("control = " + listener.address() + "\n");
  const std::string client = test::built("examples/control_client");

  ::setenv("CONTROL_PASSWORD", "secret", 1);
  const test::Outcome set = test::run({client, "listener", "control", "trc_level", "9"});
  EXPECT_EQ(set.status, 0) << set.errors;
  EXPECT_EQ(set.output, "9\n");
  // Without the fourth argument the same command reads. The 9 comes from the listener, since the
  // process that set it has ended.
  const test::Outcome got = test::run({client, "listener", "control", "trc_level"});
  EXPECT_EQ(got.output, "9\n");

  ::unsetenv("CONTROL_PASSWORD");
  const test::Outcome refused = test::run({client, "listener", "control", "status"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.errors, HasSubstr("KTP 1169: the listener refused the password"));
  EXPECT_EQ(refused.output, "");
}

// Each form of a value that the control library's page offers, typed as a user types it.
TEST(ControlClient, SetsEachFormOfAValueAsItWasTyped) {
  const test::Home home;
  const test::Listener listener;
  const test::NamesServer names;
  home.set_parameters("control = " + listener.address() +
                      "\nnames.preferred_servers = " + names.address() + "\n");
  const std::string client = test::built("examples/control_client");
  // The rows run in order against the same two servers. A bare 90 counts as seconds and is shown
  // as 1 minute 30 seconds, while 1:30:00 is hours, minutes and seconds.
  const struct {
    const char* service;
    const char* keyword;
    const char* value;
    int status;
    const char* shown;
  } cases[] = {
      {"names", "cache_checkpoint_interval", "now", 0, "0.01 seconds\n"},
      {"names", "cache_checkpoint_interval", "OFF", 0, "never\n"},
      {"names", "reset_stats_interval", "90", 0, "1 minute 30 seconds\n"},
      {"names", "reset_stats_interval", "1:30:00", 0, "1 hour 30 minutes\n"},
      {"names", "log_stats_interval", "3 days", 0, "3 days\n"},
      {"names", "trace_level", "ADMIN", 0, "6\n"},
      {"names", "trace_level", "4", 0, "4\n"},
      {"listener", "log_status", "on", 0, "1\n"},
      {"listener", "log_status", "off", 0, "0\n"},
      {"listener", "log_status", "0", 1, ""},  // a number is no on or off word
      {"listener", "connect_timeout", "25", 0, "25\n"},
  };
  for (const auto& each : cases) {
    // The names server is called by its address itself, the listener by its name in the parameter
    // file.
    const std::string name = std::string(each.service) == "names" ? names.address() : "control";
    const test::Outcome set = test::run({client, each.service, name, each.keyword, each.value});
    EXPECT_EQ(set.status, each.status) << each.keyword << " " << each.value << ": " << set.errors;
    EXPECT_EQ(set.output, each.shown) << each.keyword << " " << each.value;
  }
  // The table compares status and output alone, so the refused row is run once more for its error
  // number.
  const test::Outcome refused = test::run({client, "listener", "control", "log_status", "0"});
  EXPECT_THAT(refused.errors, HasSubstr("KTP 1111"));
}

}  // namespace
