// How the server of a connection is started: the database server through its starter, and the
// limits on what an address may ask for.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "system/event.h"
#include "system/module.h"
#include "system/shared_memory.h"
#include "tests/support/child.h"
#include "tests/support/home.h"
#include "vxlsrv/bridgent/vxbrgnt.h"
#include "vxlsrv/tests/local_client.h"

namespace {

namespace fs = std::filesystem;
using test::Address;
using test::LoadedAdapter;
using test::LocalCall;

constexpr std::uint16_t start_failed = 102;
constexpr std::uint16_t no_channel = 517;
constexpr std::uint16_t start_refused = 519;

/// A home on the shared-memory path whose server folder holds the database server, which is the
/// echo server under another name, and a database starter that leaves the file 2task behind.
class DatabaseStart : public testing::Test {
 protected:
  DatabaseStart() {
    const auto echo = fs::read_symlink(home_.path("server/echo_server"));
    fs::create_symlink(echo, home_.path("server/zelkor73"));
    fs::create_symlink(echo, home_.path("server/ZELKOR73"));
    fs::create_symlink("/bin/touch", home_.path("server/zstart73"));
  }
  [[nodiscard]] bool database_started() const { return fs::exists(home_.path("work/2task")); }

  /// The state of the database start as a client that is starting it holds it.
  static sys::SharedMemory mark_start(std::uint32_t starter) {
    auto state = sys::SharedMemory::create("IS_DB_UP", 16);
    if (!state) throw std::runtime_error("no IS_DB_UP");
    std::memcpy(state->bytes().data(), "Starting...", 12);
    std::memcpy(state->bytes().data() + 12, &starter, 4);
    return std::move(*state);
  }

  const test::Home home_;
  const test::ChosenSystem system_{"95"};
  const LoadedAdapter adapter_;
};

TEST_F(DatabaseStart, StartsTheDatabaseServerOfAnInstance) {
  Address address("zelkor73", {"zelkor73ORCL", "raw", "LOCAL=YES"}, false);
  LocalCall call;
  ASSERT_EQ(call.connect(adapter_, address), 0) << call.error.number;
  EXPECT_STREQ(address.record.arguments[0], "zelkor73     raw LOCAL=YES")
      << "the instance name is blanked out and the arguments joined";
  ASSERT_EQ(call.write("query"), 0);
  int result = -1;
  EXPECT_EQ(call.read(100, result), "query");
  EXPECT_FALSE(database_started()) << "only database_startup = AUTO starts the database";
  EXPECT_EQ(call.disconnect(), 0);
}

TEST_F(DatabaseStart, StartsTheDatabaseFirstWhenTheConfigurationSaysAuto) {
  home_.set_parameters("database_startup = auto\n");
  Address address("zelkor73", {"zelkor73ORCL", "raw", "LOCAL=YES"}, false);
  LocalCall call;
  ASSERT_EQ(call.connect(adapter_, address), 0) << call.error.number;
  EXPECT_TRUE(database_started());
  EXPECT_FALSE(sys::SharedMemory::open("IS_DB_UP")) << "the start is over";
  EXPECT_EQ(call.disconnect(), 0);
}

TEST_F(DatabaseStart, LeavesAStartInProgressToItsStarterButTakesOverFromADeadOne) {
  home_.set_parameters("database_startup = AUTO\n");
  Address address("zelkor73", {"zelkor73ORCL", "raw", "LOCAL=YES"}, false);
  {
    const auto state = mark_start(static_cast<std::uint32_t>(::getpid()));
    LocalCall call;
    ASSERT_EQ(call.connect(adapter_, address), 0) << call.error.number;
    EXPECT_FALSE(database_started());
    EXPECT_EQ(call.disconnect(), 0);
  }
  const auto state = mark_start(0x7ffffff0);  // a process that no longer runs
  Address again("zelkor73", {"zelkor73ORCL", "raw", "LOCAL=YES"}, false);
  LocalCall call;
  ASSERT_EQ(call.connect(adapter_, again), 0) << call.error.number;
  EXPECT_TRUE(database_started());
  EXPECT_EQ(call.disconnect(), 0);
}

TEST_F(DatabaseStart, AsksTheThreadsMemoryWhetherTheServerIsLocal) {
  Address without("zelkor73", {"zelkor73ORCL", "raw"}, false);
  LocalCall refused;
  EXPECT_EQ(refused.connect(adapter_, without), -1);
  EXPECT_EQ(refused.error.number, start_failed) << "no LOCAL=YES and no memory to ask";

  char name[32];
  std::snprintf(name, sizeof(name), "tmem%lX", static_cast<unsigned long>(::syscall(SYS_gettid)));
  auto local = sys::SharedMemory::create(name, 16);
  ASSERT_TRUE(local);
  std::memcpy(local->bytes().data(), "LOCAL", 6);
  Address address("zelkor73", {"zelkor73ORCL", "raw"}, false);
  LocalCall call;
  ASSERT_EQ(call.connect(adapter_, address), 0) << call.error.number;
  EXPECT_EQ(call.disconnect(), 0);
}

TEST_F(DatabaseStart, NamesProgramsWithoutRegardToCaseAndBoundsNames) {
  // The generic start would run server/ZELKOR73; the database path asks for LOCAL first.
  Address upper("ZELKOR73", {"ZELKOR73", "raw"}, false);
  LocalCall database;
  EXPECT_EQ(database.connect(adapter_, upper), -1);
  EXPECT_EQ(database.error.number, start_failed);

  const struct {
    std::string program;
    std::vector<std::string> arguments;
    std::uint16_t number;
  } cases[] = {
      {std::string(511, 'p'), {}, start_failed},  // accepted, but no such program
      {std::string(512, 'p'), {}, start_refused},
      {"zelkor73", {"zelkor73" + std::string(511, 'i'), "raw", "LOCAL=YES"}, 0},
      {"zelkor73", {"zelkor73" + std::string(512, 'i'), "LOCAL=YES"}, start_refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program.size());
    Address address(c.program, c.arguments, c.arguments.empty());
    LocalCall call;
    EXPECT_EQ(call.connect(adapter_, address), c.number == 0 ? 0 : -1);
    EXPECT_EQ(call.error.number, c.number);
    EXPECT_EQ(call.disconnect(), 0);
  }
  EXPECT_TRUE(test::eventually([] { return test::child_processes().empty(); }));
}

/// Both systems, for what concerns the bridges themselves.
class Bridges : public testing::TestWithParam<const char*> {
 protected:
  const test::Home home_;
  const test::ChosenSystem system_{GetParam()};
};

TEST_P(Bridges, ABridgeWithoutItsExportsFailsTheConnect) {
  // Each bridge stands in for the other: it loads, but has none of the other's exports.
  const bool memory = std::string_view(GetParam()) == "95";
  const std::string bridge = memory ? "lib/libvxbrg95.so" : "lib/libvxbrgnt.so";
  const std::string other = memory ? "lib/libvxbrgnt.so" : "lib/libvxbrg95.so";
  const auto target = fs::read_symlink(home_.path(other));
  home_.remove(bridge);
  fs::create_symlink(target, home_.path(bridge));
  const LoadedAdapter adapter;
  Address address("echo_server", {"raw"});
  LocalCall call;

  EXPECT_EQ(call.connect(adapter, address), -1);
  EXPECT_EQ(call.error.number, 0);
  EXPECT_EQ(call.handle.adapter_connection, nullptr);
  EXPECT_TRUE(test::child_processes().empty());
}

INSTANTIATE_TEST_SUITE_P(Systems, Bridges, testing::Values("95", "nt"),
                         [](const auto& system) { return std::string("win") + system.param; });

TEST(PipeBridge, ListsBeyondItsTablesFailTheStartAndOverlongOnesAreDropped) {
  const test::Home home;
  const LoadedAdapter adapter;
  {
    const std::vector<std::string> many(64, "raw");  // with the program's name, 65 strings
    Address address("echo_server", many);
    LocalCall call;
    EXPECT_EQ(call.connect(adapter, address), -1);
    EXPECT_EQ(call.error.number, no_channel);
  }
  // Dropped, the list leaves the server only its name: it then speaks the session wire.
  Address address("echo_server", {std::string(9000, 'a')});
  LocalCall call;
  ASSERT_EQ(call.connect(adapter, address), 0) << call.error.number;
  ASSERT_EQ(call.write(std::string("\x02\x00\x00\x02\x7f\xff", 6)), 0);
  int result = -1;
  EXPECT_EQ(call.read(100, result), std::string("\x03\x00\x00\x02\x20\x00", 6));
  EXPECT_EQ(call.disconnect(), 0);
  EXPECT_TRUE(test::child_processes().empty() ||
              test::eventually([] { return test::child_processes().empty(); }));
}

TEST(PipeBridge, TracesTheSpawnUnderTheKeysOfItsOwnName) {
  const test::Home home;
  home.set_parameters("trace_level_lorvane = 16\ntrace_file_lorvane = lorvane\n");
  auto bridge = sys::Module::load(sys::module_path("vxbrgnt"));
  ASSERT_TRUE(bridge);
  auto* spawn = bridge->find<std::remove_pointer_t<vxbrgnt_spawn_function>>("vxbrgnt_spawn");
  ASSERT_NE(spawn, nullptr);
  const auto call = [spawn](const char* binding, std::int32_t& server) {
    std::uint32_t process_id = 0;
    std::uint32_t thread_id = 0;
    const char program[] = "echo_server";
    const char arguments[] = "echo_server\0raw\0";
    return spawn(&process_id, &thread_id, program, sizeof(program) - 1, nullptr, 0, nullptr, 0,
                 nullptr, 0, binding,
                 binding != nullptr ? static_cast<std::uint32_t>(std::strlen(binding)) : 0u,
                 nullptr, 0, 0, 0, arguments, nullptr, &server);
  };
  // The order in which the lines must come, and lines that must not come at all.
  const auto in_order = [](const std::string& trace, std::initializer_list<const char*> lines) {
    std::size_t at = 0;
    for (const char* line : lines) {
      at = trace.find(line, at);
      if (at == std::string::npos) return testing::AssertionFailure() << line << "\n" << trace;
    }
    return testing::AssertionSuccess();
  };

  std::int32_t server = 0;
  EXPECT_EQ(call("(A=", server), 0);
  EXPECT_EQ(server, -1);
  std::string trace = home.read("work/lorvane.trc");
  EXPECT_TRUE(in_order(trace, {"vxbrgnt_spawn: entry", "vxbrgnt_addrini: entry",
                               "vxbrgnt_addrini: nlnvcrb() returned ", "vxbrgnt_addrini: exit",
                               "vxbrgnt_spawn: vxbrgnt_addrini failed", "vxbrgnt_spawn: exit"}));
  EXPECT_EQ(trace.find("vxbrgnt_addrtrm"), std::string::npos) << "no record was built to free";

  home.remove("work/lorvane.trc");
  ASSERT_EQ(call("(A=1)", server), 1);
  ASSERT_GE(server, 0);
  const auto children = test::child_processes();
  ASSERT_EQ(children.size(), 1U);
  ::kill(children[0], SIGKILL);
  ::close(server);
  trace = home.read("work/lorvane.trc");
  EXPECT_TRUE(in_order(trace, {"vxbrgnt_addrini: exit", "vxbrgnt_spawn: Program: echo_server",
                               "vxbrgnt_spawn: Arg0: echo_server", "vxbrgnt_spawn: Arg1: raw",
                               "vxbrgnt_spawn: Success, PID = ", "vxbrgnt_addrtrm: entry",
                               "vxbrgnt_addrtrm: exit", "vxbrgnt_spawn: exit"}));
  EXPECT_TRUE(test::eventually([] { return test::child_processes().empty(); }));
}

namespace layout {

std::uint32_t word_at(const std::byte* view, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value |= std::to_integer<std::uint32_t>(view[offset + i]) << (8 * i);
  return value;
}

void put_word(std::byte* view, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) view[offset + i] = static_cast<std::byte>(value >> (8 * i));
}

}  // namespace layout

// The test plays the server itself, from the bytes of the shared memory as they must lie, so that
// the layout does not rest on the code that both the bridge and the echo server share.
TEST(SharedMemoryPath, LaysOutTheAreasAndEventsAsServersExpectThem) {
  const test::Home home;
  const test::ChosenSystem system{"95"};
  fs::create_symlink("/bin/sleep", home.path("server/sleeper"));
  const LoadedAdapter adapter;
  Address address("sleeper", {"60"});
  LocalCall call;
  std::atomic<int> connected = 1;
  std::thread client([&] { connected = call.connect(adapter, address); });

  pid_t server = 0;
  ASSERT_TRUE(test::eventually([&] {
    const auto children = test::child_processes();
    server = children.empty() ? 0 : children.front();
    return server != 0;
  }));
  auto start = sys::Event::create_named("DONE1");
  ASSERT_TRUE(start);
  ASSERT_EQ(sys::wait_for_event(*start, -1, sys::Deadline::after(test::patience)),
            sys::Signalled::event);
  char name[40];
  std::snprintf(name, sizeof(name), "ZLKVXLSRV%X.1", static_cast<unsigned>(server));
  auto memory = sys::SharedMemory::open(name);
  ASSERT_TRUE(memory);
  ASSERT_EQ(memory->bytes().size(), 2068U);
  std::byte* view = memory->bytes().data();
  const auto client_id = layout::word_at(view, 16);
  EXPECT_EQ(client_id, static_cast<std::uint32_t>(::getpid()));
  std::array<std::optional<sys::Event>, 4> events;  // A, B, C, D
  for (std::size_t i = 0; i < events.size(); ++i) {
    events[i] = sys::Event::open(client_id, layout::word_at(view, 4 * i));
    ASSERT_TRUE(events[i]) << i;
  }
  ASSERT_TRUE(events[3]->set());  // the answer
  client.join();
  ASSERT_EQ(connected, 0) << call.error.number;

  // 2000 bytes from the client come as two full chunks, each announced on B and freed on C.
  std::string message(2000, '\0');
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<char>('A' + i % 23);
  std::thread writer([&] { EXPECT_EQ(call.write(message), 0); });
  std::string received;
  for (int chunk = 0; chunk < 2; ++chunk) {
    ASSERT_EQ(sys::wait_for_event(*events[1], -1, sys::Deadline::after(test::patience)),
              sys::Signalled::event);
    if (chunk == 0) {
      EXPECT_EQ(layout::word_at(view, 20), 2000U);
    }
    received.append(reinterpret_cast<const char*>(view + 24), 1000);
    ASSERT_TRUE(events[2]->set());
  }
  writer.join();
  EXPECT_EQ(received, message);

  // A reply of 3 bytes in the server's area, announced on A; the client frees it on D.
  ASSERT_EQ(sys::wait_for_event(*events[3], -1, sys::Deadline::after(test::patience)),
            sys::Signalled::event)
      << "the client said that the server's area is free";
  layout::put_word(view, 1044, 3);
  std::memcpy(view + 1048, "abc", 3);
  ASSERT_TRUE(events[0]->set());
  int result = -1;
  EXPECT_EQ(call.read(100, result), "abc");
  EXPECT_EQ(sys::wait_for_event(*events[3], -1, sys::Deadline::after(test::patience)),
            sys::Signalled::event);

  // A length from the server beyond what it sends takes no read past the chunk in the area.
  layout::put_word(view, 1044, 0xffffffff);
  std::memset(view + 1048, 'z', 1020);
  ASSERT_TRUE(events[0]->set());
  EXPECT_EQ(call.read(1000, result), std::string(1000, 'z'));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(call.disconnect(), 0);
  ::kill(server, SIGKILL);
}

}  // namespace
