// Events, shared memory, named pipes and processes, as two processes of one user share them. The
// second side opens each object the way another process would: by its name or its number.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "system/event.h"
#include "system/pipe.h"
#include "system/process.h"
#include "system/shared_memory.h"
#include "system/wait.h"

namespace {

using namespace std::chrono_literals;

// Gives each test a runtime directory of its own, so that names left behind by one test are not
// met by the next.
class LocalObjects : public testing::Test {
 protected:
  // mkdtemp writes over the six X characters in place, so runtime_ holds the real path from then
  // on.
  LocalObjects() : runtime_("/tmp/tarvix-objects-XXXXXX") {
    if (::mkdtemp(runtime_.data()) == nullptr) throw std::runtime_error("no directory");
    ::setenv("ZELKOR_RUNTIME", runtime_.c_str(), 1);
  }
  ~LocalObjects() override {
    ::unsetenv("ZELKOR_RUNTIME");
    std::filesystem::remove_all(runtime_);
  }

  [[nodiscard]] std::size_t entries(const char* folder) const {
    std::error_code missing;
    // With the error code, a folder that does not exist gives the end iterator instead of
    // throwing, and so counts as 0 entries.
    return std::distance(std::filesystem::directory_iterator(runtime_ + "/" + folder, missing), {});
  }

  std::string runtime_;
};

// Both handles live in one process, but the second is opened by process id and number. Two sets
// before a wait leave one signal: the first wait takes it, and the next, which has no time to
// wait, times out.
TEST_F(LocalObjects, AnEventResetsWhenAWaitTakesItAndCountsASecondSetOnce) {
  auto event = sys::Event::create();
  ASSERT_TRUE(event);
  auto other = sys::Event::open(static_cast<std::uint32_t>(::getpid()), event->number());
  ASSERT_TRUE(other);

  EXPECT_EQ(sys::wait_for_event(*other, -1, sys::Deadline::after(0ms)), sys::Signalled::timed_out);
  ASSERT_TRUE(event->set());
  ASSERT_TRUE(event->set());
  EXPECT_EQ(sys::wait_for_event(*other, -1, sys::Deadline::never()), sys::Signalled::event);
  EXPECT_EQ(sys::wait_for_event(*other, -1, sys::Deadline::after(0ms)), sys::Signalled::timed_out);

  // Only the directory entry goes here; a set through one handle must still reach the other.
  event->forget_name();
  EXPECT_EQ(entries("event"), 0U);
  EXPECT_TRUE(other->set()) << "the event outlives its name";
  EXPECT_TRUE(event->try_take());
}

// The set goes through the second handle and is taken through the first, which shows that both
// calls gave the same event.
TEST_F(LocalObjects, ANamedEventIsOneEventWhicheverSideComesFirst) {
  auto first = sys::Event::create_named("DONE1");
  auto second = sys::Event::create_named("DONE1");
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(second->set());
  EXPECT_TRUE(first->try_take());
  // The first handle is the maker, so its end removes the name although the second still holds the
  // event.
  first.reset();
  EXPECT_EQ(entries("event"), 0U) << "its maker removes the name";
}

TEST_F(LocalObjects, ANamedEventThatOnlySidesWhichAreGoneHeldStartsAfresh) {
  // A process that dies with the event set leaves its name, and the signal in it.
  const pid_t died = ::fork();
  ASSERT_GE(died, 0);
  if (died == 0) {
    // The child leaves through _exit, which runs no destructors, so the event's name stays behind
    // and the fixture's directory is not removed.
    const auto event = sys::Event::create_named("DONE1");
    ::_exit(event && event->set() ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(died, &status, 0), died);
  ASSERT_EQ(status, 0);
  // The rest proves nothing unless the dead child's name is really still there.
  ASSERT_EQ(entries("event"), 1U);

  auto event = sys::Event::create_named("DONE1");
  ASSERT_TRUE(event);
  EXPECT_FALSE(event->try_take()) << "the signal of a side that is gone";
  ASSERT_TRUE(event->set());
  // The name is in use this time, so the same call must join the event, signal included, instead
  // of starting afresh.
  auto second = sys::Event::create_named("DONE1");
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->try_take()) << "the signal of a side that still holds it";
}

TEST_F(LocalObjects, AWaitEndsWhenTheOtherSideCanNoLongerSet) {
  auto event = sys::Event::create();
  ASSERT_TRUE(event);
  auto waiter = sys::Event::open(static_cast<std::uint32_t>(::getpid()), event->number(),
                                 sys::Event::Use::wait_only);
  // One handle can now only wait and the other only set, so nobody is left to set the event once
  // the setting handle is gone.
  ASSERT_TRUE(waiter && event->set_only());
  ASSERT_TRUE(event->set());
  // A signal set earlier is delivered before the end of the other side is reported.
  EXPECT_EQ(sys::wait_for_event(*waiter, -1, sys::Deadline::never()), sys::Signalled::event);

  event.reset();
  // The result is process_ended although no process is watched (-1) and none has ended: losing the
  // last setter counts as the same thing.
  EXPECT_EQ(sys::wait_for_event(*waiter, -1, sys::Deadline::never()),
            sys::Signalled::process_ended);
}

// Ping and pong alternate 20000 times, so a single lost signal leaves both sides waiting until a
// 30 second deadline ends the loops and the counts fall short.
TEST_F(LocalObjects, TwoSidesThatSetAndWaitInTurnMissNoSignal) {
  // Each side has its own mapping of both events, as two processes have.
  const auto id = static_cast<std::uint32_t>(::getpid());
  auto ping = sys::Event::create();
  auto pong = sys::Event::create();
  ASSERT_TRUE(ping && pong);
  constexpr int rounds = 20000;
  int answered = 0;
  // The numbers are copied into the thread, which opens handles of its own from them. The count is
  // shared by reference and is read only after the join.
  std::thread other([&, ping_number = ping->number(), pong_number = pong->number()] {
    auto ping_there = sys::Event::open(id, ping_number);
    auto pong_there = sys::Event::open(id, pong_number);
    if (!ping_there || !pong_there) return;
    for (; answered < rounds; ++answered) {
      if (sys::wait_for_event(*ping_there, -1, sys::Deadline::after(30s)) !=
          sys::Signalled::event) {
        return;
      }
      (void)pong_there->set();
    }
  });
  int round = 0;
  for (; round < rounds; ++round) {
    ASSERT_TRUE(ping->set());
    // Breaking out instead of asserting lets the thread be joined and both counts be checked.
    if (sys::wait_for_event(*pong, -1, sys::Deadline::after(30s)) != sys::Signalled::event) break;
  }
  other.join();
  EXPECT_EQ(round, rounds);
  EXPECT_EQ(answered, rounds);
}

// The reset may come before the waiter sleeps or while it does, and the many rounds give both
// orders a chance. Either way the wait must end with process_ended well before its 30 seconds.
TEST_F(LocalObjects, AWaitThatSleepsLearnsWhenTheOtherSideCanNoLongerSet) {
  for (int round = 0; round < 100; ++round) {
    auto event = sys::Event::create();
    ASSERT_TRUE(event);
    auto waiter = sys::Event::open(static_cast<std::uint32_t>(::getpid()), event->number(),
                                   sys::Event::Use::wait_only);
    ASSERT_TRUE(waiter);
    // Starts as a value that the check below rejects, and is read only after the join.
    sys::Signalled seen = sys::Signalled::failed;
    std::thread waiting(
        [&] { seen = sys::wait_for_event(*waiter, -1, sys::Deadline::after(30s)); });
    event.reset();
    waiting.join();
    ASSERT_EQ(seen, sys::Signalled::process_ended) << "round " << round;
  }
  EXPECT_EQ(entries("event"), 0U);
}

TEST_F(LocalObjects, AWaitEndsWhenTheWatchedProcessEnds) {
  // The child lives for 0.2 seconds, which leaves time to open it by its id before it ends.
  const auto id = sys::start_process("/bin/sleep", {"sleep", "0.2"});
  ASSERT_TRUE(id);
  const auto process = sys::Process::open(*id);
  ASSERT_TRUE(process);
  auto event = sys::Event::create();
  ASSERT_TRUE(event);

  // The event is never set, so only the end of the watched process can finish this wait early.
  EXPECT_EQ(sys::wait_for_event(*event, process->descriptor(), sys::Deadline::after(30s)),
            sys::Signalled::process_ended);
  EXPECT_TRUE(process->ended());
  // A program that cannot be run is reported by the start itself, not as a child that ends at
  // once.
  EXPECT_FALSE(sys::start_process("/no/such/program", {"program"}));
}

TEST_F(LocalObjects, AProcessThatEndsAtOnceIsStillWatchedToItsEnd) {
  // Each child may be gone, and reaped, before its start returns.
  for (int round = 0; round < 50; ++round) {
    const auto process = sys::Process::start("/bin/true", {"true"});
    ASSERT_TRUE(process) << "round " << round;
    EXPECT_EQ(sys::wait_until_readable(process->descriptor(), sys::Deadline::after(30s)),
              sys::Waited::ready);
  }
  EXPECT_FALSE(sys::Process::start("/no/such/program", {"program"}));
}

// The size of 2068 is no multiple of a page, so the check on the opened side shows that the exact
// size travels with the file.
TEST_F(LocalObjects, SharedMemoryIsTheSameBytesOnBothSides) {
  auto made = sys::SharedMemory::create("ZLKVXLSRV1A.1", 2068);
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->made());
  auto found = sys::SharedMemory::open("ZLKVXLSRV1A.1");
  ASSERT_TRUE(found);
  ASSERT_EQ(found->bytes().size(), 2068U);
  // This temporary finds the existing file, so it is not the maker, and its end unmaps its own
  // view without removing the name.
  EXPECT_FALSE(sys::SharedMemory::create("ZLKVXLSRV1A.1", 2068)->made());

  // Bytes 2060 to 2065 lie close to the end of the 2068, so the tail is shown to be shared too.
  std::memcpy(made->bytes().data() + 2060, "shared", 6);
  EXPECT_EQ(std::memcmp(found->bytes().data() + 2060, "shared", 6), 0);
  // The maker's end removes the name, so a new open fails even though the other handle still has
  // its mapping.
  made.reset();
  EXPECT_EQ(entries("memory"), 0U);
  EXPECT_FALSE(sys::SharedMemory::open("ZLKVXLSRV1A.1"));
}

TEST_F(LocalObjects, ANamedPipeTakesOneClientAndCanBeLookedInto) {
  EXPECT_FALSE(sys::open_pipe("ZLKVXLSRV1a.1")) << "nobody made it yet";
  auto server = sys::PipeServer::create("ZLKVXLSRV1a.1");
  ASSERT_TRUE(server);
  // The client connects before the server accepts, which lets a single thread play both sides.
  const sys::Descriptor client = sys::open_pipe("ZLKVXLSRV1a.1");
  ASSERT_TRUE(client);
  const sys::Descriptor pipe = server->accept(sys::Deadline::after(30s));
  ASSERT_TRUE(pipe);
  EXPECT_EQ(entries("pipe"), 0U) << "the name goes once a client is taken";

  EXPECT_EQ(sys::bytes_waiting(client.get()), 0U);
  ASSERT_TRUE(sys::write_all_bytes(pipe.get(), "hello", 5));
  EXPECT_EQ(sys::bytes_waiting(client.get()), 5U);
  char buffer[8];
  // The buffer has room for 8 bytes, but the read returns the 5 that are there and does not wait
  // for more.
  EXPECT_EQ(sys::read_some(client.get(), buffer, sizeof(buffer)), 5);
}

TEST(ServerProgram, IsABareNameOfTheServerFolder) {
  ::setenv("ZELKOR_HOME", "/opt/home", 1);
  EXPECT_EQ(sys::server_program("echo_server"), "/opt/home/server/echo_server");
  // An empty name, a dot name or one with a slash could lead out of the server folder, so each
  // gives nothing.
  for (const char* name : {"", ".", "..", "../bin/vxe", "/bin/sh", "a/b"}) {
    EXPECT_FALSE(sys::server_program(name)) << name;
  }
  ::unsetenv("ZELKOR_HOME");
  // Runs of blanks and tabs separate words, and those at either end add no empty word.
  EXPECT_EQ(sys::command_words("  zelkor73   2task\tLOCAL=YES "),
            (std::vector<std::string>{"zelkor73", "2task", "LOCAL=YES"}));
}

}  // namespace
