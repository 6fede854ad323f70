/*
 * Tests the window from both of its sides: the program writes and reads through the stream, while
 * the user types, drags, opens menus and answers dialogs. A read holds up the test until its line
 * is complete, so the user's part is handed to read_while and runs inside the read, where a Return
 * often ends it. Keys and timers meant for a write are queued before the write. The aliases of
 * Window only sort the tests into named groups with the same fixture.
 */
#include <algorithm>

#include <QAbstractButton>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

#include "window_fixture.h"

namespace vxprobe::test {
namespace {

std::string numbered_lines(int first, int last) {
  std::string text;
  for (int line = first; line <= last; ++line) text += "line " + std::to_string(line) + "\n";
  return text;
}

// Controls carry their number as object name. A missing button fails the test, but the ASSERT
// leaves only this function and the caller goes on.
void click(QWidget* dialog, int control) {
  auto* button = dialog->findChild<QPushButton*>(QString::number(control));
  ASSERT_NE(button, nullptr) << control;
  button->click();
}

using WindowInput = Window;

TEST_F(WindowInput, ALineTypedAfterThePromptReachesTheProgram) {
  ASSERT_EQ(write("Address =>"), snlfi_done);
  EXPECT_EQ(read_while([&] {
              type("salez");
              press(Qt::Key_Backspace);
              type("s");
              // Six backspaces meet the five letters of "sales"; the sixth finds nothing typed and
              // must not eat into "Address =>".
              press(Qt::Key_Backspace);
              press(Qt::Key_Backspace);
              press(Qt::Key_Backspace);  // the prompt stays
              press(Qt::Key_Backspace);
              press(Qt::Key_Backspace);
              press(Qt::Key_Backspace);
              type("o");
              press(Qt::Key_Tab);  // a character here, not a move to another control
              type("ps");
              press(Qt::Key_Return);
            }),
            "o\tps\n");
  EXPECT_EQ(screen().line(0), "Address =>o\tps");
  EXPECT_EQ(screen().last(), "");
}

TEST_F(WindowInput, KeysTypedDuringOutputWaitForTheNextReads) {
  // Both keys have the code of A and differ only in their text, which is what ends up in the line.
  for (const char* key : {"a", "b"}) post_key(Qt::Key_A, Qt::NoModifier, key);
  post_key(Qt::Key_Return);
  post_key(Qt::Key_C, Qt::NoModifier, "c");
  ASSERT_EQ(write("busy\n"), snlfi_done);

  // The user does nothing here: a, b and Return are already waiting. The c behind the Return is
  // left for the second read, which needs a Return of its own.
  EXPECT_EQ(read_while([] {}), "ab\n");
  EXPECT_EQ(read_while([&] { press(Qt::Key_Return); }), "c\n");
}

TEST_F(WindowInput, CtrlCCompletesTheLineAsEnterDoes) {
  // Within a read Ctrl+C ends the line; during a write the same key interrupts the output.
  EXPECT_EQ(read_while([&] {
              type("abc");
              press(Qt::Key_C, Qt::ControlModifier);
            }),
            "abc\n");
}

TEST_F(WindowInput, ALineLongerThanTheBufferIsCut) {
  EXPECT_EQ(read_while(
                [&] {
                  type("abcdefghijkl");
                  press(Qt::Key_Return);
                },
                10),
            "abcdefghi");
}

using WindowOutput = Window;

TEST_F(WindowOutput, CtrlCInterruptsTheOutput) {
  // Posted before the write, so that it is pending when the write handles events.
  post_key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(write("one\ntwo\n"), snlfi_write_interrupted);
  EXPECT_EQ(screen().line_count(), 1u);  // nothing got out

  post_key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(snlfi_printf(nullptr, stream_, "%s\n", "three"), snlfi_write_interrupted);
  // An interrupt ends one call only; the next write goes through.
  EXPECT_EQ(write("four"), snlfi_done);
}

TEST_F(WindowOutput, CtrlSHoldsTheOutputUntilALetter) {
  // Starts as true so that the test also fails if the inner timer never runs.
  bool written_while_held = true;
  QTimer::singleShot(0, frame_, [&] {
    // Set before Ctrl+S is pressed, so that it is already waiting when the hold begins and can
    // look at the screen and release it.
    QTimer::singleShot(0, frame_, [&] {
      // The line end of "held\n" would open a second line, so more than one line means that the
      // text got out.
      written_while_held = screen().line_count() > 1;
      press(Qt::Key_Control, Qt::ControlModifier);  // Ctrl alone does not let go
      press(Qt::Key_Q, Qt::ControlModifier);
    });
    press(Qt::Key_S, Qt::ControlModifier);
  });
  EXPECT_EQ(write("held\n"), snlfi_done);
  EXPECT_FALSE(written_while_held);
  EXPECT_EQ(screen().line(0), "held");
}

TEST_F(WindowOutput, TheBufferTurnsRoundAtAHundredLinesWithTheViewAtTheBottom) {
  set_rows(12);
  ASSERT_EQ(write(numbered_lines(1, 150)), snlfi_done);
  EXPECT_EQ(screen().line(0), "line 52");
  EXPECT_EQ(vertical()->maximum(), 88);
  EXPECT_EQ(vertical()->value(), 88);
}

TEST_F(WindowOutput, ResizingKeepsTheLastLineInViewOnlyFromTheBottom) {
  set_rows(20);
  ASSERT_EQ(write(numbered_lines(1, 30)), snlfi_done);
  set_rows(12);
  EXPECT_EQ(vertical()->value(), vertical()->maximum());

  // Away from the bottom the top row is what stays: 31 lines in 15 rows could scroll to 16, but
  // the view remains at 3.
  vertical()->setValue(3);
  set_rows(15);
  EXPECT_EQ(vertical()->value(), 3);
}

TEST_F(WindowOutput, MorePagesTheOutput) {
  set_rows(12);  // pages of 11 rows, the prompt's among them
  command(command::more)->trigger();
  int prompts = 0;
  whenever([&] { return screen().last() == "---More---"; },
           [&] {
             ++prompts;
             press(Qt::Key_Space);
           });
  ASSERT_EQ(write(numbered_lines(1, 20)), snlfi_done);
  EXPECT_EQ(prompts, 1);
  // An answered prompt stays in the buffer as a line of its own and shifts what follows by one.
  EXPECT_EQ(screen().line(10), "---More---");
  EXPECT_EQ(screen().line(11), "line 11");

  // Replaces the helper that pressed Space, so this prompt is answered with Ctrl+C alone.
  whenever([&] { return screen().last() == "---More---"; },
           [&] { press(Qt::Key_C, Qt::ControlModifier); });
  EXPECT_EQ(write(numbered_lines(21, 40)), snlfi_write_interrupted);
  EXPECT_EQ(screen().line(screen().last_index() - 2), "line 20");  // lines 11 to 20 filled the page
  EXPECT_EQ(screen().line(screen().last_index() - 1), "---More---");
}

TEST_F(WindowOutput, AWindowThatTheUserClosedStopsTheProgram) {
  ASSERT_EQ(write("Attempting to contact x\n"), snlfi_done);
  command(command::exit)->trigger();
  EXPECT_EQ(write("again\n"), snlfi_write_failed);
  // Not zero at first, so that the check below shows that the failing read itself sets it.
  std::size_t length = 7;
  char buffer[16];
  EXPECT_EQ(snlfi_gets(nullptr, stream_, buffer, sizeof buffer, &length), snlfi_read_failed);
  EXPECT_EQ(length, 0u);
}

TEST_F(WindowOutput, AWindowClosedDuringAReadFailsIt) {
  // The read must come back with a failure instead of waiting for a line that nobody can type any
  // more.
  EXPECT_EQ(read_while([&] { frame_->close(); }), "(failed)");
  EXPECT_EQ(write("x"), snlfi_write_failed);
}

TEST_F(WindowInput, KeysScrollTheViewAndTypingBringsTheLineBack) {
  set_rows(12);
  ASSERT_EQ(write(numbered_lines(1, 50) + "=>"), snlfi_done);  // 51 lines: the view goes to 39
  QScrollBar* sideways = view_->horizontalScrollBar();
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int vertical;
    int horizontal;
  };
  // The order matters, as each key starts from where the one before left the view: Home goes to 0,
  // PageDown adds the 12 rows, Down makes 13. Up at 0 stays there.
  const Case cases[] = {
      {Qt::Key_Home, Qt::NoModifier, 0, 0},
      {Qt::Key_PageDown, Qt::NoModifier, 12, 0},
      {Qt::Key_Down, Qt::NoModifier, 13, 0},
      {Qt::Key_Up, Qt::NoModifier, 12, 0},
      {Qt::Key_PageUp, Qt::NoModifier, 0, 0},
      {Qt::Key_Up, Qt::NoModifier, 0, 0},
      {Qt::Key_End, Qt::NoModifier, 39, 0},
      {Qt::Key_Right, Qt::NoModifier, 39, 1},
      {Qt::Key_End, Qt::ControlModifier, 39, sideways->maximum()},
      {Qt::Key_Left, Qt::NoModifier, 39, sideways->maximum() - 1},
      {Qt::Key_Home, Qt::ControlModifier, 39, 0},
  };
  std::ignore = read_while([&] {
    for (const Case& c : cases) {
      press(c.key, c.modifiers);
      EXPECT_EQ(vertical()->value(), c.vertical) << c.key;
      EXPECT_EQ(sideways->value(), c.horizontal) << c.key;
    }
    // Moves the view away from the input line in both directions, so that the single typed letter
    // has to bring back both bars.
    press(Qt::Key_Home);
    sideways->setValue(sideways->maximum());
    type("x");
    EXPECT_EQ(vertical()->value(), 39);
    EXPECT_EQ(sideways->value(), 0);
    press(Qt::Key_Return);
  });
}

TEST(WindowOpen, RefusesWhatItCannotOpen) {
  // Points at itself, a value that is neither null nor a stream, so any store by a failing open
  // would show.
  snlfi_stream* untouched = reinterpret_cast<snlfi_stream*>(&untouched);
  snlfiw_block block;
  block.title = "T";
  // 123 letters, 5 for "Class" and the NUL make 129.
  const std::string long_name(123, 'N');  // with "Class" and its NUL one more than fits
  block.class_base_name = long_name.c_str();
  EXPECT_EQ(snlfi_open(nullptr, &untouched, snlfi_window, &block), snlfi_open_failed);
  EXPECT_EQ(snlfi_open(nullptr, &untouched, 2, &block), snlfi_open_failed);
  EXPECT_EQ(snlfi_open(nullptr, &untouched, snlfi_window, nullptr), snlfi_open_failed);
  EXPECT_EQ(untouched, reinterpret_cast<snlfi_stream*>(&untouched));
  // These calls take no stream, so with no window open they have their own result to say so.
  EXPECT_EQ(snlfiw_write("x", 1), window_not_open);
  EXPECT_EQ(snlfiw_close(), window_not_open);
}

using WindowSelection = Window;

TEST_F(WindowSelection, ABlockMarkedWithTheMouseIsCopied) {
  ASSERT_EQ(write("alpha\nbeta\ngamma\n"), snlfi_done);
  EXPECT_EQ(read_while([&] {
              EXPECT_FALSE(command(command::copy)->isEnabled());
              // Both end cells belong to the block: columns 1 to 3 of rows 0 and 1, which are
              // "lph" and "eta".
              drag({0, 1}, {1, 3});
              EXPECT_TRUE(command(command::copy)->isEnabled());
              command(command::copy)->trigger();
              // Copying also takes the mark away, and the command is greyed with it.
              EXPECT_FALSE(command(command::copy)->isEnabled());
              press(Qt::Key_Return);
            }),
            "\n");
  EXPECT_EQ(QApplication::clipboard()->text(), "lph\neta");
  EXPECT_FALSE(command(command::paste)->isEnabled());  // greyed again after the read
}

/// Opens a menu of the menu bar with a click on its title, and clicks one of its commands.
void choose_from_menu(QWidget* frame, const QString& title, QAction* command) {
  auto* bar = frame->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  // Kept in a variable because actions() returns a list by value and the iterator found below
  // points into it.
  const auto titles = bar->actions();
  // The ampersand in a title only marks its shortcut letter, so it is removed before comparing.
  const auto found = std::ranges::find_if(
      titles, [&](const QAction* action) { return action->text().remove('&') == title; });
  ASSERT_NE(found, titles.end()) << title.toStdString();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(*found).center());
  // An open menu is the active popup; if the click opened none, the cast gives null and the check
  // below reports it.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(command->isEnabled()) << command->text().toStdString();
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(command).center());
}

TEST_F(WindowSelection, ABlockMarkedWithTheMouseIsCopiedThroughTheEditMenu) {
  ASSERT_EQ(write("alpha\nbeta\ngamma\n"), snlfi_done);
  EXPECT_EQ(read_while([&] {
              drag({0, 1}, {1, 3});
              // Alt+E opens the menu from the keyboard; Escape closes it again.
              QTest::keyClick(view_, Qt::Key_E, Qt::AltModifier);
              ASSERT_NE(QApplication::activePopupWidget(), nullptr);
              QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
              // The first Escape went to the menu; this one makes the menu bar let go of the
              // keyboard too, before the mouse takes over.
              QTest::keyClick(frame_->findChild<QMenuBar*>(), Qt::Key_Escape);
              choose_from_menu(frame_, "Edit", command(command::copy));
              EXPECT_EQ(QApplication::clipboard()->text(), "lph\neta");
              // No Return follows: the line end inside the pasted "lph\neta" completes this read,
              // and "eta" waits for the next one.
              choose_from_menu(frame_, "Edit", command(command::paste));
            }),
            "lph\n");
  EXPECT_EQ(read_while([&] { press(Qt::Key_Return); }), "eta\n");
}

TEST_F(WindowSelection, AClickWithoutDraggingMarksNothing) {
  ASSERT_EQ(write("alpha\n"), snlfi_done);
  std::ignore = read_while([&] {
    // No move comes between press and release. Since a block includes both its end cells, a click
    // taken for a drag would mark one cell and enable Copy.
    mouse(QEvent::MouseButtonPress, {0, 1}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {0, 1}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(command(command::copy)->isEnabled());
    press(Qt::Key_Return);
  });
}

TEST_F(WindowSelection, PasteTypesTheClipboardLineByLine) {
  // The pair "\r\n" is one line end: the second read gives "cd" and no empty line comes between.
  QApplication::clipboard()->setText("ab\r\ncd");
  EXPECT_EQ(read_while([&] {
              ASSERT_TRUE(command(command::paste)->isEnabled());
              command(command::paste)->trigger();
            }),
            "ab\n");
  EXPECT_EQ(read_while([&] { press(Qt::Key_Return); }), "cd\n");
}

TEST_F(WindowSelection, TheRightButtonTypesTheBlockBeingMarked) {
  ASSERT_EQ(write("sales.world\nName =>"), snlfi_done);
  EXPECT_EQ(
      read_while([&] {
        mouse(QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, {0, 4}, Qt::NoButton, Qt::LeftButton);
        // The right button goes down while the left is still held, so the block is typed before
        // the drag is over. A press lists its own button among those held, a release no longer
        // does.
        mouse(QEvent::MouseButtonPress, {0, 4}, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
        mouse(QEvent::MouseButtonRelease, {0, 4}, Qt::RightButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, {0, 4}, Qt::LeftButton, Qt::NoButton);
        press(Qt::Key_Return);
      }),
      "sales\n");
  EXPECT_EQ(screen().line(1), "Name =>sales");
}

TEST_F(WindowSelection, MarkingBeyondTheRightEdgeScrollsUntilTheLineWidth) {
  ASSERT_EQ(write(std::string(255, 'x') + "\n"), snlfi_done);
  std::ignore = read_while([&] {
    mouse(QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton);
    // Three cells past the last visible column, so that a move there lies outside the view.
    const auto beyond = static_cast<std::size_t>(view_->columns()) + 3;
    QScrollBar* bar = view_->horizontalScrollBar();
    mouse(QEvent::MouseMove, {0, beyond}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar->value(), 1);
    for (int step = 0; step < 300; ++step) {
      // Adding the scroll position keeps the pointer at the same pixel while the text moves under
      // it. Each move scrolls one column, and 300 moves are more than the 255 columns need.
      mouse(QEvent::MouseMove, {0, bar->value() + beyond}, Qt::NoButton, Qt::LeftButton);
    }
    EXPECT_EQ(bar->value(), bar->maximum());
    command(command::copy)->trigger();
    press(Qt::Key_Return);
  });
  // The pointer ended beyond the text, yet the copy holds just the 255 characters of the line.
  EXPECT_EQ(QApplication::clipboard()->text().size(), 255);
}

using WindowDialogs = Window;

TEST_F(WindowDialogs, FindShowsEachMatchAndThenSaysThereIsNoMore) {
  set_rows(12);
  ASSERT_EQ(write(numbered_lines(1, 40) + "Target one\n" + numbered_lines(42, 60) + "target two\n"),
            snlfi_done);
  vertical()->setValue(0);
  std::string message;
  std::ignore = read_while([&] {
    // Set again inside the read, right before the search, so that the pages counted below start
    // from 0.
    vertical()->setValue(0);
    // Armed before the command is triggered, because the dialog runs inside trigger() and the
    // lines after that wait until it closes.
    when_modal([](QWidget* dialog) {
      EXPECT_EQ(dialog->windowTitle(), "Find");
      dialog->findChild<QLineEdit*>("501")->setText("TARGET");
      click(dialog, control::ok);
    });
    command(command::find)->trigger();
    EXPECT_EQ(vertical()->value(), 36);  // whole pages down from the top
    EXPECT_TRUE(command(command::find_next)->isEnabled());

    command(command::find_next)->trigger();
    // "target two" has index 60, and the next page start, 60, lies beyond the maximum of 62 - 12 =
    // 50.
    EXPECT_EQ(vertical()->value(), vertical()->maximum());

    when_modal([&](QWidget* box) {
      message = static_cast<QMessageBox*>(box)->text().toStdString();
      static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    command(command::find_next)->trigger();
    // A search that fails also greys Find Next.
    EXPECT_FALSE(command(command::find_next)->isEnabled());
    press(Qt::Key_Return);
  });
  EXPECT_EQ(message, "Can't find the pattern!");
}

TEST_F(WindowDialogs, FindHonoursCaseWhenAsked) {
  ASSERT_EQ(write("Sales\nsales\n"), snlfi_done);
  std::string message;
  std::ignore = read_while([&] {
    vertical()->setValue(0);
    when_modal([](QWidget* dialog) {
      dialog->findChild<QLineEdit*>("501")->setText("sales");
      dialog->findChild<QAbstractButton*>("502")->click();
      click(dialog, control::ok);
    });
    command(command::find)->trigger();  // finds the second line
    when_modal([&](QWidget* box) {
      message = static_cast<QMessageBox*>(box)->text().toStdString();
      static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    // If case did not count, the first search would stop at "Sales" and this one would find
    // "sales", so no message would appear.
    command(command::find_next)->trigger();
    press(Qt::Key_Return);
  });
  EXPECT_EQ(message, "Can't find the pattern!");
}

TEST_F(WindowDialogs, AboutShowsTheProgramsLinesAndTheWindowsOwnForTheRest) {
  QStringList lines;
  when_modal([&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "About");
    for (int id = control::about_first_line; id < control::about_first_line + 4; ++id) {
      // The texts are collected before the click on OK, which closes the dialog.
      lines << dialog->findChild<QLabel*>(QString::number(id))->text();
    }
    click(dialog, control::ok);
  });
  command(command::about)->trigger();
  // SetUp fills only the first two lines of the block; the window puts its own texts 3 and 4 in
  // the others.
  EXPECT_EQ(lines, (QStringList{"KTP Ping Utility for Windows", "Version 2.3.3.0.0",
                                snlfixtb_text(3), snlfixtb_text(4)}));
}

TEST(WindowTexts, AnUnknownNumberSaysSo) {
  EXPECT_STREQ(snlfixtb_text(124), "&Find...\tCtrl+F");
  // An unknown number gives a readable text and not a null pointer.
  EXPECT_STREQ(snlfixtb_text(7), "snlfixtb: unknown text message id!");
}

}  // namespace
}  // namespace vxprobe::test
