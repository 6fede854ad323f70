// The connect interface between processes: a client here, real listeners as the far ends.

#include <gmock/gmock.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdarg>
#include <memory>
#include <thread>
#include <vector>

#include "tests/connect/connect_fixture.h"
#include "tests/support/allocations.h"
#include "tests/support/child.h"
#include "tests/support/home.h"
#include "tests/support/listener.h"

namespace {

using test::Connection;
using test::description;
using test::Listener;
using testing::HasSubstr;

std::string description_list(std::initializer_list<std::string> addresses) {
  std::string list = "(DESCRIPTION_LIST=";
  for (const auto& address : addresses) list += description(address);
  return list + ")";
}

TEST(Connect, ExchangesDataThroughTheOperationVector) {
  const test::Home home;
  const Listener listener;
  Connection connection;

  ASSERT_EQ(connection.connect(description(listener.address())), 0);

  EXPECT_EQ(connection.exchange("hello"), "hello");
  const std::string large(60000, 'x');
  EXPECT_EQ(connection.exchange(large), large);
  EXPECT_EQ(connection.disconnect(), 0);
  EXPECT_FALSE(connection.open());
}

TEST(Connect, ExchangesSmallPiecesWithoutAllocating) {
  const test::Home home;
  const Listener listener;
  Connection connection;
  ASSERT_EQ(connection.connect(description(listener.address())), 0);
  ASSERT_EQ(connection.exchange("warm"), "warm");
  std::uint8_t data[64] = {1, 2, 3};

  const std::size_t allocations = test::count_allocations([&] {
    EXPECT_EQ(connection.operations().send.call(&connection.handle(), 0, data, sizeof data), 0);
    EXPECT_EQ(connection.operations().receive.call(&connection.handle(), 0, data, sizeof data), 0);
  });

  EXPECT_EQ(allocations, 0U);
  EXPECT_EQ(data[2], 3);
}

TEST(Connect, ThatRunsOutOfMemoryFailsCleanly) {
  const test::Home home;
  const Listener listener;
  const std::string descriptor = description(listener.address());

  const std::size_t failures = test::fail_each_allocation(
      [&] {
        Connection connection;
        return static_cast<int>(connection.connect(descriptor));
      },
      // Some allocations only serve the trace or the routing call's clean-up, and may fail.
      {0, ZTV_NO_MEMORY, ZTV_CONNECT_FAILED, 12157, 12158, 12160, 12197, 12200, 12203});

  EXPECT_GT(failures, 10U);
}

TEST(Connect, ReadsNoFurtherThanTheNamesLength) {
  const test::Home home;
  const Listener listener;
  const std::string given = description(listener.address()) + "(garbage";
  ztv_connect_out out{};
  ztv_handle handle{};
  std::uint16_t unit = 0;

  ASSERT_EQ(ZTVKTP(given.data(), static_cast<std::uint16_t>(given.size() - 8), nullptr,
                   ZTV_CONNECT_CLIENT | ZTV_CONNECT_HAND_OUT, &out, &handle, &unit, nullptr,
                   nullptr, nullptr),
            0);

  EXPECT_EQ(unit, ZTV_TRANSFER_UNIT);
  EXPECT_NE(out.session, nullptr);
  EXPECT_EQ(out.client_descriptor, nullptr);
  EXPECT_EQ(ZTVQDS(&handle, 0), 0);
}

TEST(Connect, MovesOnAlongAnAddressList) {
  const test::Home home;
  const Listener live;
  Connection connection;

  ASSERT_EQ(
      connection.connect(description(test::address_list({test::closed_port(), live.address()}))),
      0);

  EXPECT_EQ(connection.exchange("over the second"), "over the second");
}

TEST(Connect, ByNameKeepsEveryAddressOfTheDescriptionBehindTheIpcAddress) {
  const test::Home home;
  const Listener live;
  home.add_name("sales", "(DESCRIPTION=" + test::closed_port() +
                             test::address_list({live.address()}) + "(CONNECT_DATA=(SID=s)))");

  for (const std::string ipc : {"", "AUTOMATIC_IPC = off\n"}) {
    home.set_parameters(ipc);
    Connection connection;
    ASSERT_EQ(connection.connect("sales"), 0) << ipc;
    EXPECT_EQ(connection.exchange("by name"), "by name");
  }
}

TEST(Connect, TriesEachDescriptionOfAListOnceInSomeOrder) {
  const test::Home home;
  const Listener live;
  const std::string list =
      description_list({test::closed_port(), live.address(), test::closed_port()});

  for (int round = 0; round < 10; ++round) {
    Connection connection;
    ASSERT_EQ(connection.connect(list), 0);
    EXPECT_EQ(connection.exchange("found"), "found");
  }
  EXPECT_EQ(home.log(), "");
}

TEST(Connect, ExhaustsAListOnlyWhenItHeldMoreThanOneDescription) {
  const test::Home home;
  home.set_parameters("TRACE_LEVEL_CLIENT = 16\n");
  const std::string closed = test::closed_port();
  Connection connection;

  EXPECT_EQ(connection.connect(description_list({closed})), 12224);
  EXPECT_THAT(home.trace(), HasSubstr("Trying 1 DESCRIPTION in the list\n"));
  EXPECT_THAT(home.trace(), testing::Not(HasSubstr("All descriptions exhausted")));

  EXPECT_EQ(connection.connect(description_list({closed, closed})), 12224);
  EXPECT_THAT(home.trace(), HasSubstr("ztvktp: All descriptions exhausted\n"));
}

TEST(Connect, ThatFailsHandsBackOperationsThatEachSayNotConnected) {
  const test::Home home;
  Connection connection;
  ASSERT_EQ(connection.connect(description(test::closed_port())), 12224);

  // A caller may go on using the vector; nothing in it may lead into the freed connection.
  const ztv_op_vector& operations = connection.operations();
  ztv_handle* handle = &connection.handle();
  std::uint8_t byte = 0;
  EXPECT_EQ(operations.send.call(handle, 0, &byte, 1), ZTV_NOT_CONNECTED);
  EXPECT_EQ(operations.receive.call(handle, 0, &byte, 1), ZTV_NOT_CONNECTED);
  EXPECT_EQ(operations.wait.call(handle, 0, nullptr, 0, 0, nullptr, 0), ZTV_NOT_CONNECTED);
  for (const auto& control :
       {operations.interrupt, operations.test, operations.reset, operations.disconnect}) {
    EXPECT_EQ(control.call(handle, 0), ZTV_NOT_CONNECTED);
  }
  EXPECT_EQ(operations.none.call, nullptr);
}

TEST(Connect, ThatFailsReportsInTheLog) {
  const test::Home home;
  const std::string closed = test::closed_port();
  Connection connection;

  // The routing call reports the destination that nobody listens at.
  EXPECT_EQ(connection.connect(description_list({closed, closed, closed})), 12224);

  const std::string log = home.log();
  EXPECT_THAT(log,
              HasSubstr(std::string(71, '*') +
                        "\nFatal ZTV connect error 12224, connecting to:\n (DESCRIPTION_LIST="));
  EXPECT_THAT(log, HasSubstr("\n  VERSION INFORMATION:\n\tKTP version 2.3.3.0.0"));
  EXPECT_THAT(log, HasSubstr("  Time: "));
  EXPECT_THAT(log,
              HasSubstr("  Tracing not turned on.\n  Ktp error struct:\n    nr err code: 12224\n"));
  EXPECT_THAT(log, HasSubstr("    vxsess main err code: 12541\n    "));
  EXPECT_THAT(log, HasSubstr("nobody listens"));
  EXPECT_FALSE(connection.open());
  EXPECT_NE(connection.error_word(), 0);  // the transport step that failed
}

TEST(Connect, ReportsAfterAnotherConnectionOfTheThreadHasEnded) {
  const test::Home home;
  const Listener listener;
  Connection open;
  ASSERT_EQ(open.connect(description(listener.address())), 0);
  Connection ended;
  ASSERT_EQ(ended.connect(description(listener.address())), 0);
  ASSERT_EQ(ended.disconnect(), 0);
  Connection failing;

  EXPECT_EQ(failing.connect("(DESCRIPTION=(ADDRESS="), 12162);

  EXPECT_THAT(home.log(), HasSubstr("Fatal ZTV connect error 12162.\n"));
  EXPECT_EQ(open.exchange("still there"), "still there");
}

TEST(Connect, KeepsPasswordsOutOfTraceAndLog) {
  const test::Home home;
  home.set_parameters("TRACE_LEVEL_CLIENT = 16\n");
  Connection connection;

  EXPECT_NE(connection.connect("(DESCRIPTION=" + test::closed_port() +
                               "(CONNECT_DATA=(SID=s)(PASSWORD=hidden-word)))"),
            0);

  EXPECT_THAT(home.trace(), HasSubstr("ztvktp: Calling address: (DESCRIPTION="));
  EXPECT_THAT(home.log(), HasSubstr("  Tracing to file: "));
  EXPECT_THAT(home.trace() + home.log(), testing::Not(HasSubstr("hidden-word")));
}

TEST(Connect, TakesTheNumberThatARefusingListenerGives) {
  const test::Home home;
  const Listener with_number({.refusal = "(DESCRIPTION=(ERR=12514))"});
  const Listener without({.refusal = "(DESCRIPTION=(ERR=99))"});
  Connection connection;

  EXPECT_EQ(connection.connect(description(with_number.address())), 12514);
  // A refusal that is not an interchange's reply, as the routing call sees it.
  EXPECT_EQ(connection.connect(description(without.address())), 12204);
  EXPECT_THAT(home.log(), HasSubstr("vxsess main err code: 12564"));
}

TEST(Connect, FailsWithoutACallForListsItCannotTake) {
  const test::Home home;
  const Listener listener;
  std::string too_many = "(DESCRIPTION_LIST=";
  for (int count = 0; count < 11; ++count) too_many += "(DESCRIPTION=)";
  too_many += ")";
  Connection connection;

  EXPECT_EQ(connection.connect(too_many), ZTV_CONNECT_FAILED);
  EXPECT_EQ(connection.connect("(DESCRIPTION_LIST=)"), ZTV_CONNECT_FAILED);
  EXPECT_EQ(connection.connect(description(listener.address()), 0), ZTV_CONNECT_FAILED);
  EXPECT_FALSE(connection.open());
}

TEST(Connect, NotOnTheClientSideTracesUnderTheServersKeys) {
  const test::Home home;
  home.set_parameters("TRACE_LEVEL_SERVER = 16\nTRACE_LEVEL_CLIENT = 0\n");
  const Listener listener;
  Connection connection;

  EXPECT_EQ(connection.connect(description(listener.address()), 0), ZTV_CONNECT_FAILED);

  EXPECT_THAT(home.read("work/server.trc"),
              HasSubstr("ztvktp: Not trying to enable dead connection detection.\n"));
  EXPECT_EQ(home.trace(), "");
}

int polls_left = 0;

std::uint16_t poll_until_done(std::uint16_t first, std::uint16_t second, std::uint16_t zero) {
  EXPECT_EQ(first + second + zero, 3);
  return static_cast<std::uint16_t>(--polls_left);
}

TEST(Connect, WaitsUntilTheCallersFunctionSaysSo) {
  const test::Home home;
  const Listener listener;
  Connection connection;
  ASSERT_EQ(connection.connect(description(listener.address())), 0);
  polls_left = 3;

  EXPECT_EQ(ZTVCBKQWA(&connection.handle(), 0, poll_until_done, 1, 2, nullptr, 0), 0);

  EXPECT_EQ(polls_left, 0);
}

TEST(Connect, AnswersAQueryWithoutAConnection) {
  const test::Home home;
  Connection connection;

  EXPECT_EQ(connection.connect("anything", ZTV_CONNECT_QUERY | ZTV_CONNECT_CLIENT),
            ZTV_QUERY_ANSWERED);

  ASSERT_NE(connection.handle().connection, nullptr);
  EXPECT_EQ(*reinterpret_cast<const std::uint16_t*>(connection.handle().connection),
            ZTV_INFO_FIRST_WORD);
  EXPECT_EQ(ZTVQDS(&connection.handle(), 0), ZTV_NOT_CONNECTED);
  EXPECT_EQ(ZTVCBKQSN(&connection.handle(), 0, nullptr, 0), ZTV_NOT_CONNECTED);
  EXPECT_EQ(home.log(), "");
}

TEST(Connect, RefusesAStandardModeSystem) {
  const test::Home home;
  ::setenv("ZELKOR_SYSTEM", "standard", 1);
  Connection connection;
  EXPECT_EQ(connection.connect("(DESCRIPTION=)"), ZTV_NOT_ENHANCED_MODE);
  ::unsetenv("ZELKOR_SYSTEM");
  EXPECT_FALSE(connection.open());
}

TEST(Connect, EveryOperationNeedsAnOpenConnection) {
  const test::Home home;
  const Listener listener;
  Connection connection;
  ASSERT_EQ(connection.connect(description(listener.address())), 0);
  ztv_handle closed = connection.handle();
  ASSERT_EQ(connection.disconnect(), 0);
  closed.connection = nullptr;

  std::uint8_t byte = 0;
  for (ztv_handle* handle : {&closed, static_cast<ztv_handle*>(nullptr)}) {
    EXPECT_EQ(ZTVQSN(handle, 0, &byte, 1), ZTV_NOT_CONNECTED);
    EXPECT_EQ(ZTVQRC(handle, 0, &byte, 1), ZTV_NOT_CONNECTED);
    EXPECT_EQ(ZTVQWA(handle, 0, nullptr, 0, 0, nullptr, 0), ZTV_NOT_CONNECTED);
    EXPECT_EQ(ZTVQBR(handle, 0), ZTV_NOT_CONNECTED);
    EXPECT_EQ(ZTVQRS(handle, 0), ZTV_NOT_CONNECTED);
    EXPECT_EQ(ZTVQDS(handle, 0), ZTV_NOT_CONNECTED);
    EXPECT_EQ(ZTVCBKQSN(handle, 0, &byte, 1), ZTV_NOT_CONNECTED);
    EXPECT_EQ(ZTVCBKQRC(handle, 0, &byte, 1), ZTV_NOT_CONNECTED);
    EXPECT_EQ(ZTVCBKQWA(handle, 0, nullptr, 0, 0, nullptr, 0), ZTV_NOT_CONNECTED);
    EXPECT_EQ(ZTVCBKQBR(handle, 0), ZTV_NOT_CONNECTED);
    EXPECT_EQ(ZTVCBKQRS(handle, 0), ZTV_NOT_CONNECTED);
    EXPECT_EQ(ZTVCBKQTS(handle, 0), ZTV_NOT_CONNECTED);
    EXPECT_EQ(ZTVCBKQDS(handle, 0), ZTV_NOT_CONNECTED);
  }
}

TEST(Connect, ABreakEndsABlockedReceiveAndAResetBringsTheDataBack) {
  const test::Home home;
  const Listener listener;
  Connection connection;
  ASSERT_EQ(connection.connect(description(listener.address())), 0);
  ASSERT_EQ(connection.exchange("before"), "before");

  const auto interrupted = connection.break_a_waiting_receive();

  EXPECT_TRUE(interrupted.waited);
  EXPECT_EQ(interrupted.break_result, 0);
  EXPECT_EQ(interrupted.receive_result, ZTV_BREAK);
  EXPECT_EQ(ZTVCBKQRS(&connection.handle(), 0), 0);
  EXPECT_EQ(connection.exchange("after the reset"), "after the reset");
}

void count_break(void* calls) { ++*static_cast<std::atomic<int>*>(calls); }

void ignore_signal(int /*signal*/) {}

TEST(Connect, ASignalDuringAReceiveSendsAnInterruptAndCallsTheBreakHandler) {
  const test::Home home;
  const Listener listener;
  struct sigaction action = {};
  action.sa_handler = ignore_signal;  // without SA_RESTART, so that it ends the wait
  ASSERT_EQ(::sigaction(SIGUSR1, &action, nullptr), 0);
  const std::string descriptor = description(listener.address());
  std::atomic<int> breaks = 0;
  ztv_connect_out out{};
  ztv_handle handle{};
  ASSERT_EQ(ZTVKTP(descriptor.data(), static_cast<std::uint16_t>(descriptor.size()), nullptr,
                   ZTV_CONNECT_CLIENT | ZTV_CONNECT_BREAK_HANDLER, &out, &handle, nullptr, nullptr,
                   count_break, &breaks),
            0);

  std::atomic<int> received = -1;
  std::thread receiver([&] {
    std::uint8_t byte = 0;
    received = ZTVCBKQRC(&handle, 0, &byte, 1);
  });
  // Until the signal finds the receive waiting.
  EXPECT_TRUE(test::eventually([&] {
    ::pthread_kill(receiver.native_handle(), SIGUSR1);
    return received != -1;
  }));
  receiver.join();

  EXPECT_EQ(received, ZTV_BREAK);
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(ZTVCBKQRS(&handle, 0), 0);
  std::uint8_t data[] = {'o', 'k'};
  EXPECT_EQ(ZTVCBKQSN(&handle, 0, data, 2), 0);
  std::uint8_t back[2] = {};
  EXPECT_EQ(ZTVCBKQRC(&handle, 0, back, 2), 0);
  EXPECT_EQ(back[1], 'k');
  EXPECT_EQ(ZTVCBKQDS(&handle, 0), 0);
}

TEST(Connect, AServerKilledInMidTransferEndsTheConnection) {
  const test::Home home;
  const Listener listener({.fault = "die"});
  Connection connection;
  ASSERT_EQ(connection.connect(description(listener.address())), 0);

  std::uint16_t result = 0;
  EXPECT_EQ(connection.exchange("data", &result), "");
  EXPECT_EQ(result, ZTV_END_OF_FILE);
  EXPECT_EQ(connection.disconnect(), 0);
}

TEST(Connect, AFarEndThatIsGoneGivesEndOfFileToEveryOperation) {
  const test::Home home;
  Listener listener;
  Connection connection;
  ASSERT_EQ(connection.connect(description(listener.address())), 0);
  ASSERT_EQ(connection.exchange("first"), "first");

  listener.kill();

  std::string rest;
  EXPECT_EQ(connection.receive(5, rest), ZTV_END_OF_FILE);
  EXPECT_EQ(connection.send("more"), ZTV_END_OF_FILE);
  EXPECT_EQ(ZTVCBKQRS(&connection.handle(), 0), ZTV_END_OF_FILE);
  EXPECT_EQ(connection.disconnect(), 0);
}

TEST(Connect, ThreadsHoldConnectionsOfTheirOwnAtOnce) {
  const test::Home home;
  const Listener listener;
  const std::string descriptor = description(listener.address());
  std::atomic<int> exchanged = 0;

  std::vector<std::thread> threads;
  for (int thread = 0; thread < 4; ++thread) {
    threads.emplace_back([&, thread] {
      for (int round = 0; round < 10; ++round) {
        Connection connection;
        if (connection.connect(descriptor) != 0) return;
        const std::string text = "thread " + std::to_string(thread);
        if (connection.exchange(text) == text) ++exchanged;
      }
    });
  }
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(exchanged, 40);
}

TEST(Connect, LeavesNoDescriptorBehind) {
  const test::Home home;
  const Listener listener;
  const std::size_t before = test::open_descriptors();
  for (int round = 0; round < 50; ++round) {
    Connection connection;
    ASSERT_EQ(connection.connect(description(listener.address())), 0);
  }
  Connection failing;
  EXPECT_NE(failing.connect(description(test::closed_port())), 0);
  EXPECT_EQ(test::open_descriptors(), before);
}

struct Dispatched {
  std::vector<int> kinds;
};

std::uint16_t record_and_call(void* data, void (*operation)(), std::uint16_t kind, ...) {
  static_cast<Dispatched*>(data)->kinds.push_back(kind);
  std::va_list arguments;
  va_start(arguments, kind);
  auto* handle = va_arg(arguments, ztv_handle*);
  const auto unused = static_cast<std::uint16_t>(va_arg(arguments, int));
  std::uint16_t result = 0;
  if (kind == ZTV_ARGUMENTS_TRANSFER) {
    auto* bytes = va_arg(arguments, std::uint8_t*);
    const auto length = static_cast<std::uint16_t>(va_arg(arguments, int));
    result = reinterpret_cast<ztv_transfer_op>(operation)(handle, unused, bytes, length);
  } else if (kind == ZTV_ARGUMENTS_CONTROL) {
    result = reinterpret_cast<ztv_control_op>(operation)(handle, unused);
  }
  va_end(arguments);
  return result;
}

TEST(Connect, HandsEachOperationToTheRegisteredDispatcher) {
  const test::Home home;
  const Listener listener;
  Connection connection;
  ASSERT_EQ(connection.connect(description(listener.address())), 0);
  Dispatched dispatched;

  ZTVCBKREG(record_and_call, &dispatched);
  ZTVCBKZTVC(connection.handle().connection);
  EXPECT_EQ(connection.exchange("dispatched"), "dispatched");
  EXPECT_EQ(ZTVCBKQTS(&connection.handle(), 0), 0);
  EXPECT_EQ(connection.disconnect(), 0);

  EXPECT_THAT(dispatched.kinds, testing::ElementsAre(ZTV_ARGUMENTS_TRANSFER, ZTV_ARGUMENTS_TRANSFER,
                                                     ZTV_ARGUMENTS_CONTROL, ZTV_ARGUMENTS_CONTROL));
}

TEST(Connect, TakesARegistrationOnlyOnce) {
  const test::Home home;
  const Listener listener;
  Dispatched dispatched;  // outlives the connections, whose disconnect it may see
  Connection first;
  Connection second;
  ASSERT_EQ(first.connect(description(listener.address())), 0);
  ASSERT_EQ(second.connect(description(listener.address())), 0);

  ZTVCBKREG(record_and_call, &dispatched);
  ZTVCBKZTVC(first.handle().connection);
  ZTVCBKZTVC(second.handle().connection);
  EXPECT_EQ(second.exchange("direct"), "direct");

  EXPECT_THAT(dispatched.kinds, testing::IsEmpty());
}

TEST(ConnectClient, EchoesItsInputThroughTheService) {
  const test::Home home;
  const Listener listener;
  const std::string input(10000, 'z');

  const auto outcome =
      test::run({test::built("examples/connect_client"), description(listener.address())}, input);

  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(outcome.output, input);
}

TEST(ConnectClient, ClientsThatStartLocalServersOverSharedMemoryAtOnceEachReachTheirOwn) {
  // Each server names its start event and shared memory by ids of its own; were two names alike,
  // one server could take the other's start, and its client would wait out its time.
  const test::Home home;
  ::setenv("ZELKOR_SYSTEM", "95", 1);
  constexpr std::size_t client_count = 4;
  std::vector<std::unique_ptr<test::Child>> clients;
  for (std::size_t i = 0; i < client_count; ++i) {
    clients.push_back(std::make_unique<test::Child>(
        std::vector<std::string>{test::built("examples/connect_client"),
                                 "(DESCRIPTION=(ADDRESS=(PROTOCOL=kvq)(PROGRAM=echo_server)))"}));
  }
  ::unsetenv("ZELKOR_SYSTEM");

  for (std::size_t i = 0; i < client_count; ++i) {
    const std::string input = "client " + std::to_string(i);
    const auto outcome = clients[i]->finish(input);
    EXPECT_EQ(outcome.status, 0) << i << ": " << outcome.errors;
    EXPECT_EQ(outcome.output, input) << i;
  }
}

TEST(ConnectClient, PrintsTheNumberAndItsTextOnFailure) {
  const test::Home home;

  const auto outcome =
      test::run({test::built("examples/connect_client"), description(test::closed_port())}, "x");

  EXPECT_EQ(outcome.status, 1);
  EXPECT_THAT(outcome.errors, testing::StartsWith("12224 "));
}

TEST(ConnectClient, PrintsTheTextOfTheReasonThatARefusingListenerGives) {
  const test::Home home;
  const Listener refusing({.refusal = "(DESCRIPTION=(ERR=12514))"});

  const auto outcome =
      test::run({test::built("examples/connect_client"), description(refusing.address())}, "x");

  EXPECT_EQ(outcome.status, 1);
  EXPECT_THAT(outcome.errors, testing::StartsWith("12514 the listener refused the call"));
}

}  // namespace
