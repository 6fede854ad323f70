/*
 * Checks how a report and a text file are turned into lines. ReportLines collects lines and deals
 * them out page by page, while FileLines puts a frame of five lines before the text of a file. The
 * masking tests call file_text_lines, which takes the text itself and needs no file.
 * FileLines::open returns nothing on failure and puts a message number in its second argument.
 */
#include "vxstat/core/line_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/home.h"
#include "vxutil/parameters.h"

namespace {

using testing::ElementsAre;

std::vector<std::string> all_lines(vxstat::LineSource& source) {
  std::vector<std::string> lines;
  while (source.has_more_lines()) lines.push_back(source.next_line());
  return lines;
}

TEST(LineSource, CutsTheLinesIntoPages) {
  vxstat::ReportLines report;
  for (int line = 0; line < 120; ++line) report.add_line("line ", std::to_string(line));

  // 120 lines at 55 to a page give 55, 55 and 10, so the count is rounded up to 3.
  ASSERT_EQ(report.set_lines_per_page(55), 3U);
  std::vector<std::size_t> page_sizes;
  while (report.next_page()) {
    std::size_t size = 0;
    for (; report.has_more_lines_on_page(); ++size) (void)report.next_line();
    page_sizes.push_back(size);
  }

  EXPECT_THAT(page_sizes, ElementsAre(55, 55, 10));
  EXPECT_EQ(report.next_line(), "");
  // A new page length also rewinds the report to its first line. 120 lines on pages of 120 fit
  // exactly and leave no empty second page.
  EXPECT_EQ(report.set_lines_per_page(120), 1U);
  EXPECT_EQ(report.next_line(), "line 0");
}

TEST(FileLines, FramesTheFileAndCutsLongLines) {
  const test::Home home;
  // The 120 characters are cut into 79 and 41. The carriage return is dropped, the empty line is
  // kept, and the last line counts without a line end.
  home.write("work/long.txt", std::string(120, 'x') + "\r\n\nlast");
  home.write("work/empty.txt", "");
  const std::string rule(70, '#');
  int message = 0;

  auto lines = vxstat::FileLines::open(home.path("work/long.txt"), message);
  auto empty = vxstat::FileLines::open(home.path("work/empty.txt"), message);

  ASSERT_TRUE(lines && empty);
  EXPECT_THAT(all_lines(*lines),
              ElementsAre("", rule, home.path("work/long.txt"), rule, "", std::string(79, 'x'),
                          std::string(41, 'x'), "", "last"));
  EXPECT_THAT(all_lines(*empty), ElementsAre("", rule, home.path("work/empty.txt"), rule, ""));
}

TEST(FileLines, OutputsAFileOfMoreThan65535LinesWhole) {
  const test::Home home;
  std::string text;
  // 70000 lines are more than a 16-bit counter can hold; the count checked below adds the five
  // lines of the frame.
  for (int line = 0; line < 70000; ++line) text += std::to_string(line) + "\n";
  home.write("work/trace.trc", text);
  int message = 0;

  auto lines = vxstat::FileLines::open(home.path("work/trace.trc"), message);
  ASSERT_TRUE(lines);
  std::ostringstream out;
  ASSERT_TRUE(vxstat::write_lines(out, *lines));

  EXPECT_EQ(lines->line_count(), 70005U);
  EXPECT_THAT(out.str(), testing::EndsWith("\n69998\n69999\n"));
}

TEST(FileLines, MasksSecretValuesWithTheirContinuations) {
  // The case of the name does not matter. Masking goes on while the parenthesis is open and
  // through the indented line after it, and stops at the next entry.
  const auto lines = vxstat::file_text_lines(
      "TRACE_LEVEL_CLIENT = USER\n"
      "tarvix.crypto_seed = 'a seed'\n"
      "VXDIRCMD.SERVER_PASSWORD = (first,\n"
      "second)\n"
      "   third\n"
      "NAMES.DIRECTORY_PATH = (KTPNAMES)\n");

  EXPECT_THAT(lines, ElementsAre("TRACE_LEVEL_CLIENT = USER", "tarvix.crypto_seed = ********",
                                 "VXDIRCMD.SERVER_PASSWORD = ********", "    ********",
                                 "    ********", "NAMES.DIRECTORY_PATH = (KTPNAMES)"));
}

TEST(FileLines, MasksEveryLineThatTheClientTakesForTheSeed) {
  // Each form is one that the client reads as the seed LocalSeedValue.
  const struct {
    const char* entry;
    // One output line for each line of the entry, a comment or an empty line included.
    std::vector<std::string> masked;
  } forms[] = {
      {"TARVIX.CRYPTO_SEED = LocalSeedValue\n", {"TARVIX.CRYPTO_SEED = ********"}},
      {"  tarvix.crypto_seed=LocalSeedValue # mine\r\n", {"  tarvix.crypto_seed= ********"}},
      {"TARVIX.CRYPTO_SEED =\n# my seed\n(LocalSeedValue)\n",
       {"TARVIX.CRYPTO_SEED = ********", "    ********", "    ********"}},
      {"TARVIX.CRYPTO_SEED =\n\n(LocalSeedValue)\n",
       {"TARVIX.CRYPTO_SEED = ********", "    ********", "    ********"}},
      {"TARVIX.CRYPTO_SEED = 'LocalSeed\nValue'\n",
       {"TARVIX.CRYPTO_SEED = ********", "    ********"}},
      {"TARVIX.CRYPTO_SEED = (\nLocalSeedValue\n)\n",
       {"TARVIX.CRYPTO_SEED = ********", "    ********", "    ********"}},
      {"TARVIX.CRYPTO_SEED = LocalSeed\n\tValue\n",
       {"TARVIX.CRYPTO_SEED = ********", "    ********"}},
  };
  // A comment outside the entry stays readable even when it speaks of the seed.
  const std::string before = "TRACE_LEVEL_CLIENT = USER\n# the seed: below\n";
  const std::string after = "NAMES.DIRECTORY_PATH = (KTPNAMES)\n";
  for (const auto& form : forms) {
    const std::string file = before + form.entry + after;
    vxutil::ParameterTable table;
    ASSERT_FALSE(table.read(file, "tarvix.zlk")) << form.entry;
    // Shows first that the parser takes this form for the seed; otherwise the masking below would
    // be tested on text that is no secret.
    const auto seed = vxutil_param_get_value(table, "TARVIX.CRYPTO_SEED", vxutil::whole_value);
    ASSERT_TRUE(seed) << form.entry;
    std::string letters = *seed;
    // The whole value can still hold brackets, quotes or line breaks, so only its letters are
    // compared. The cast is needed because isalpha is undefined for a negative char.
    std::erase_if(letters, [](char c) { return !std::isalpha(static_cast<unsigned char>(c)); });
    EXPECT_EQ(letters, "LocalSeedValue") << form.entry;

    std::vector<std::string> expected = {"TRACE_LEVEL_CLIENT = USER", "# the seed: below"};
    expected.insert(expected.end(), form.masked.begin(), form.masked.end());
    expected.emplace_back("NAMES.DIRECTORY_PATH = (KTPNAMES)");
    EXPECT_EQ(vxstat::file_text_lines(file), expected) << form.entry;
  }
}

TEST(FileLines, MasksASeedBehindALineThatTheClientCannotRead) {
  // The unreadable first line must not switch the masking off for what follows.
  EXPECT_THAT(vxstat::file_text_lines("no entry here\n"
                                      "TARVIX.CRYPTO_SEED = (Local\n"
                                      "SeedValue)\n"
                                      "LOG_FILE_CLIENT = x\n"),
              ElementsAre("no entry here", "TARVIX.CRYPTO_SEED = ********", "    ********",
                          "LOG_FILE_CLIENT = x"));
}

TEST(FileLines, TellsWhyAFileCannotBeOpened) {
  const test::Home home;
  // This file also serves as a folder in one path below, which counts as a bad path just like a
  // missing folder.
  home.write("work/plain.txt", "text");
  const struct {
    std::string path;
    int message;
  } cases[] = {
      {home.path("work/missing.txt"), vxstat::open_failure::not_found},
      {home.path("work/no-folder/missing.txt"), vxstat::open_failure::bad_path},
      {home.path("work/plain.txt/below"), vxstat::open_failure::bad_path},
      {home.path("work"), vxstat::open_failure::other},
  };
  for (const auto& item : cases) {
    // Reset for each case, so a number left from the case before cannot pass.
    int message = 0;
    EXPECT_FALSE(vxstat::FileLines::open(item.path, message)) << item.path;
    EXPECT_EQ(message, item.message) << item.path;
  }
}

}  // namespace
