// A session call to a local server, over each path, as a database client's connection makes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "platform/vxsess/tests/caller.h"
#include "system/pipe.h"
#include "tests/support/child.h"
#include "vxlsrv/tests/local_client.h"
#include "vxxport/transport.h"

namespace {

using vxsess::Marker;
using vxsess::testing::Caller;
using vxsess::testing::receive_once;
using vxsess::testing::receive_text;
using vxsess::testing::send_marker;
using vxsess::testing::send_text;

constexpr std::string_view echo_address = "(ADDRESS=(PROTOCOL=kvq)(PROGRAM=echo_server))";

class LocalSession : public testing::TestWithParam<const char*> {
 protected:
  Caller caller_;
  const test::ChosenSystem system_{GetParam()};
};

TEST_P(LocalSession, CarriesDataBreaksAndResets) {
  vxsess_connection connection;
  std::string reply;
  ASSERT_EQ(caller_.call(connection, echo_address, "(CONNECT_DATA=(SID=x))", &reply), 0)
      << connection.error.session_error;
  ASSERT_EQ(send_text(connection, "hello"), 0);
  EXPECT_EQ(receive_text(connection, 5), "hello");
  const std::string long_text(5000, 'l');
  ASSERT_EQ(send_text(connection, long_text), 0);
  EXPECT_EQ(receive_text(connection, long_text.size()), long_text);

  ASSERT_EQ(send_marker(connection, Marker::break_), 0);
  auto answer = receive_once(connection);
  EXPECT_EQ(answer.packet_type, 17);
  EXPECT_EQ(answer.bytes, "\x01");
  ASSERT_EQ(send_text(connection, "dropped"), 0);
  ASSERT_EQ(send_marker(connection, Marker::reset), 0);
  connection.session_flags |= vxsess::flag::drop_data;
  answer = receive_once(connection);
  connection.session_flags &= ~vxsess::flag::drop_data;
  EXPECT_EQ(answer.packet_type, 17);
  EXPECT_EQ(answer.bytes, "\x02");
  ASSERT_EQ(send_text(connection, "after"), 0);
  EXPECT_EQ(receive_text(connection, 5), "after");

  EXPECT_EQ(vxsess_disconnect(connection, 0), 0);
  EXPECT_TRUE(test::eventually([] { return test::child_processes().empty(); }))
      << "the server ends with the session";
  EXPECT_TRUE(test::eventually([] { return test::named_objects().empty(); }));
}

TEST_P(LocalSession, AServerThatCannotStartFailsTheCall) {
  vxsess_connection connection;
  EXPECT_EQ(caller_.call(connection, "(ADDRESS=(PROTOCOL=kvq)(PROGRAM=no_such_server))"), -1);
  EXPECT_EQ(connection.error.session_error, 12560);
  EXPECT_FALSE(connection.connected());
  EXPECT_TRUE(test::child_processes().empty());
}

TEST(LocalChannels, OpensFromTwoThreadsAtOnceEachRunTheEntryOnTheirOwn) {
  // Every kvq open runs the adapter's entry again while other opens go on. On a system without
  // local servers every open fails, so the opens overlap without starting anything.
  const Caller caller;
  const test::ChosenSystem system{"3.1"};
  const auto parsed = vxutil_nv_parse("(ADDRESS=(PROTOCOL=kvq)(PROGRAM=echo_server))");
  ASSERT_TRUE(parsed);
  const auto opens = [address = &*parsed] {
    int failed = 0;
    for (int round = 0; round < 200; ++round) {
      const auto opened = vxxport::open(*address, sys::Deadline::after(std::chrono::seconds(30)));
      if (opened.failure.number == 12560 &&
          opened.failure.secondary == static_cast<std::uint16_t>(vxxport::Step::connect)) {
        ++failed;
      }
    }
    return failed;
  };
  int other = 0;
  std::thread second([&] { other = opens(); });
  EXPECT_EQ(opens(), 200);
  second.join();
  EXPECT_EQ(other, 200);
}

TEST(LocalChannels, AChannelWhoseServerIsKilledWhileDataFlowsEnds) {
  const Caller caller;
  const auto parsed = vxutil_nv_parse("(ADDRESS=(PROTOCOL=kvq)(PROGRAM=echo_server)(ARGS=raw))");
  ASSERT_TRUE(parsed);
  const auto opened = vxxport::open(*parsed, sys::Deadline::after(std::chrono::seconds(30)));
  ASSERT_TRUE(opened) << opened.failure.number;
  const int channel = opened.channel.descriptor.get();
  const auto servers = test::child_processes();
  ASSERT_EQ(servers.size(), 1U);

  // Both directions of the relay are busy when the server goes.
  std::thread writer([channel] {
    const std::string block(65536, 'w');
    while (sys::write_all_bytes(channel, block.data(), block.size())) {
    }
  });
  std::string echoed(65536, '\0');
  ASSERT_GT(sys::read_some(channel, echoed.data(), echoed.size()), 0);
  ::kill(servers[0], SIGKILL);
  long count = 0;
  while ((count = sys::read_some(channel, echoed.data(), echoed.size())) > 0) {
  }
  EXPECT_LE(count, 0) << "the channel ends, at its end or reset";
  writer.join();
  EXPECT_TRUE(test::eventually([] { return test::child_processes().empty(); }));
}

INSTANTIATE_TEST_SUITE_P(Systems, LocalSession, testing::Values("95", "nt"),
                         [](const auto& system) { return std::string("win") + system.param; });

}  // namespace
