#include <gmock/gmock.h>

#include <string>

#include "tests/support/child.h"
#include "tests/support/home.h"
#include "tests/support/interchange.h"
#include "tests/support/listener.h"

// Routed calls of a database client, as the connect_client example makes them through the public
// interface: every peer is a process of its own.

namespace {

using testing::HasSubstr;
using testing::StartsWith;

std::string far_service(const test::Listener& listener) {
  return "(DESCRIPTION=" + test::with_elements(listener.address(), "(COMMUNITY=far)") +
         "(CONNECT_DATA=(SID=sales)))";
}

test::Outcome run_client(const std::string& service, const std::string& input) {
  return test::run({test::built("examples/connect_client"), service}, input);
}

TEST(RoutedClient, ReachesItsServiceThroughTheManagerThatIsLeft) {
  const test::Home home;
  const test::Listener live;
  test::ConnectionManager first("cm1");
  test::ConnectionManager second("cm2");
  home.write("network/admin/ktpnav.zlk", test::preferred_managers(first, second));
  first.kill();
  const std::string input(20000, 'r');

  const test::Outcome outcome = run_client(far_service(live), input);

  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(outcome.output, input);
  EXPECT_THAT(second.next_report(), HasSubstr("(FG=(cm1=(T=0)(C=home)))"));
}

TEST(RoutedClient, ReachesItsServiceThroughTheGatewayOfANavigator) {
  const test::Home home;
  const test::Listener live;
  test::ConnectionManager gateway("gw");
  test::Navigator navigator({"--route", "far=" + gateway.address()});
  home.write("network/admin/ktpnav.zlk", test::through_navigators(navigator.address()));

  const test::Outcome outcome = run_client(far_service(live), "asked the way");

  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(outcome.output, "asked the way");
  EXPECT_THAT(gateway.next_report(), StartsWith("call "));
}

TEST(RoutedClient, FailsWhenInterchangesRedirectForEver) {
  const test::Home home;
  const test::Listener live;
  test::ConnectionManager first("cm1", {"--redirect", "self", "--quiet"});
  test::ConnectionManager second("cm2", {"--redirect", "self", "--quiet"});
  home.write("network/admin/ktpnav.zlk", test::preferred_managers(first, second));

  const test::Outcome outcome = run_client(far_service(live), "x");

  EXPECT_EQ(outcome.status, 1);
  EXPECT_THAT(outcome.errors, StartsWith("12198 "));
}

}  // namespace
