#include <gmock/gmock.h>

#include <cstdlib>

#include "tests/support/child.h"
#include "tests/support/home.h"
#include "tests/support/listener.h"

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
  const test::Outcome got = test::run({client, "listener", "control", "trc_level"});
  EXPECT_EQ(got.output, "9\n");

  ::unsetenv("CONTROL_PASSWORD");
  const test::Outcome refused = test::run({client, "listener", "control", "status"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.errors, HasSubstr("KTP 1169: the listener refused the password"));
  EXPECT_EQ(refused.output, "");
}

}  // namespace
