#include "vxutil/trace.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <optional>

#include "system/descriptor.h"
#include "tests/support/home.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;
using vxutil::Level;

constexpr vxutil_program_record record = {
    .flags = VXUTIL_SYSTEM_PARAMETERS | VXUTIL_TRACE | VXUTIL_LOG,
    .version = vxutil::product_version,
    .banner_product = "Sample",
    .trace_file_key = "FILE",
    .trace_unique_key = "UNIQUE",
    .trace_level_key = "LEVEL",
    .trace_mask_key = "MASK",
    .trace_functions_key = "FUNCTIONS",
};

void run_traced_program() {
  const auto context = *vxutil::attach(&record);
  for (const char* function : {"first", "second"}) {
    const vxutil::TraceScope trace(*context, function);
    trace(Level::notable, "calling %s\n", "(CONNECT_DATA=(PASSWORD=sesame))");
    trace(Level::dump, "dump\n");
  }
}

TEST(Trace, WritesUpToItsLevelIntoAPrivateFile) {
  const test::Home home;
  home.set_parameters("LEVEL = 9\nFUNCTIONS = (second)\n");

  run_traced_program();

  EXPECT_THAT(home.trace(),
              MatchesRegex("Sample version 2.3.3.0.0 for Linux\n"
                           "[-0-9 :.]+ second: entry\n"
                           "[-0-9 :.]+ second: calling .CONNECT_DATA=.PASSWORD=\\*+..\n"
                           "[-0-9 :.]+ second: exit\n"));
  EXPECT_EQ(fs::status("tarvix.trc").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(Trace, TakesItsNameAndMaskFromTheKeys) {
  const test::Home home;
  home.set_parameters("LEVEL = 16\nMASK = 16\nFILE = mine\nUNIQUE = on\n");

  run_traced_program();

  const std::string trace = home.read("work/mine_" + std::to_string(::getpid()) + ".trc");
  EXPECT_THAT(trace, HasSubstr("first: calling"));
  EXPECT_THAT(trace, Not(HasSubstr("entry")));
}

TEST(Trace, MakesNoFileWhileOffAndNoneThroughALink) {
  const test::Home home;
  home.set_parameters("LEVEL = loud\n");
  run_traced_program();
  EXPECT_FALSE(fs::exists("tarvix.trc"));
  EXPECT_THAT(home.log(), HasSubstr("LEVEL must be OFF, USER, ADMIN or 0 to 16"));

  home.set_parameters("LEVEL = ADMIN\n");
  fs::create_symlink("victim", "tarvix.trc");
  run_traced_program();
  EXPECT_FALSE(fs::exists("victim"));
}

TEST(Trace, ReadsALevelByNameOrNumber) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"off", 0},         {"User", 4},          {"ADMIN", 6},         {"0", 0},
      {"16", 16},         {"17", std::nullopt}, {"-1", std::nullopt}, {"6 levels", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, level] : cases) EXPECT_EQ(vxutil_trace_level_parse(text), level) << text;
}

TEST(Trace, APipeWithoutAReaderNeitherBlocksNorEndsTheProgram) {
  const test::Home home;
  ASSERT_EQ(::mkfifo("pipe.trc", 0600), 0);
  home.set_parameters("LEVEL = 16\nFILE = pipe\n");
  run_traced_program();  // nobody has opened the pipe: the trace is lost

  sys::Descriptor reader(::open("pipe.trc", O_RDONLY | O_NONBLOCK));
  vxutil::Stream stream;
  stream.open("pipe.trc");
  stream.write("seen\n");
  std::array<char, 16> line{};
  EXPECT_EQ(::read(reader.get(), line.data(), line.size()), 5);
  reader = sys::Descriptor();
  stream.write("lost\n");  // SIGPIPE would end the test here

  sigset_t blocked;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  EXPECT_EQ(::sigismember(&blocked, SIGPIPE), 0);
}

}  // namespace
