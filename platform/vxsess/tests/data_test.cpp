/*
 * Exercises open connections: data streams, markers, broken lines, signals, event waits, keepalive
 * and descriptors. Most tests start from Connected, whose listener by default sends data back as
 * it came, so a test reads its own bytes again. Interrupter breaks into blocking calls with
 * signals, and the descriptor helpers look at the process's sockets from outside the session
 * layer. Where one error number is checked twice, the record is cleared in between, so that the
 * second check cannot pass on the first failure.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "platform/vxsess/tests/caller.h"
#include "tests/support/allocations.h"
#include "tests/support/listener.h"

namespace vxsess::testing {
namespace {

/// A caller connected to a listener of its own.
struct Connected {
  // Uses EXPECT because the ASSERT macros return from the function, which a constructor does not
  // allow.
  explicit Connected(const test::ListenerOptions& options = {}, std::string_view parameters = {})
      : caller(parameters), listener(options) {
    EXPECT_EQ(caller.call(connection, listener.address()), 0);
  }

  // Members are destroyed in reverse order, so the connection goes first, while its session and
  // its listener still exist.
  Caller caller;
  test::Listener listener;
  vxsess_connection connection;
};

TEST(Data, ManyFramesMakeOneStream) {
  Connected line({.buffer_size = 512});
  std::string sent(3 << 20, '\0');
  // The fixed seed gives the same bytes on each run.
  std::minstd_rand random(7);
  for (char& c : sent) c = static_cast<char>(random());

  std::string received;
  // Reading has to run beside the sending. The far end returns what it gets, so with nobody
  // reading, both directions could fill up and the sends would stall.
  std::thread reader([&] { received = receive_text(line.connection, sent.size()); });
  // The 3145728 bytes go out as 78 pieces of 40000 and a last one of 25728. Each piece fits the
  // 16-bit count, and each is far larger than the 512-byte buffer size, so it has to be split.
  for (std::size_t at = 0; at < sent.size(); at += 40000) {
    const std::string_view piece = std::string_view(sent).substr(at, 40000);
    std::uint16_t count = static_cast<std::uint16_t>(piece.size());
    std::uint8_t type = 1;
    ASSERT_EQ(vxsess_data_op(line.connection, DataOp::send, const_cast<char*>(piece.data()), &count,
                             &type, 0),
              0);
  }
  std::uint8_t type = 1;
  // A send without data but with the push flag sends out what is still held back; without it the
  // reader could wait for the tail for ever.
  ASSERT_EQ(vxsess_data_op(line.connection, DataOp::send, nullptr, nullptr, &type, data_flag::push),
            0);
  reader.join();
  // Compared inside EXPECT_TRUE so that a failure does not print megabytes of random bytes.
  EXPECT_TRUE(received == sent);
}

TEST(Data, ExchangeAllocatesNothing) {
  Connected line;
  const auto exchange = [&] {
    std::array<char, 64> text{};
    std::uint16_t count = text.size();
    std::uint8_t type = 1;
    EXPECT_EQ(vxsess_data_op(line.connection, DataOp::send, text.data(), &count, &type, 0), 0);
    // count goes in as the room left and comes out as the bytes received, so a reply in several
    // parts is put together here.
    for (std::size_t have = 0; have < text.size(); have += count) {
      count = static_cast<std::uint16_t>(text.size() - have);
      EXPECT_EQ(
          vxsess_data_op(line.connection, DataOp::receive, text.data() + have, &count, &type, 0),
          0);
    }
  };
  // The first round is not counted, so anything set up once on first use does not disturb the
  // figure.
  exchange();
  EXPECT_EQ(test::count_allocations([&] {
              for (int i = 0; i < 10; ++i) exchange();
            }),
            0U);
}

TEST(Data, SmallSendsWaitForAReceive) {
  Connected line;
  std::uint16_t count = 3;
  std::uint8_t type = 1;
  for (const char* piece : {"one", "two"}) {
    ASSERT_EQ(
        vxsess_data_op(line.connection, DataOp::send, const_cast<char*>(piece), &count, &type, 0),
        0);
  }
  // Nothing has gone out, so nothing comes back until the receive sends it.
  vxsess_connection* watched[] = {&line.connection};
  // A timeout of 0 makes the wait a mere look at the connection; event stays 0 because nothing has
  // come in.
  ASSERT_EQ(vxsess_event_setup(line.caller.session(), watched, {.timeout_seconds = 0}, nullptr), 0);
  ASSERT_EQ(vxsess_event_wait(line.caller.session(), &line.connection), 0);
  EXPECT_EQ(line.connection.event, 0);
  EXPECT_EQ(receive_text(line.connection, 6), "onetwo");
}

TEST(Data, BufferOperationsCarryTheUsedPart) {
  Connected line;
  std::array<std::uint8_t, 512> area{};
  // The last field is the used part: 4 of the 512 bytes are to be sent.
  vxsess_buffer buffer{area.data(), area.size(), 4};
  std::ranges::copy(std::string_view("ping"), area.begin());
  std::uint8_t type = 1;
  ASSERT_EQ(vxsess_data_op(line.connection, DataOp::send_buffer, &buffer, nullptr, &type, 0), 0);
  // Reset so that the length checked below can only come from the receive.
  buffer.used = 0;
  ASSERT_EQ(vxsess_data_op(line.connection, DataOp::receive_buffer, &buffer, nullptr, &type, 0), 0);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(std::string(area.begin(), area.begin() + buffer.used), "ping");

  // A receive of fewer bytes than asked for says that more may follow.
  std::uint16_t count = 100;
  ASSERT_EQ(send_text(line.connection, "abc"), 0);
  ASSERT_EQ(vxsess_data_op(line.connection, DataOp::receive, area.data(), &count, &type, 0), 0);
  EXPECT_EQ(count, 3);
  EXPECT_NE(line.connection.line_state & line::more_data, 0);
}

TEST(Data, FaultsOfTheFarEndInMidStreamAreNumbered) {
  const struct {
    const char* fault;
    int number;
  } cases[] = {
      {"cut", 12570},
      {"die", 12570},  // the line ends inside a frame
      {"oversized", 12570},
      {"unknown", 12570},
  };
  // Asking for 1000 bytes after sending 5 makes receive_text go on until a receive fails, which
  // leaves the number to check in the record.
  for (const auto& c : cases) {
    Connected line({.buffer_size = 1000, .fault = c.fault});
    ASSERT_EQ(send_text(line.connection, "hello"), 0);
    // What did arrive of a cut frame is data like any other.
    const std::string received = receive_text(line.connection, 1000);
    EXPECT_THAT(received, ::testing::AnyOf("", "x")) << c.fault;
    EXPECT_EQ(line.connection.error.session_error, c.number) << c.fault;
    // The line stays broken.
    line.connection.error = {};
    EXPECT_EQ(receive_once(line.connection).result, -1) << c.fault;
    EXPECT_EQ(line.connection.error.session_error, c.number) << c.fault;
  }
}

TEST(Data, DeadPeerGivesEndOfFileAndNoSignal) {
  Connected line;
  line.listener.kill();
  EXPECT_EQ(receive_once(line.connection).result, -1);
  EXPECT_EQ(line.connection.error.session_error, 12537);
  // Writing to the dead line would raise SIGPIPE, which ends the process by default.
  int result = 0;
  // The first write to a line whose peer has gone may still succeed, since the kernel learns of
  // the reset only afterwards. The loop stops at the first failure.
  for (int i = 0; i < 100 && result == 0; ++i) result = send_text(line.connection, "anyone?");
  EXPECT_EQ(result, -1);
  EXPECT_EQ(line.connection.error.session_error, 12537);
  // With the force flag the disconnect returns 0 even though the line is already broken.
  EXPECT_EQ(vxsess_disconnect(line.connection, disconnect_flag::force), 0);
}

TEST(Data, RawReceiveCarriesBytesAsTheyStand) {
  Connected line;
  // The raw calls return a byte count, where vxsess_data_op returns 0. The NUL in the middle shows
  // that length, not content, bounds the data.
  ASSERT_EQ(vxsess_send_raw(line.connection, "\x14\x00\x08", 3), 3);
  std::uint8_t type = 1;
  ASSERT_EQ(vxsess_data_op(line.connection, DataOp::send, nullptr, nullptr, &type, data_flag::push),
            0);
  std::array<char, 8> area{};
  EXPECT_EQ(vxsess_receive_raw(line.connection, area.data(), area.size()), 3);
  EXPECT_EQ(std::string(area.data(), 3), std::string("\x14\x00\x08", 3));
}

TEST(Data, AnswersToControlRequestsWaitAtMostTheCallTimeout) {
  // Three ways of receiving that keep to the call timeout: a raw receive, a connection in the
  // control role, and one in drain mode. Nothing is sent first, so the far end has nothing to
  // return and each must end with 12535.
  const std::function<int(vxsess_connection&)> ways[] = {
      [](vxsess_connection& connection) {
        std::array<char, 8> area{};
        return static_cast<int>(vxsess_receive_raw(connection, area.data(), area.size()));
      },
      [](vxsess_connection& connection) {
        connection.role = Role::control;
        return receive_once(connection).result;
      },
      [](vxsess_connection& connection) {
        // The variable may share the namespace's name, because a name before :: is looked up among
        // namespaces and types only.
        std::uint16_t mode = mode::drain;
        EXPECT_EQ(vxsess_conn_mode(connection, ModeOp::set, mode), 0);
        return receive_once(connection).result;
      },
  };
  for (const auto& receive : ways) {
    Connected line({}, "TARVIX.CALL_TIMEOUT = 1\n");
    EXPECT_EQ(receive(line.connection), -1);
    EXPECT_EQ(line.connection.error.session_error, 12535);
  }
}

TEST(Markers, BreakAndResetResynchroniseBothEnds) {
  Connected line;
  std::uint16_t count = 6;
  std::uint8_t type = 1;
  ASSERT_EQ(
      vxsess_data_op(line.connection, DataOp::send, const_cast<char*>("before"), &count, &type, 0),
      0);
  ASSERT_EQ(send_marker(line.connection, Marker::break_), 0);  // sends "before" first
  // The data sent ahead of the break comes back first, and the far end's own marker, byte 1 for a
  // break, follows it.
  EXPECT_EQ(receive_text(line.connection, 6), "before");
  Received answer = receive_once(line.connection);
  EXPECT_EQ(answer.packet_type, 17);
  EXPECT_EQ(answer.bytes, "\x01");

  // The far end drops data until the reset; the caller drops data while it drains.
  ASSERT_EQ(send_text(line.connection, "dropped"), 0);
  ASSERT_EQ(send_marker(line.connection, Marker::reset), 0);
  // Set by hand to put the connection into the dropping state. It has to be cleared again, or the
  // receive of "after" below would lose its data.
  line.connection.session_flags |= flag::drop_data;
  answer = receive_once(line.connection);
  line.connection.session_flags &= ~flag::drop_data;
  // The next thing received is the reset, byte 2, and not the text "dropped".
  EXPECT_EQ(answer.packet_type, 17);
  EXPECT_EQ(answer.bytes, "\x02");

  ASSERT_EQ(send_text(line.connection, "after"), 0);
  EXPECT_EQ(receive_text(line.connection, 5), "after");
}

// Two threads use one connection here, one receiving and one sending a marker. The answer is read
// only after the join.
TEST(Markers, BreakGoesOutWhileAReceiveWaits) {
  Connected line;
  Received answer;
  std::thread receiver([&] { answer = receive_once(line.connection); });
  // Whether or not the receive waits yet, the far end's answer is what it gets.
  ASSERT_EQ(send_marker(line.connection, Marker::break_), 0);
  receiver.join();
  EXPECT_EQ(answer.result, 0);
  EXPECT_EQ(answer.packet_type, 17);
  EXPECT_EQ(answer.bytes, "\x01");
}

// The far end replies with byte 1, the break, and not with the kind it was sent.
TEST(Markers, InterruptIsAnsweredWithABreak) {
  Connected line;
  ASSERT_EQ(send_marker(line.connection, Marker::interrupt), 0);
  const Received answer = receive_once(line.connection);
  EXPECT_EQ(answer.packet_type, 17);
  EXPECT_EQ(answer.bytes, "\x01");
}

/// Sends SIGUSR1, whose handler does not ask for restarts, to a thread until it is done.
class Interrupter {
 public:
  // The empty handler is needed because SIGUSR1 by default ends the process. With no flags set, a
  // blocking system call returns with EINTR when the signal arrives.
  Interrupter() {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    ::sigaction(SIGUSR1, &action, &previous_);
  }
  // Puts back the earlier handling, so later tests are not affected.
  ~Interrupter() { ::sigaction(SIGUSR1, &previous_, nullptr); }

  template <class Body>
  void interrupt(Body body) {
    std::atomic<bool> done = false;
    // Taken before the thread starts; inside the lambda it would name the signalling thread.
    const pthread_t target = ::pthread_self();
    std::thread signaller([&] {
      // Repeats every 5 ms, because a signal that arrives before the body has begun to wait
      // interrupts nothing.
      while (!done) {
        ::pthread_kill(target, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    body();
    // The join after this makes sure that no signal is sent once interrupt() has returned.
    done = true;
    signaller.join();
  }

 private:
  struct sigaction previous_ {};
};

TEST(Interrupts, SignalEndsAWaitWithItsNumber) {
  Connected line;
  Interrupter interrupter;
  interrupter.interrupt([&] { EXPECT_EQ(receive_once(line.connection).result, -1); });
  EXPECT_EQ(line.connection.error.session_error, 12552);

  // A timeout of -1 sets no limit, so only the signal can end this wait. The wait names no
  // connection, and the error is found in the record of the watched one.
  vxsess_connection* watched[] = {&line.connection};
  ASSERT_EQ(vxsess_event_setup(line.caller.session(), watched, {.timeout_seconds = -1}, nullptr),
            0);
  line.connection.error = {};
  interrupter.interrupt([&] { EXPECT_EQ(vxsess_event_wait(line.caller.session(), nullptr), -1); });
  EXPECT_EQ(line.connection.error.session_error, 12552);

  // The line is as it was.
  ASSERT_EQ(send_text(line.connection, "still there"), 0);
  EXPECT_EQ(receive_text(line.connection, 11), "still there");
}

TEST(Interrupts, SignalEndsTheWaitForAnAnswerToACall) {
  Caller caller;
  const test::Listener silent({.fault = "silent"});
  const test::Listener live;
  vxsess_connection connection;
  Interrupter interrupter;
  // The address after the interrupted one is not tried.
  interrupter.interrupt([&] {
    // The live listener in second place would have made the call succeed, so -1 shows that the
    // signal ended the whole call and not just one attempt.
    EXPECT_EQ(caller.call(connection, test::address_list({silent.address(), live.address()})), -1);
  });
  EXPECT_EQ(connection.error.session_error, 12552);
  EXPECT_FALSE(connection.connected());
}

TEST(Events, WaitTellsWhichConnectionHasSomething) {
  Caller caller;
  const test::Listener listener;
  vxsess_connection quiet;
  vxsess_connection busy;
  ASSERT_EQ(caller.call(quiet, listener.address()), 0);
  ASSERT_EQ(caller.call(busy, listener.address()), 0);
  vxsess_connection* both[] = {&quiet, &busy};
  ASSERT_EQ(vxsess_event_setup(caller.session(), both, {.timeout_seconds = -1}, nullptr), 0);

  // Only busy gets an echo, so only its event may be set when the wait returns.
  ASSERT_EQ(send_text(busy, "x"), 0);
  ASSERT_EQ(vxsess_event_wait(caller.session(), nullptr), 0);
  EXPECT_EQ(quiet.event, 0);
  EXPECT_EQ(busy.event, static_cast<int>(Event::incoming));

  // A connection that was moved is still watched where it now lies.
  vxsess_connection moved = std::move(busy);
  // The byte has not been read yet, so the same event is reported again, this time in the new
  // record.
  ASSERT_EQ(vxsess_event_wait(caller.session(), nullptr), 0);
  EXPECT_EQ(moved.event, static_cast<int>(Event::incoming));
  EXPECT_EQ(receive_text(moved, 1), "x");

  // One that ends is watched no more.
  EXPECT_EQ(vxsess_disconnect(moved, 0), 0);
  // A timeout of 0 is needed now: quiet has nothing to report, and a wait without limit would not
  // return.
  ASSERT_EQ(vxsess_event_setup(caller.session(), {}, {.timeout_seconds = 0}, nullptr), 0);
  ASSERT_EQ(vxsess_event_wait(caller.session(), nullptr), 0);
  EXPECT_EQ(quiet.event, 0);
}

/// The descriptors that this process has open, and whether each is closed on exec.
std::map<int, bool> descriptors() {
  std::map<int, bool> open;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int number = std::stoi(entry.path().filename());
    const int flags = ::fcntl(number, F_GETFD);
    if (flags >= 0) open[number] = (flags & FD_CLOEXEC) != 0;
  }
  return open;
}

/// The socket of this process that is connected to the tcp `port` of 127.0.0.1.
int socket_to(int port) {
  for (const auto& [number, closed_on_exec] : descriptors()) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    if (::getpeername(number, reinterpret_cast<sockaddr*>(&peer), &size) == 0 &&
        peer.sin_family == AF_INET && ntohs(peer.sin_port) == port) {
      return number;
    }
  }
  return -1;
}

// Works for tcp addresses only. stoi stops at the closing parenthesis, so "PORT=40001))" gives
// 40001.
int port_of(const test::Listener& listener) {
  const std::string& address = listener.address();
  return std::stoi(address.substr(address.find("PORT=") + 5));
}

int socket_option(int socket, int level, int name) {
  int value = -1;
  socklen_t size = sizeof value;
  EXPECT_EQ(::getsockopt(socket, level, name, &value, &size), 0);
  return value;
}

TEST(Keepalive, ProbesAnIdleLineWhenTheCallerAsks) {
  Caller caller("TARVIX.KEEPALIVE_MINUTES = 3\n");
  const test::Listener listener;
  const std::uint16_t minutes = vxsess_dcd_interval(caller.session());
  ASSERT_EQ(minutes, 3);
  // The interval alone does not turn probing on: with enabled at 0 the socket option must stay off
  // although the minutes are given.
  for (const std::uint16_t enabled : {std::uint16_t{0}, std::uint16_t{1}}) {
    vxsess_connect_info info{.dead_connection_minutes = minutes,
                             .dead_connection_enabled = enabled};
    vxsess_connection connection;
    ASSERT_EQ(caller.call(connection, listener.address(), {}, nullptr, &info), 0);
    const int socket = socket_to(port_of(listener));
    EXPECT_EQ(socket_option(socket, SOL_SOCKET, SO_KEEPALIVE), enabled);
    if (enabled != 0) {
      // The option counts in seconds: 3 minutes are 180.
      EXPECT_EQ(socket_option(socket, IPPROTO_TCP, TCP_KEEPIDLE), 180);
    }
  }
}

TEST(Descriptors, NoneIsLeftOpenOrHandedToAChild) {
  Caller caller;
  const test::Listener live;
  const test::Listener refusing({.refusal = "(ERR=1)"});
  const test::Listener silent({.fault = "hangup"});
  // Taken after the caller and listeners exist, so that whatever they hold open counts on both
  // sides.
  const auto before = descriptors();
  {
    vxsess_connection connection;
    ASSERT_EQ(caller.call(connection, live.address()), 0);
    // Looked up before the second call to the same port, while just one socket can match.
    const int socket = socket_to(port_of(live));
    ASSERT_GE(socket, 0);
    EXPECT_TRUE(descriptors().at(socket));  // closed on exec
    vxsess_connection kept;
    ASSERT_EQ(caller.call(kept, live.address()), 0);  // ends with its record
    // The record has to be disconnected before it can place the calls below, which fail in three
    // ways: a refusal, a hangup and a closed port.
    EXPECT_EQ(vxsess_disconnect(connection, 0), 0);
    EXPECT_EQ(caller.call(connection, refusing.address()), -1);
    EXPECT_EQ(caller.call(connection, silent.address()), -1);
    EXPECT_EQ(caller.call(connection, test::closed_port()), -1);
  }
  EXPECT_EQ(descriptors(), before);
}

}  // namespace
}  // namespace vxsess::testing
