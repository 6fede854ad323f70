// Without a display the terminal stands in for the window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/child.h"
#include "tests/support/home.h"

namespace {

class Terminal : public ::testing::Test {
 protected:
  // Runs before each test, so that a display on the machine does not make the program open a
  // window instead of using the terminal.
  void SetUp() override {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
  }
  const std::string program_ = test::built("examples/stdio_lines");
};

TEST_F(Terminal, TakesLinesFromStandardInput) {
  // The carriage return goes with the line end, so "\tx" counts two characters. The empty line
  // ends the program, which leaves the last prompt unanswered.
  const test::Outcome outcome = test::run({program_}, "sales\n\tx\r\n\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output,
            "Line =>5 characters: \"sales\"\n"
            "Line =>2 characters: \"\tx\"\n"
            "Line =>");
}

TEST_F(Terminal, TheEndOfInputCountsAsEnter) {
  EXPECT_EQ(test::run({program_}, "last").output, "Line =>4 characters: \"last\"\nLine =>");
  EXPECT_EQ(test::run({program_}, "").status, 0);
}

TEST_F(Terminal, ALongLineReachesTheProgramCutToItsBuffer) {
  // The 173 characters beyond the cut are dropped; they do not turn up as the next line, which is
  // "ok".
  const test::Outcome outcome = test::run({program_}, std::string(300, 'x') + "\nok\n");
  EXPECT_EQ(outcome.output, "Line =>127 characters: \"" + std::string(127, 'x') +
                                "\"\nLine =>2 characters: \"ok\"\nLine =>");
}

TEST_F(Terminal, AnOutputThatCannotBeWrittenFailsTheWrite) {
  // The shell closes standard output for the program alone, then reports its exit status on
  // standard error.
  const test::Outcome outcome = test::run({"sh", "-c", "\"$0\" >&-; echo $? >&2", program_}, "x\n");
  EXPECT_EQ(outcome.errors, "1\n");
}

}  // namespace
