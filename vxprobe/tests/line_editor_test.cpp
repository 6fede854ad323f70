#include "vxprobe/line_editor.h"

#include <gtest/gtest.h>

#include <string>

namespace vxprobe {
namespace {

constexpr char backspace = LineEditor::backspace;

/// Writes the prompt, types the keys and gives what the editor left.
struct Typed {
  std::string line;  // empty while not done
  std::string screen_last;
  std::size_t caret = 0;
  std::size_t input_lines = 0;
};

Typed type(std::string_view prompt, std::string_view keys) {
  ScreenBuffer screen;
  screen.write(prompt);
  LineEditor editor(screen);
  editor.begin();
  Typed typed;
  for (const char key : keys) {
    if (editor.type(key)) {
      typed.line = editor.line();
      break;
    }
  }
  typed.screen_last = screen.last();
  typed.caret = editor.caret_column();
  typed.input_lines = editor.input_lines();
  return typed;
}

TEST(LineEditor, EditsTheLineAfterThePrompt) {
  struct Case {
    const char* name;
    std::string prompt;
    std::string keys;
    std::string line;
  };
  const Case cases[] = {
      {"plain", "Address =>", "sales\r", "sales\n"},
      {"backspace erases typed text", "=>", "salz\bes\r", "sales\n"},
      {"backspace stops at the prompt", "=>", "a\b\b\bb\r", "b\n"},
      {"ctrl+c ends the line as enter", "=>", "abc\x03", "abc\n"},
      {"a tab is a character", "=>", "a\tb\r", "a\tb\n"},
      {"other control characters are ignored", "=>",
       "a\x0e\x1b"
       "b\r",
       "ab\n"},
      {"an empty line", "Number =>", "\r", "\n"},
  };
  for (const Case& c : cases) {
    std::string keys = c.keys;
    for (char& key : keys) {
      if (key == '\b') key = backspace;
    }
    EXPECT_EQ(type(c.prompt, keys).line, c.line) << c.name;
  }
}

TEST(LineEditor, ALongLineGoesOnInANewScreenLine) {
  const Typed typed = type("=>", std::string(300, 'x') + "\r");
  EXPECT_EQ(typed.line, std::string(256, 'x') + "\n");
  EXPECT_EQ(typed.screen_last, "");  // enter opened a new line

  const Typed open = type("=>", std::string(300, 'x'));
  EXPECT_EQ(open.input_lines, 2u);
  EXPECT_EQ(open.screen_last, std::string(47, 'x'));  // 253 fit after the prompt
}

TEST(LineEditor, BackspaceOnAContinuationLineStopsAtItsStart) {
  std::string keys(253, 'x');
  keys += "ab";
  keys += std::string(5, backspace);
  const Typed typed = type("=>", keys);
  EXPECT_EQ(typed.input_lines, 2u);
  EXPECT_EQ(typed.screen_last, "");
}

TEST(LineEditor, BackspaceOverATabGoesBackToTheColumnBeforeIt) {
  Typed typed = type("=>", "ab\t");
  EXPECT_EQ(typed.caret, 8u);
  typed = type("=>", std::string("ab\t") + backspace);
  EXPECT_EQ(typed.caret, 4u);
  EXPECT_EQ(typed.screen_last, "=>ab");
}

TEST(LineEditor, TabsThatFillTheWidthContinueTheLine) {
  const Typed typed = type("", std::string(32, '\t'));
  EXPECT_EQ(typed.input_lines, 2u);  // the 32nd tab reaches column 256
}

}  // namespace
}  // namespace vxprobe
