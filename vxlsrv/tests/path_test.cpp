// Both paths to a real server started on this machine, the shared memory of "95" and the named
// pipe of "nt", through the adapter's vector.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "system/wait.h"
#include "tests/support/child.h"
#include "tests/support/home.h"
#include "vxlsrv/tests/local_client.h"
#include "vxutil/context.h"

namespace {

using test::Address;
using test::LoadedAdapter;
using test::LocalCall;

constexpr std::uint16_t end_of_file = 507;
constexpr std::uint16_t no_channel = 517;
constexpr std::uint16_t start_failed = 102;

/// A home whose system is the test's parameter, with the echo server and a few misfits in server/.
class LocalPath : public testing::TestWithParam<const char*> {
 protected:
  LocalPath() {
    std::filesystem::create_symlink("/bin/true", home_.path("server/quitter"));
    std::filesystem::create_symlink("/bin/sleep", home_.path("server/sleeper"));
  }
  ~LocalPath() override {
    for (const pid_t child : test::child_processes()) ::kill(child, SIGKILL);
  }

  [[nodiscard]] bool memory_path() const { return std::string_view(GetParam()) == "95"; }

  const test::Home home_;
  const test::ChosenSystem system_{GetParam()};
  const LoadedAdapter adapter_;
};

TEST_P(LocalPath, ExchangesMessagesWithTheServerItStarted) {
  const std::size_t descriptors = test::open_descriptors();
  Address address("echo_server", {"raw"});
  LocalCall call;
  ASSERT_EQ(call.connect(adapter_, address), 0) << call.error.number;
  ASSERT_NE(call.vector, nullptr);
  EXPECT_EQ(call.info.buffer_size, 512);
  EXPECT_EQ(call.info.connected, 1);
  EXPECT_EQ(call.info.options, 0x4280);
  EXPECT_EQ(call.info.first_copy.spawn, static_cast<std::uint16_t>(::getpid() & 0xffff));
  ASSERT_EQ(test::child_processes().size(), 1U);

  int result = -1;
  for (const std::string& message : {std::string("hello"), std::string(), std::string(1000, 'x'),
                                     std::string(2000, 'y'), std::string(2500, 'z')}) {
    if (message.empty() && !memory_path()) continue;  // a pipe carries no empty message
    SCOPED_TRACE(message.size());
    ASSERT_EQ(call.write(message), 0);
    std::string echoed;
    while (echoed.size() < message.size() || (message.empty() && echoed.empty())) {
      echoed += call.read(4096, result);
      ASSERT_EQ(result, 0);
      if (message.empty()) break;
    }
    EXPECT_EQ(echoed, message);
  }

  EXPECT_EQ(call.disconnect(), 0);
  EXPECT_EQ(call.handle.adapter_connection, nullptr);
  EXPECT_TRUE(test::eventually([] { return test::child_processes().empty(); }))
      << "the server ends with its client, and is reaped";
  EXPECT_EQ(test::open_descriptors(), descriptors);
  EXPECT_TRUE(test::named_objects().empty());
}

TEST_P(LocalPath, KeepsTheRestOfAMessageForTheNextRead) {
  Address address("echo_server", {"raw"});
  LocalCall call;
  ASSERT_EQ(call.connect(adapter_, address), 0) << call.error.number;
  std::string message(2600, '\0');
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<char>('a' + i % 26);
  ASSERT_EQ(call.write(message), 0);

  std::string echoed;
  int result = -1;
  while (echoed.size() < message.size()) {
    const std::string part = call.read(700, result);
    ASSERT_EQ(result, 0);
    ASSERT_LE(part.size(), 700U) << "never beyond the reader's buffer";
    ASSERT_FALSE(part.empty());
    echoed += part;
  }
  EXPECT_EQ(echoed, message);
  ASSERT_EQ(call.write("next"), 0);
  EXPECT_EQ(call.read(100, result), "next") << "the message after it comes whole";
  EXPECT_EQ(call.disconnect(), 0);
}

TEST_P(LocalPath, MessageReadAndMoreDataSayWhetherAnythingWaits) {
  Address address("echo_server", {"raw"});
  LocalCall call;
  ASSERT_EQ(call.connect(adapter_, address), 0) << call.error.number;
  std::uint16_t answer = 9;
  char buffer[64] = {};
  std::uint16_t length = sizeof(buffer);

  EXPECT_EQ(call.vector->message_read(&call.handle, buffer, &length), 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(call.error.number, 506);
  EXPECT_EQ(call.error.kind, 5);
  EXPECT_EQ(call.vector->more_data(&call.handle, &answer), 0);
  EXPECT_EQ(answer, 0);

  char ping[] = "ping";
  length = 4;
  call.error = {};
  ASSERT_EQ(call.vector->message_write(&call.handle, ping, &length), 0);
  EXPECT_EQ(call.error.number, 0);
  if (!memory_path()) {
    // Only the pipe can be looked into; the shared memory always answers that nothing waits.
    EXPECT_TRUE(test::eventually(
        [&] { return call.vector->more_data(&call.handle, &answer) == 0 && answer == 2; }));
  }
  EXPECT_TRUE(test::eventually([&] {
    length = sizeof(buffer);
    return call.vector->message_read(&call.handle, buffer, &length) == 0 && length != 0;
  }));
  EXPECT_EQ(std::string_view(buffer, length), "ping");
  EXPECT_EQ(call.disconnect(), 0);
}

TEST_P(LocalPath, AnotherEntryLeavesTheConnectionsThatRunMeanwhileAlone) {
  // The transport layer calls the entry again for each new kvq connection, while the relays of
  // the others go on calling through the table of the system's operations.
  Address address("echo_server", {"raw"});
  LocalCall call;
  ASSERT_EQ(call.connect(adapter_, address), 0) << call.error.number;
  std::atomic<bool> done = false;
  std::thread entries([&done] {
    while (!done) {
      const LoadedAdapter again;
      ASSERT_EQ(again.entry_result, 0);
    }
  });
  int failures = 0;
  for (int round = 0; round < 20000; ++round) {
    std::uint16_t answer = 9;
    if (call.vector->more_data(&call.handle, &answer) != 0) ++failures;
  }
  done = true;
  entries.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(call.disconnect(), 0);
}

TEST_P(LocalPath, ControlReportsAndSetsTheMode) {
  Address address("echo_server", {"raw"});
  LocalCall call;
  ASSERT_EQ(call.connect(adapter_, address, vxlsrv_connect_start, vxlsrv_non_blocking), 0);
  vxxport_control_params params{};
  char text[16] = {};
  params.buffer = text;

  EXPECT_EQ(call.vector->control(&call.handle, 1, &params), 0);
  EXPECT_EQ(params.value, vxlsrv_non_blocking);
  params.value = 0;
  EXPECT_EQ(call.vector->control(&call.handle, 3, &params), 0) << "bit 0 clear changes nothing";
  EXPECT_EQ(call.vector->control(&call.handle, 1, &params), 0);
  EXPECT_EQ(params.value, vxlsrv_non_blocking);
  params.value = 1;
  EXPECT_EQ(call.vector->control(&call.handle, 3, &params), 0);
  EXPECT_EQ(call.vector->control(&call.handle, 1, &params), 0);
  EXPECT_EQ(params.value, 0);

  params.value = sizeof(text);
  EXPECT_EQ(call.vector->control(&call.handle, 8, &params), 0);
  EXPECT_EQ(std::string_view(text, params.value), memory_path() ? "0" : "0");
  EXPECT_EQ(call.vector->control(&call.handle, 1007, &params), 0);
  for (const int code : {1001, 1002, 1005, 1006, 1012, 1015, 1016}) {
    EXPECT_EQ(call.vector->control(&call.handle, static_cast<std::uint16_t>(code), &params), 0)
        << code;
  }
  EXPECT_EQ(call.vector->control(&call.handle, 4, &params), -1);
  EXPECT_EQ(call.error.number, 504);
  EXPECT_EQ(call.disconnect(), 0);
}

TEST_P(LocalPath, AServerThatIsMissingOrQuitsAtOnceFailsTheConnect) {
  const std::size_t descriptors = test::open_descriptors();
  for (const char* program : {"no_such_server", "quitter", "../bin/vxe"}) {
    SCOPED_TRACE(program);
    Address address(program);
    LocalCall call;
    EXPECT_EQ(call.connect(adapter_, address), -1);
    const bool never_started = std::string_view(program) != "quitter";
    EXPECT_EQ(call.error.number, memory_path() && never_started ? start_failed : no_channel);
    EXPECT_EQ(call.handle.adapter_connection, nullptr);
  }
  EXPECT_TRUE(test::eventually([] { return test::child_processes().empty(); }));
  EXPECT_TRUE(test::named_objects().empty());
  EXPECT_EQ(test::open_descriptors(), descriptors);
}

TEST_P(LocalPath, AServerThatEndsAtOnceIsWatchedFromItsStart) {
  // The server may be gone, and reaped, before its start returns. Held from its start it is still
  // seen to end: the handshake reports the ended child, and the pipe is not tried for nothing.
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    Address address("quitter");
    LocalCall call;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(call.connect(adapter_, address), -1);
    EXPECT_EQ(call.error.number, no_channel);
    if (memory_path()) {
      EXPECT_EQ(call.error.system_code, ECHILD);
    } else {
      ASSERT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    }
  }
  EXPECT_TRUE(test::eventually([] { return test::child_processes().empty(); }));
}

TEST_P(LocalPath, AServerThatNeverAnswersFailsTheConnectInTime) {
  Address address("sleeper", {"100"});
  LocalCall call;
  const auto started = std::chrono::steady_clock::now();

  EXPECT_EQ(call.connect(adapter_, address), -1);
  EXPECT_EQ(call.error.number, no_channel);
  // The pipe is tried 20 times over 26.6 seconds; the handshake waits 30.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(26));
  EXPECT_TRUE(test::named_objects().empty());
  EXPECT_TRUE(test::eventually([] { return test::child_processes().empty(); }))
      << "the server that never answered is ended";
}

TEST_P(LocalPath, AServerKilledInMidMessageReleasesTheWaitingClient) {
  Address address("echo_server", {"raw"});
  LocalCall call;
  ASSERT_EQ(call.connect(adapter_, address), 0) << call.error.number;
  const auto children = test::child_processes();
  ASSERT_EQ(children.size(), 1U);

  std::thread killer([server = children[0]] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(server, SIGKILL);
  });
  int result = 0;
  EXPECT_EQ(call.read(100, result), "");
  killer.join();
  EXPECT_EQ(result, -1);
  // The pipe tells that its server has gone; the shared memory never says whether data waits.
  std::uint16_t answer = 9;
  if (!memory_path()) {
    EXPECT_EQ(call.error.number, end_of_file);
    call.error = {};
    EXPECT_EQ(call.vector->more_data(&call.handle, &answer), -1);
    EXPECT_EQ(call.error.number, 530);
  } else {
    EXPECT_EQ(call.vector->more_data(&call.handle, &answer), 0);
    EXPECT_EQ(answer, 0);
  }
  EXPECT_EQ(call.disconnect(), 0);
  EXPECT_TRUE(test::eventually([] { return test::child_processes().empty(); }));
}

TEST_P(LocalPath, AServerEndsWhenItsClientIsKilled) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t client = ::fork();
  ASSERT_GE(client, 0);
  if (client == 0) {
    Address address("echo_server", {"raw"});
    LocalCall call;
    const char status = call.connect(adapter_, address) == 0 ? 'y' : 'n';
    (void)::write(ready[1], &status, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char status = 0;
  ASSERT_EQ(::read(ready[0], &status, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(status, 'y');
  std::ifstream list("/proc/" + std::to_string(client) + "/task/" + std::to_string(client) +
                     "/children");
  pid_t server = 0;
  ASSERT_TRUE(list >> server);

  ::kill(client, SIGKILL);
  ASSERT_EQ(::waitpid(client, nullptr, 0), client);
  EXPECT_TRUE(test::eventually([server] { return test::process_ended(server); }));
}

TEST_P(LocalPath, TracesTheConnectionUnderItsContext) {
  home_.set_parameters("TRACE_LEVEL_CLIENT = 16\n");
  constexpr vxutil_program_record record = {
      .flags = VXUTIL_SYSTEM_PARAMETERS | VXUTIL_TRACE,
      .trace_level_key = "TRACE_LEVEL_CLIENT",
      .trace_file = {.base = "tarvix", .extension = "trc"},
  };
  auto context = vxutil::attach(&record);
  ASSERT_TRUE(context);
  Address address("echo_server", {"raw"});
  LocalCall call;
  call.handle.context = context->get();
  ASSERT_EQ(call.connect(adapter_, address), 0) << call.error.number;
  const auto servers = test::child_processes();
  ASSERT_EQ(servers.size(), 1U);
  ASSERT_EQ(call.write("traced"), 0);
  int result = -1;
  EXPECT_EQ(call.read(100, result), "traced");
  EXPECT_EQ(call.disconnect(), 0);
  context->reset();

  const std::string trace = home_.trace();
  for (const char* line : {"vxlsrvcon: entry", "VXXPORT layer IPC connection has been established.",
                           "vxlsrvwr: entry", "vxlsrvrd: exit", "vxlsrvdisc: exit"}) {
    EXPECT_NE(trace.find(line), std::string::npos) << line << "\n" << trace;
  }
  if (memory_path()) {
    EXPECT_NE(trace.find("svxlsrvcall95: entry"), std::string::npos) << trace;
  } else {
    EXPECT_NE(trace.find("Succeeded in spawning Zelkor"), std::string::npos) << trace;
    // The server's id in lower-case hexadecimal without leading zeros, then the thread id 1.
    char pipe[48];
    std::snprintf(pipe, sizeof(pipe), "/pipe/ZLKVXLSRV%lx.1",
                  static_cast<unsigned long>(servers[0]));
    const auto opening = trace.find("Attempting to open pipe ");
    ASSERT_NE(opening, std::string::npos) << trace;
    const std::string line = trace.substr(opening, trace.find('\n', opening) - opening);
    EXPECT_TRUE(line.ends_with(pipe)) << line;
    EXPECT_NE(trace.find(" to child with "), std::string::npos) << trace;
    EXPECT_NE(trace.find("Attempting to write 6 bytes to handle "), std::string::npos) << trace;
  }
}

INSTANTIATE_TEST_SUITE_P(Systems, LocalPath, testing::Values("95", "nt"),
                         [](const auto& system) { return std::string("win") + system.param; });

}  // namespace
