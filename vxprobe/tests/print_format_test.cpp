#include "vxprobe/print_format.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vxprobe {
namespace {

struct Printed {
  std::string text;
  std::vector<std::size_t> pieces;
  std::int32_t result = 0;
};

Printed print(std::string_view format, const std::vector<PrintArgument>& arguments,
              int failure_at_piece = -1) {
  Printed printed;
  printed.result = print_formatted(format, arguments, [&](std::string_view piece) {
    if (static_cast<int>(printed.pieces.size()) == failure_at_piece) return -2;
    printed.text += piece;
    printed.pieces.push_back(piece.size());
    return 0;
  });
  return printed;
}

TEST(PrintFormatted, ConvertsAsPrintfDoes) {
  struct Case {
    const char* format;
    std::vector<PrintArgument> arguments;
    std::string text;
  };
  const char* null_text = nullptr;
  const std::string long_text(50, 'z');
  const Case cases[] = {
      {"Attempting to contact %s",
       {"(ADDRESS=(PROTOCOL=tcp))"},
       "Attempting to contact (ADDRESS=(PROTOCOL=tcp))"},
      {"OK (%ld msec)", {1230}, "OK (1230 msec)"},
      {"%d", {70000}, "4464"},  // 16 bits unless "l"
      {"%d %u", {-1, -1}, "-1 65535"},
      {"%ld %lu", {-1, -1}, "-1 4294967295"},
      {"[%5d] [%-5d] [%05d] [%+d] [% d]", {42, 42, -42, 7, 7}, "[   42] [42   ] [-0042] [+7] [ 7]"},
      {"%.4d %x %X %#x %#o %o", {7, 255, 255, 255, 8, 0}, "0007 ff FF 0xff 010 0"},
      {"%*d|%-*d|%.*s", {4, 1, 3, 2, 2, "abc"}, "   1|2  |ab"},
      {"%c%c", {'o', 0x16B}, "ok"},
      {"[%05s] [%-05s] [%03c] [%5s]", {"ab", "ab", 'x', "ab"}, "[000ab] [ab   ] [00x] [   ab]"},
      {"%s %.40s", {null_text, long_text.c_str()}, "(null) " + std::string(32, 'z')},
      {"%e %f %g %G", {1234.5, 1.5, 0.0001, 1e-5}, "1.234500e+03 1.500000 0.0001 1E-05"},
      {"%.2f %#g %8.3e", {2.346, 1.5, -1.0}, "2.35 1.50000 -1.000e+00"},
      {"100%% %q %", {}, "100% q "},
      {"%lx", {0xDEADBEEF}, "deadbeef"},
  };
  for (const Case& c : cases) {
    const Printed printed = print(c.format, c.arguments);
    EXPECT_EQ(printed.text, c.text) << c.format;
    EXPECT_EQ(printed.result, static_cast<std::int32_t>(c.text.size())) << c.format;
  }
}

TEST(PrintFormatted, AFormatThatDoesNotFitItsArgumentsStaysWithinThem) {
  struct Case {
    const char* name;
    const char* format;
    std::vector<PrintArgument> arguments;
    std::string text;
  };
  const Case cases[] = {
      {"missing arguments print nothing", "%ld ms %s %d", {12}, "12 ms  "},
      {"a number for a text", "%s", {1234567}, "1234567"},
      {"a text for a number", "%5d", {"ab"}, "   ab"},
      {"a real for an integer", "%d", {2.5}, "2.5"},
      {"an integer for a real", "%.1f", {3}, "3.0"},
      {"%n without a place to count in", "a%nb", {5}, "ab"},
      {"an asterisk without a number", "%*d", {"x"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(print(c.format, c.arguments).text, c.text) << c.name;
}

TEST(PrintFormatted, ArbitraryFormatsStayWithinTheirArguments) {
  // Under the sanitizers a stray read or write would end the test.
  std::mt19937 random(2024);
  const std::string_view alphabet = "%%%%-0+ #*.123456789hlLdiuoxXpcsneEfgGq";
  std::int16_t count = 0;
  const std::vector<PrintArgument> kinds = {
      7, -70000, 1.5, "text", nullptr, &count, static_cast<const void*>(&random)};
  for (int round = 0; round < 20000; ++round) {
    std::string format;
    for (std::size_t length = random() % 12; length > 0; --length) {
      format += alphabet[random() % alphabet.size()];
    }
    std::vector<PrintArgument> arguments;
    for (std::size_t number = random() % 4; number > 0; --number) {
      arguments.push_back(kinds[random() % kinds.size()]);
    }
    const Printed printed = print(format, arguments);
    ASSERT_EQ(printed.result, static_cast<std::int32_t>(printed.text.size())) << format;
  }
}

TEST(PrintFormatted, CountsWhatWasProducedBeforePercentN) {
  std::int16_t count = -1;
  EXPECT_EQ(print("abc%nde", {&count}).text, "abcde");
  EXPECT_EQ(count, 3);
}

TEST(PrintFormatted, HandsTheTextOnInPiecesOf255) {
  const Printed printed =
      print("%s%s", {std::string(300, 'a').c_str(), std::string(300, 'b').c_str()});
  EXPECT_EQ(printed.pieces, (std::vector<std::size_t>{255, 255, 90}));
  EXPECT_EQ(printed.result, 600);
  EXPECT_EQ(printed.text, std::string(300, 'a') + std::string(300, 'b'));

  EXPECT_TRUE(print("", {}).pieces.empty());
}

TEST(PrintFormatted, EndsAtTheFirstFailedWrite) {
  const Printed printed = print("%s", {std::string(600, 'a').c_str()}, 1);
  EXPECT_EQ(printed.result, -2);
  EXPECT_EQ(printed.pieces, (std::vector<std::size_t>{255}));
}

}  // namespace
}  // namespace vxprobe
