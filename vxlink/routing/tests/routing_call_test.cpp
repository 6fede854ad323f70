#include <gmock/gmock.h>

#include <array>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "tests/support/allocations.h"
#include "tests/support/home.h"
#include "tests/support/interchange.h"
#include "tests/support/listener.h"
#include "vxlink/routing.h"
#include "vxlink/routing/route_call.h"
#include "vxutil/context.h"

extern "C" int c_caller_route(std::uint16_t* routing_error);

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

constexpr vxutil_program_record client_program = {
    .flags = VXUTIL_SYSTEM_PARAMETERS | VXUTIL_TRACE | VXUTIL_LOG,
    .version = vxutil::product_version,
    .banner_product = "Routing",
    .trace_level_key = "TRACE_LEVEL_CLIENT",
};

test::Listener refusing(const std::string& reply) {
  test::ListenerOptions options;
  options.refusal = reply;
  return test::Listener(options);
}

struct Called {
  int result = 0;
  vxsess_error error;
  std::string reply;
};

/// A client of the routing call, in a context and session of its own.
class Client {
 public:
  explicit Client(std::size_t reply_size = 512) : reply_size_(reply_size) {}

  /// The routing call for a descriptor buffer of the caller's own.
  int call_with(nri_buffer& descriptor, vxsess_error* numbers = nullptr) {
    connection_ = vxsess_connection();
    vxsess_error error;
    return _NRICALL(session_.get(), &connection_, &descriptor, nullptr, nullptr,
                    numbers != nullptr ? numbers : &error);
  }

  Called call(std::string descriptor) {
    connection_ = vxsess_connection();
    std::string reply(reply_size_, '\0');
    nri_buffer descriptor_buffer{static_cast<std::uint16_t>(descriptor.size()),
                                 static_cast<std::uint16_t>(descriptor.size() + 1),
                                 descriptor.data()};
    nri_buffer reply_buffer{0, static_cast<std::uint16_t>(reply.size()), reply.data()};
    vxsess_connect_info info{};
    Called called;
    called.result = _NRICALL(session_.get(), &connection_, &descriptor_buffer, &reply_buffer, &info,
                             &called.error);
    called.reply = reply.substr(0, reply_buffer.length);
    return called;
  }

  /// Sends a text on the call just made and gives what comes back.
  std::string exchange(std::string text) {
    auto count = static_cast<std::uint16_t>(text.size());
    std::uint8_t type = 0;
    if (vxsess_data_op(connection_, vxsess::DataOp::send, text.data(), &count, &type,
                       vxsess::data_flag::push) != 0) {
      return "send failed";
    }
    std::string received;
    while (received.size() < text.size()) {
      std::array<char, 256> buffer{};
      count = static_cast<std::uint16_t>(buffer.size());
      if (vxsess_data_op(connection_, vxsess::DataOp::receive, buffer.data(), &count, &type, 0) !=
          0) {
        return received + " (receive failed)";
      }
      received.append(buffer.data(), count);
    }
    return received;
  }

  [[nodiscard]] bool connected() const { return connection_.connected(); }

 private:
  std::size_t reply_size_;
  vxutil::ContextUse context_ = *vxutil::attach(&client_program);
  vxsess::SessionUse session_ = vxsess::open_session(*context_);
  vxsess_connection connection_;
};

std::string description(const std::string& addresses, const std::string& more = {}) {
  return "(DESCRIPTION=" + addresses + "(CONNECT_DATA=(SID=sales)" + more + "))";
}

/// A descriptor of the listener as a destination in the community "far".
std::string far_away(const test::Listener& listener) {
  return description(test::with_elements(listener.address(), "(COMMUNITY=far)"));
}

std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(RoutingCall, WithoutRoutingFilesCallsTheAddressesInTurn) {
  const test::Home home;
  const test::Listener live;
  Client client;

  const Called called =
      client.call(description(test::address_list({test::closed_port(), live.address()})));

  ASSERT_EQ(called.result, 0) << called.error.session_error;
  EXPECT_EQ(called.error.routing_error, 0);
  EXPECT_EQ(client.exchange("hello"), "hello");

  // A bare address stands for a description that holds it.
  ASSERT_EQ(client.call(live.address()).result, 0);
  EXPECT_EQ(client.exchange("bare"), "bare");
}

TEST(RoutingCall, CallsAtOnceWhenTheNavigationFileNamesNoLocalCommunity) {
  const test::Home home;
  const test::Listener live;
  home.write("network/admin/ktpnav.zlk", "PREFERRED_NAVIGATORS = " + test::closed_port() + "\n");
  Client client;

  // The record that such a file leaves serves the very first call too.
  EXPECT_EQ(client.call(description(live.address())).result, 0);
}

TEST(RoutingCall, ReportsTheLastAddressThatFailed) {
  const test::Home home;
  home.set_parameters("TRACE_LEVEL_CLIENT = 16\n");
  Client client;

  const Called single = client.call(description(test::closed_port()));
  EXPECT_EQ(single.result, -1);
  EXPECT_EQ(single.error.routing_error, 12224);  // nobody listens at the destination
  EXPECT_EQ(single.error.session_error, vxsess::error::no_listener);
  EXPECT_EQ(count_of(home.trace(), "nricdt: Call failed..."), 1);  // a destination is not retried

  const Called list =
      client.call(description(test::address_list({test::closed_port(), test::closed_port()})));
  EXPECT_EQ(list.error.routing_error, 12203);
  EXPECT_EQ(list.error.session_error, vxsess::error::no_listener);
}

TEST(RoutingCall, RefusesACallerWithoutSessionOrConnection) {
  std::uint16_t routing_error = 0;
  EXPECT_EQ(c_caller_route(&routing_error), -1);
  EXPECT_EQ(routing_error, 12209);
}

TEST(RoutingCall, RefusesDescriptorsWithoutAddresses) {
  const test::Home home;
  Client client;
  for (const char* descriptor : {"(DESCRIPTION=(CONNECT_DATA=(SID=x)))", "(DESCRIPTION=", ""}) {
    EXPECT_EQ(client.call(descriptor).error.routing_error, 12196) << descriptor;
  }
}

TEST(RoutingCall, HandsAListenersRefusalBack) {
  const test::Home home;
  const test::Listener refuser = refusing("(DESCRIPTION=(ERR=12514))");
  Client client;

  const Called called = client.call(description(refuser.address()));

  EXPECT_EQ(called.result, -1);
  EXPECT_EQ(called.error.routing_error, 12204);
  EXPECT_EQ(called.error.session_error, vxsess::error::refused);
  EXPECT_EQ(called.reply, "(DESCRIPTION=(ERR=12514))");
}

TEST(RoutingCall, EndsACallWhoseReplyDoesNotFit) {
  const test::Home home;
  const test::Listener refuser = refusing("(DESCRIPTION=(ERR=12514))");
  Client client(10);

  const Called called = client.call(description(refuser.address()));

  EXPECT_EQ(called.result, -1);
  EXPECT_EQ(called.error.routing_error, 12201);
  EXPECT_EQ(called.reply, "");
  EXPECT_FALSE(client.connected());
}

TEST(RoutingCall, GoesThroughTheNextManagerWhenOneWasKilled) {
  const test::Home home;
  home.set_parameters("TRACE_LEVEL_CLIENT = 16\n");
  const test::Listener live;
  test::ConnectionManager dead("cm1");
  test::ConnectionManager cm2("cm2");
  home.write("network/admin/ktpnav.zlk", test::preferred_managers(dead, cm2));
  dead.kill();
  Client client;

  const Called called = client.call(far_away(live));

  ASSERT_EQ(called.result, 0) << called.error.routing_error << " " << called.error.session_error;
  EXPECT_EQ(client.exchange("through cm2"), "through cm2");
  // The caller told the second manager that the first one failed for its community.
  EXPECT_THAT(cm2.next_report(), HasSubstr("(FG=(cm1=(T=0)(C=home)))"));
  // A manager that nobody answers for is tried three times before the route is given up.
  EXPECT_EQ(count_of(home.trace(), "nricdt: Call failed..."), 3);
}

TEST(RoutingCall, TakesThePreferredManagersInRotation) {
  const test::Home home;
  const test::Listener live;
  test::ConnectionManager cm1("cm1");
  test::ConnectionManager cm2("cm2");
  std::string file = test::preferred_managers(cm1, cm2);
  file.replace(file.find("DISABLE_CLIENT_SIDE_LOAD_BALANCING = on"), 39, "CLIENT_PROCESS_ID = 3");
  home.write("network/admin/ktpnav.zlk", file);
  Client client;
  const std::string destination = far_away(live);

  // Process 3 of two managers starts at the second; each call starts one further on.
  for (test::ConnectionManager* expected : {&cm2, &cm1, &cm2}) {
    ASSERT_EQ(client.call(destination).result, 0);
    EXPECT_EQ(client.exchange("turn"), "turn");
    EXPECT_THAT(expected->next_report(), StartsWith("call "));
  }
}

TEST(RoutingCall, ReadsWhatARefusingInterchangeSays) {
  // The first manager answers as told, the second relays unless told otherwise; "@cm2" stands for
  // the second one's address.
  const struct {
    std::vector<std::string> first;
    std::vector<std::string> second;
    int result;
    int routing_error;
  } cases[] = {
      {{"--refuse", "NOCONN"}, {}, 0, 0},
      {{"--refuse", "ACPTFAIL"}, {}, 0, 0},
      {{"--refuse", "NOCONN"}, {"--refuse", "NOCONN", "--no-failed-list"}, -1, 12198},
      {{"--refuse", "NOROUTE", "--no-failed-list"}, {}, 0, 0},  // the manager is marked failed
      {{"--refuse", "NOROUTE"}, {}, -1, 0},                     // the interchange's last word
      {{"--refuse", "NETWORK"}, {}, -1, 12198},  // asked again and again, then given up
      {{"--redirect", "@cm2"}, {}, 0, 0},
      {{"--redirect", "self"}, {"--redirect", "self"}, -1, 12198},
      {{"--redirect-local", "far"}, {"--refuse", "NOCONN"}, 0, 0},  // the destination directly
      {{"--reply",
        "(DESCRIPTION=(GWAY=(ERROR=NOCONN)(ERROR_STACK=12231,12564,0,0)(FADRL=(FC=)(FG=))))"},
       {},
       0,
       0},
      {{"--reply",
        "(DESCRIPTION=(GWAY=(ERROR=NOCONN)(ERROR_STACK=12231,12564)(FADRL=(FC=)(FG=))))"},
       {},
       -1,
       12204},
      {{"--reply", "(DESCRIPTION=(GWAY=(ERROR=7)))"}, {}, -1, 12204},
      {{"--reply", "(DESCRIPTION=(ERR=12514))"}, {}, -1, 12204},
      {{"--reply", "not a name-value text"}, {}, -1, 12204},
  };
  for (const auto& [first, second, result, routing_error] : cases) {
    const test::Home home;
    const test::Listener live;
    test::ConnectionManager cm2("cm2", second);
    std::vector<std::string> options = first;
    for (std::string& option : options) {
      if (option == "@cm2") option = test::with_elements(cm2.address(), "(VXRELAYD_NAME=cm2)");
    }
    test::ConnectionManager cm1("cm1", options);
    home.write("network/admin/ktpnav.zlk", test::preferred_managers(cm1, cm2));
    Client client;

    const Called called = client.call(far_away(live));

    const std::string label = first.back() + " then " + (second.empty() ? "relay" : second.back());
    EXPECT_EQ(called.result, result) << label;
    EXPECT_EQ(called.error.routing_error, routing_error) << label;
    if (result == 0) {
      EXPECT_EQ(client.exchange("relayed"), "relayed") << label;
    }
  }
}

TEST(RoutingCall, TakesTheGatewayThatANavigatorNames) {
  const test::Home home;
  const test::Listener live;
  test::ConnectionManager gateway("gw");
  test::Navigator navigator({"--route", "far=" + gateway.address()});
  home.write("network/admin/ktpnav.zlk", test::through_navigators(navigator.address()));
  Client client;

  const Called called = client.call(far_away(live));

  ASSERT_EQ(called.result, 0) << called.error.routing_error << " " << called.error.session_error;
  EXPECT_EQ(client.exchange("via the gateway"), "via the gateway");
  EXPECT_THAT(navigator.next_report(), StartsWith("call "));
  EXPECT_THAT(navigator.next_report(),
              AllOf(StartsWith("request 20 (REQ=(TYPE=20)(COMMUNITY_LIST=(COMMUNITY=home))"),
                    HasSubstr("(DCVXES=(COMMUNITY=far))")));
}

TEST(RoutingCall, CallsDirectlyIntoACommunityThatTheNavigatorCallsLocal) {
  const test::Home home;
  const test::Listener live;
  test::Navigator navigator({"--local", "far"});
  home.write("network/admin/ktpnav.zlk", test::through_navigators(navigator.address()));
  Client client;

  const Called called = client.call(far_away(live));

  ASSERT_EQ(called.result, 0) << called.error.routing_error << " " << called.error.session_error;
  EXPECT_EQ(client.exchange("direct"), "direct");
}

TEST(RoutingCall, ReportsWhatTheNavigatorCouldNotDo) {
  const test::Home home;
  const test::Listener live;
  test::Navigator no_route({"--no-route"});
  test::Navigator oversized({"--oversized-first", "--local", "far"});
  const std::string destination = far_away(live);
  const auto use = [&](const test::Navigator& navigator) {
    home.write("network/admin/ktpnav.zlk", test::through_navigators(navigator.address()));
  };

  use(no_route);
  EXPECT_EQ(Client().call(destination).error.routing_error, 12198);

  // An answer too long to take leaves nothing behind for the next request on the same line.
  use(oversized);
  Client client;
  EXPECT_EQ(client.call(destination).error.routing_error, 12217);
  EXPECT_EQ(client.call(destination).result, 0);
}

TEST(RoutingCall, GivesUpOnANavigatorThatTricklesItsAnswerWithinTheCallTimeout) {
  using namespace std::chrono_literals;
  const test::Home home;
  home.set_parameters("TARVIX.CALL_TIMEOUT = 1\n");
  const test::Listener live;
  test::Navigator trickling({"--fault", "trickle", "--local", "far"});
  home.write("network/admin/ktpnav.zlk", test::through_navigators(trickling.address()));
  const std::string destination = far_away(live);

  // Two attempts of one time-out each; the whole answer would take a minute or more.
  auto call = std::async(std::launch::async, [&] { return Client().call(destination); });
  const bool ended = call.wait_for(10s) == std::future_status::ready;
  trickling.kill();  // ends a call that still waits
  const Called called = call.get();

  ASSERT_TRUE(ended) << "still waiting for the navigator after 10 s";
  EXPECT_EQ(called.result, -1);
  EXPECT_EQ(called.error.session_error, 12535);
  EXPECT_EQ(called.error.routing_error, 12197);  // no complete answer in two attempts
}

TEST(RoutingCall, HandsTheFailedAddressListBackToACallerThatKeepsIt) {
  const test::Home home;
  const test::Listener live;
  Client client;
  std::string descriptor = "(DESCRIPTION=" + live.address() +
                           "(FADRL=(FC=)(FG=(cm9=(T=0)(C=x)))(COMMUNITY_LIST=(COMMUNITY=x))))";
  descriptor.resize(1024, ' ');
  nri_buffer buffer{static_cast<std::uint16_t>(descriptor.find(' ')),
                    static_cast<std::uint16_t>(descriptor.size()), descriptor.data()};

  EXPECT_EQ(client.call_with(buffer), 0);

  // The list as it stood when the call ended: the one handed in, since nothing failed.
  EXPECT_EQ(std::string_view(descriptor.data(), buffer.length),
            "(DESCRIPTION=" + live.address() + "(FADRL=(FC=)(FG=(cm9=(T=0)(C=x)))" +
                "(COMMUNITY_LIST=(COMMUNITY=x))))");
}

TEST(RoutingCall, EndsACallWhoseFailedAddressListDoesNotFitTheCallersBuffer) {
  const test::Home home;
  const test::Listener live;
  Client client;
  // A list without communities gives way to the record's own, which is longer.
  std::string descriptor = "(DESCRIPTION=" + live.address() + "(FADRL=))";
  const auto length = static_cast<std::uint16_t>(descriptor.size());
  descriptor.push_back('\0');
  nri_buffer buffer{length, static_cast<std::uint16_t>(length + 1), descriptor.data()};
  vxsess_error error;

  EXPECT_EQ(client.call_with(buffer, &error), -1);

  EXPECT_EQ(error.routing_error, 12201);
  EXPECT_EQ(buffer.length, 0);
  EXPECT_FALSE(client.connected());
}

TEST(RoutingCall, ContactsTheNavigatorsAgainWhenTheLineToOneBroke) {
  const test::Home home;
  const test::Listener live;
  test::Navigator first({"--local", "far"});
  test::Navigator second({"--local", "far"});
  home.write(
      "network/admin/ktpnav.zlk",
      test::through_navigators("(NAVIGATOR_LIST=" + first.address() + second.address() + ")"));
  Client client;
  const std::string destination = far_away(live);

  ASSERT_EQ(client.call(destination).result, 0);
  first.kill();
  const Called called = client.call(destination);

  EXPECT_EQ(called.result, 0) << called.error.routing_error << " " << called.error.session_error;
  EXPECT_THAT(second.next_report(), StartsWith("call "));
}

TEST(RoutingCall, SurvivesEachAllocationFailing) {
  const test::Home home;
  const test::Listener live;
  test::ConnectionManager cm1("cm1", {"--refuse", "NOCONN", "--quiet"});
  test::ConnectionManager cm2("cm2", {"--quiet"});
  home.write("network/admin/ktpnav.zlk", test::preferred_managers(cm1, cm2));
  Client client;
  std::string descriptor = far_away(live);
  nri_buffer buffer{static_cast<std::uint16_t>(descriptor.size()),
                    static_cast<std::uint16_t>(descriptor.size()), descriptor.data()};

  const std::size_t failures = test::fail_each_allocation([&] { return client.call_with(buffer); });

  EXPECT_GT(failures, 10U);
}

TEST(RoutingCall, FollowsASourceRoute) {
  const test::Home home;
  const test::Listener live;
  Client client;

  const Called called = client.call("(DESCRIPTION=(PATH_LIST=" + live.address() + "))");

  ASSERT_EQ(called.result, 0) << called.error.routing_error << " " << called.error.session_error;
  EXPECT_EQ(client.exchange("last hop"), "last hop");
}

TEST(RoutingCall, KeepsPasswordsOutOfTheTrace) {
  const test::Home home;
  home.set_parameters("TRACE_LEVEL_CLIENT = 16\n");
  const test::Listener live;
  test::ConnectionManager cm1("cm1");
  test::ConnectionManager cm2("cm2");
  home.write("network/admin/ktpnav.zlk", test::preferred_managers(cm1, cm2));
  Client client;

  const Called called =
      client.call(description(test::with_elements(live.address(), "(COMMUNITY=far)"),
                              "(PASSWORD=sesame)(NEW_PASSWORD=newsecret)"));

  ASSERT_EQ(called.result, 0);
  EXPECT_THAT(cm1.next_report(), HasSubstr("(PASSWORD=sesame)"));
  const std::string trace = home.trace();
  EXPECT_THAT(trace, HasSubstr("Making call with following address information"));
  EXPECT_THAT(trace, AllOf(Not(HasSubstr("sesame")), Not(HasSubstr("newsecret"))));
}

TEST(RoutingCall, AsksANavigatorForTheAddressOfAConnectionManager) {
  const test::Home home;
  const std::string manager = "(ADDRESS=(PROTOCOL=tcp)(HOST=127.0.0.1)(PORT=7))";
  test::Navigator navigator({"--manager", "cm1=" + manager});
  home.write("network/admin/ktpnav.zlk", "PREFERRED_NAVIGATORS = " + navigator.address() + "\n");
  const auto context = *vxutil::attach(&client_program);
  (void)nrigbi(context.get());
  const auto session = vxsess::open_session(*context);
  const auto address_of = [&](const std::string& name) -> std::string {
    std::optional<vxutil::Binding> address;
    if (nrguga(*context, session.get(), name, address) != 0) return "failed";
    return vxutil_nv_to_text(*address);
  };

  EXPECT_EQ(address_of("cm1"), manager);
  EXPECT_EQ(address_of("(ADDRESS=(PROTOCOL=ipc)(KEY=cm2))"), "(ADDRESS=(PROTOCOL=ipc)(KEY=cm2))");
  EXPECT_EQ(address_of("cm3"), "failed");
  EXPECT_EQ(address_of(std::string(240, 'c')), "failed");
  EXPECT_THAT(navigator.next_report(), StartsWith("call "));
  EXPECT_EQ(navigator.next_report(), "request 9 (REQ=(TYPE=9)(VXRELAYD_NAME=cm1))");
  EXPECT_EQ(navigator.next_report(), "request 9 (REQ=(TYPE=9)(VXRELAYD_NAME=cm3))");
}

}  // namespace
