// The ping program on a machine without a display, where the terminal stands in for its window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/home.h"
#include "tests/support/listener.h"
#include "vxprobe/program/probe.h"

namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using ::testing::SizeIs;

constexpr char prompts[] = "Address =>Number of pings (default=1) =>";
constexpr char figure[] = "answered in [0-9]+ ms";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

class Probe : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
    home_.set_parameters(no_names_server_);
  }

  [[nodiscard]] static test::Outcome probe(std::vector<std::string> arguments,
                                           std::string_view input = {}) {
    arguments.insert(arguments.begin(), test::built("home/bin/vxprobe"));
    return test::run(arguments, input);
  }

  /// The lines after "Attempting to contact", which must name `address`.
  [[nodiscard]] static std::vector<std::string> figures(const test::Outcome& outcome,
                                                        const std::string& address) {
    std::vector<std::string> lines = lines_of(outcome.output);
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return lines;
    EXPECT_THAT(lines.front(), ::testing::EndsWith("Attempting to contact " + address));
    lines.erase(lines.begin());
    return lines;
  }

  const test::Home home_;
  const test::Listener listener_;
  /// A names server that nobody runs, so that no well-known one is asked on the network.
  const std::string no_names_server_ = "NAMES.PREFERRED_SERVERS = " + test::closed_port() + "\n";
};

TEST_F(Probe, PingsAServiceByNameAtItsFirstAddress) {
  home_.add_name("sales", "(DESCRIPTION=(ADDRESS_LIST=" + listener_.address() +
                              test::closed_port() + ")(CONNECT_DATA=(SID=orders)))");

  const test::Outcome outcome = probe({"sales", "3"});

  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_THAT(figures(outcome, listener_.address()),
              ElementsAre(MatchesRegex(figure), MatchesRegex(figure), MatchesRegex(figure)));
}

TEST_F(Probe, PingsAListOfDescriptionsAtTheFirstAddressOfTheFirst) {
  home_.add_name("pair", "(DESCRIPTION_LIST=(DESCRIPTION=" + listener_.address() +
                             ")(DESCRIPTION=" + test::closed_port() + "))");

  const test::Outcome outcome = probe({"pair"});

  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_THAT(figures(outcome, listener_.address()), ElementsAre(MatchesRegex(figure)));
}

TEST_F(Probe, TakesItsValuesFromTheCommandLineOrThePrompts) {
  const std::string address = listener_.address();
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
    bool prompted;
    std::size_t pings;
  };
  const Case cases[] = {
      {{address}, "", false, 1},
      {{address, "3", "pings"}, "", false, 3},
      {{address, " 2"}, "", false, 2},
      {{address, "0"}, "", false, 1},
      {{address, "-5"}, "", false, 1},
      {{}, address + "\n\n", true, 1},
      {{}, address + "\n2\n", true, 2},
      {{"", "5"}, address + "\n\n", true, 1},  // the count goes with the address
      {{}, address + "\n2", true, 2},          // the end of the input is the last Enter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments) + " " + c.input);
    const test::Outcome outcome = probe(c.arguments, c.input);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output.starts_with(prompts), c.prompted);
    EXPECT_THAT(figures(outcome, address), SizeIs(c.pings));
    EXPECT_THAT(figures(outcome, address), Each(MatchesRegex(figure)));
  }
}

TEST_F(Probe, ReadsTheCountAsASixteenBitNumber) {
  struct Case {
    const char* text;
    std::int16_t pings;
  };
  const Case cases[] = {
      {"", 1},    {"3", 3},       {" \t+7", 7},    {"12abc", 12},    {"0", 1},
      {"-5", 1},  {"abc", 1},     {"70000", 4464}, {"32767", 32767}, {"32768", 1},
      {"- 3", 1}, {"655370", 10},  // digits beyond 16 bits wrap as they go
  };
  for (const Case& c : cases) EXPECT_EQ(vxprobe::ping_count(c.text), c.pings) << c.text;
}

TEST_F(Probe, EachBadInputEndsWithWhatToCheck) {
  home_.set_parameters("TARVIX.CALL_TIMEOUT = 1\n" + no_names_server_);
  home_.add_name("hollow", "(DESCRIPTION=(CONNECT_DATA=(SID=orders)))");
  home_.add_name("broken", "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=127.0.0.1)(PORT=1))");
  const test::Listener silent({.fault = "silent"});
  struct Case {
    std::string argument;
    std::string says;
  };
  const Case cases[] = {
      {"nosuch", "KTP 3505: the service name could not be resolved; check its spelling"},
      {"", "KTP 3505: the service name could not be resolved"},  // an empty answer to the prompt
      {std::string(255, 'n'), "KTP 3504: the service name is too long"},
      {"hollow", "KTP 3507: the connect descriptor of the service name holds no address; check"},
      {"(ADDRESS=(PROTOCOL=tcp)(HOST=127.0.0.1)(PORT=1)",
       "KTP 12533: the address cannot be used; check its parentheses"},
      {"(ADDRESS=(PROTOCOL=tpc)(HOST=127.0.0.1)(PORT=1))",
       "KTP 12538: no adapter serves the protocol of the address; check its spelling"},
      {test::closed_port(),
       "KTP 12541: nobody listens at the address; check the host and the port"},
      {silent.address(), "KTP 12535: the far end did not answer in time; check that it is running"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const test::Outcome outcome = probe({c.argument, "2"});
    EXPECT_EQ(outcome.status, 1);
    ASSERT_FALSE(lines_of(outcome.output).empty());
    EXPECT_THAT(lines_of(outcome.output).back(), ::testing::HasSubstr(c.says));
    EXPECT_THAT(outcome.output, ::testing::Not(::testing::HasSubstr("answered")));
  }
}

TEST_F(Probe, ANameJustShortOfTheLimitIsLookedUp) {
  // Four labels, each as long as a label may be.
  const std::string label(63, 'n');
  const std::string name = label + "." + label + "." + label + "." + label.substr(1);
  ASSERT_EQ(name.size(), 254U);
  home_.add_name(name, "(DESCRIPTION=" + listener_.address() + ")");

  const test::Outcome outcome = probe({name});

  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_THAT(figures(outcome, listener_.address()), ElementsAre(MatchesRegex(figure)));
}

TEST_F(Probe, ShowsANumberThatTheMessageFileLacksAndAnyFormatOfTheFigure) {
  // The figure's format comes from the file, so it may ask for what the program does not give.
  home_.write("network/mesg/ktp.msg", "3509  [%s|%n|%s%ld%f|%*.*d]\n");

  const test::Outcome answered = probe({listener_.address()});
  EXPECT_EQ(answered.status, 0);
  EXPECT_THAT(figures(answered, listener_.address()),
              ElementsAre(MatchesRegex("\\[[0-9]+\\|\\|\\|\\]")));

  const test::Outcome failed = probe({test::closed_port()});
  EXPECT_EQ(failed.status, 1);
  EXPECT_THAT(lines_of(failed.output).back(),
              ::testing::StartsWith("KTP 12541: no text for this number; check"));
}

TEST_F(Probe, AnOutputThatCannotBeWrittenEndsTheRunAsAFailure) {
  const test::Outcome outcome = test::run({"sh", "-c", "\"$0\" \"$1\" >&-; echo $? >&2",
                                           test::built("home/bin/vxprobe"), listener_.address()});
  EXPECT_EQ(outcome.errors, "1\n");
}

TEST_F(Probe, EndsAsAFailedRunWhenItsDisplayCannotBeReached) {
  // A display that no server serves: the window cannot be opened, and the program must not abort.
  setenv("DISPLAY", ":65000", 1);

  const test::Outcome outcome = probe({listener_.address()});

  EXPECT_EQ(outcome.status, 1) << outcome.errors;
  EXPECT_THAT(outcome.errors, ::testing::HasSubstr("display"));
}

}  // namespace
