/*
 * Checks the parts of the screen that need no window: the line buffer, column arithmetic, block
 * copying, pattern search, the pager and the key queue. Each test builds its own objects, feeds
 * them text, keys or line counts by hand and compares the answers, so the tests share no state and
 * can run in any order. Where a test walks a table of cases, the case name goes into the failure
 * message to tell the rows apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "vxprobe/more_pager.h"
#include "vxprobe/screen_buffer.h"
#include "vxprobe/screen_text.h"
#include "vxprobe/type_ahead.h"

namespace vxprobe {
namespace {

std::string numbered_lines(int count) {
  std::string text;
  for (int line = 1; line <= count; ++line) text += "line " + std::to_string(line) + "\n";
  return text;
}

TEST(ScreenBuffer, KeepsTheNewestHundredLines) {
  ScreenBuffer screen;
  screen.write(numbered_lines(100));
  EXPECT_EQ(screen.line_count(), 100u);
  EXPECT_EQ(screen.line(0), "line 2");  // the hundredth line end opened line 101
  EXPECT_EQ(screen.line(98), "line 100");
  EXPECT_EQ(screen.last(), "");
  EXPECT_EQ(screen.lines_dropped(), 1u);

  // Text without a line end fills the line that is already open, so nothing more is dropped.
  screen.write("line 101");
  EXPECT_EQ(screen.line(0), "line 2");
  EXPECT_EQ(screen.last(), "line 101");
}

TEST(ScreenBuffer, PutsOutWhatTheProgramWrites) {
  struct Case {
    const char* name;
    std::string text;
    std::string last_full_line;  // the line before the last
    std::string last;
    // Equals the length of the last line as stored: 10 for "Address =>", but 255, not 300, for the
    // line that was cut.
    std::size_t input_start;
  };
  const Case cases[] = {
      {"prompt after a line", "one\nAddress =>", "one", "Address =>", 10},
      {"pieces join", "ab", "", "ab", 2},
      {"a long line is cut but ends", std::string(300, 'x') + "\nnext", std::string(255, 'x'),
       "next", 4},
      {"a long line without an end", std::string(300, 'y'), "", std::string(255, 'y'), 255},
      {"empty lines", "\n\n", "", "", 0},
  };
  for (const Case& c : cases) {
    ScreenBuffer screen;
    screen.write(c.text);
    EXPECT_EQ(screen.last(), c.last) << c.name;
    // A text without a line end leaves a single line, and then there is no line before the last to
    // compare.
    if (screen.line_count() > 1) {
      EXPECT_EQ(screen.line(screen.last_index() - 1), c.last_full_line) << c.name;
    }
    EXPECT_EQ(screen.input_start(), c.input_start) << c.name;
  }
}

TEST(ScreenColumns, TabsStopEveryEightColumnsFromTheStart) {
  EXPECT_EQ(screen_columns("\tx", 1), 8u);
  EXPECT_EQ(screen_columns("abc\tx", 4), 8u);
  EXPECT_EQ(screen_columns("abcdefgh\t", 9), 16u);
  // The stops count from the given start column: "ab" ends at 12 and the tab goes on to 10 + 8 =
  // 18, not to 16.
  EXPECT_EQ(screen_columns("ab\t", 3, 10), 18u);
  EXPECT_EQ(screen_columns("abc", 10), 3u);
}

TEST(BlockText, CopiesTheCellsOfTheBlock) {
  ScreenBuffer screen;
  screen.write("abcdefgh\nab\tcd\n0123456789\nxyz");
  struct Case {
    const char* name;
    // Start cell, rows, columns. Columns are those of the screen, not characters: in "ab\tcd" the
    // tab covers columns 2 to 7, so c stands at 8.
    Block block;
    std::string text;
  };
  const Case cases[] = {
      {"one row", {{0, 2}, 1, 3}, "cde"},
      {"rows joined by line ends", {{0, 0}, 3, 2}, "ab\nab\n01"},
      {"a tab inside is kept", {{1, 0}, 1, 9}, "ab\tc"},
      {"a tab across the left border is left out", {{1, 4}, 1, 6}, "cd"},
      {"short lines give what they have", {{2, 8}, 2, 5}, "89\n"},
      {"nothing", {{0, 0}, 0, 5}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(block_text(screen, c.block), c.text) << c.name;
}

TEST(Find, FindsThePatternFromTheSearchStart) {
  ScreenBuffer screen;
  screen.write("Attempting to contact\n\tsales ok\nSALES again\n");
  struct Case {
    const char* name;
    Pattern pattern;
    // The search runs from here to the end and does not wrap: "SALES" at {2, 0} is not found from
    // {2, 1}.
    Cell from;
    std::optional<Cell> found;
  };
  const Case cases[] = {
      {"exact case", {"sales", true}, {0, 0}, Cell{1, 8}},
      {"any case", {"SaLeS", false}, {0, 0}, Cell{1, 8}},
      {"continues after a match", {"sales", false}, {1, 13}, Cell{2, 0}},
      {"on the start line from the start column", {"t", true}, {0, 3}, Cell{0, 6}},
      {"case that is nowhere", {"SALES", true}, {2, 1}, std::nullopt},
      {"empty pattern", {"", false}, {0, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Match> match = find(screen, c.pattern, c.from);
    ASSERT_EQ(match.has_value(), c.found.has_value()) << c.name;
    if (match) {
      EXPECT_EQ(match->start, *c.found) << c.name;
    }
  }
  const auto match = find(screen, {"sales", true}, {0, 0});
  // One column past the match, 8 + 5 = 13, which is where the third case above resumes.
  EXPECT_EQ(match->next(), (Cell{1, 13}));
}

TEST(MorePager, StopsBeforeEachPageAfterTheFirst) {
  MorePager pager;
  pager.toggle(10);  // a page of nine rows, the prompt's among them
  std::string due;
  for (int line = 1; line <= 26; ++line) {
    if (pager.line_due()) due += std::to_string(line) + " ";
  }
  // The prompt takes one of the nine rows, so eight lines fit on a page: the 9th line is the first
  // to wait, then every eighth after it.
  EXPECT_EQ(due, "9 17 25 ");

  pager.restart();
  for (int line = 1; line <= 8; ++line) EXPECT_FALSE(pager.line_due());
  EXPECT_TRUE(pager.line_due());

  // The second toggle turns paging off, whatever the height; the third turns it on again.
  pager.toggle(10);
  for (int line = 1; line <= 30; ++line) EXPECT_FALSE(pager.line_due());
  pager.toggle(1);  // a view of one row still pages line by line
  EXPECT_TRUE(pager.line_due());
  EXPECT_TRUE(pager.line_due());
}

TEST(TypeAhead, KeepsKeysInOrderAndDropsThe257th) {
  TypeAhead<int> queue;
  for (int key = 0; key < 256; ++key) ASSERT_TRUE(queue.store(key));
  EXPECT_FALSE(queue.store(256));
  EXPECT_EQ(queue.take(), 0);
  // The key lands in the slot that the take freed, (1 + 255) % 256 = 0, and still comes out last.
  EXPECT_TRUE(queue.store(300));  // room again, behind the others
  for (int key = 1; key < 256; ++key) ASSERT_EQ(queue.take(), key);
  EXPECT_EQ(queue.take(), 300);
  EXPECT_EQ(queue.take(), std::nullopt);
}

}  // namespace
}  // namespace vxprobe
