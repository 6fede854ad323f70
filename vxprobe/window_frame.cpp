/*
 * Runs the standard-I/O window from inside the program's own calls: write() and read() pump Qt's
 * events themselves, and keys, menu commands and closing arrive as callbacks within those loops.
 * The callbacks mostly leave flags or queued keys behind, which the loops test before they go on.
 * Outside a read, the mode decides whether a key interrupts, pauses, answers a More prompt or
 * waits in the queue that read() empties. Once the window is closed, writes and reads answer
 * window_gone.
 */
#include "vxprobe/window_frame.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>

#include "vxprobe/window_dialogs.h"
#include "vxprobe/window_texts.h"

namespace vxprobe {
namespace {

/// The smallest size that the window can be given, in pixels.
constexpr int minimum_extent = 200;
/// Characters of the title that the message boxes take as their caption.
constexpr qsizetype caption_limit = 63;

const char more_prompt_text[] = "---More---";

// A clipboard without text, such as one that holds only a picture, counts as empty.
bool clipboard_holds_text() { return !QApplication::clipboard()->text().isEmpty(); }

}  // namespace

// The view reports marking and the keys that arrive outside a read through the two callbacks.
// Neither may run while the view is being constructed: commands_ is initialised after view_, and
// it gets its actions only in build_menu().
StdioFrame::StdioFrame(const snlfiw_block& block)
    : view_(new ScreenView(this, {[this](bool marked) { enable(command::copy, marked); },
                                  [this](const KeyPress& key) { key_outside_read(key); }})),
      about_(block.about) {
  setObjectName(QString::fromLatin1(block.class_base_name) + "Class");
  const QString title = QString::fromLatin1(block.title != nullptr ? block.title : "");
  setWindowTitle(title);
  caption_ = title.left(caption_limit);
  setWindowIcon(window_icon());
  setMinimumSize(minimum_extent, minimum_extent);
  setCentralWidget(view_);
  build_menu();
  // Changes to the clipboard matter here only during a read; read() checks the clipboard itself
  // when it starts, so earlier changes are not missed.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    if (view_->reading()) enable(command::paste, clipboard_holds_text());
  });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* before, QWidget* now) {
    if (now != view_) return;
    // Back from the menu bar, a marked block is still there to copy.
    if (before != menuBar()) enable(command::copy, false);
    enable(command::paste, clipboard_holds_text());
  });
  view_->setFocus();
}

// Files the new action in commands_, where enable() finds it, and names it by its command number,
// such as "200" for Copy.
QAction* StdioFrame::add_command(QMenu* menu, int command, std::int16_t text,
                                 const QKeySequence& key) {
  // The texts carry their shortcut after a tab; the action shows its own.
  const QString label = QString::fromLatin1(snlfixtb_text(text)).section('\t', 0, 0);
  QAction* action = menu->addAction(label);
  action->setObjectName(QString::number(command));
  action->setShortcut(key);
  commands_[command] = action;
  return action;
}

void StdioFrame::build_menu() {
  const auto popup = [this](std::int16_t text) {
    return menuBar()->addMenu(QString::fromLatin1(snlfixtb_text(text)));
  };
  QMenu* file = popup(text::menu_file);
  connect(add_command(file, command::exit, text::exit), &QAction::triggered, this, &QWidget::close);

  QMenu* edit = popup(text::menu_edit);
  connect(add_command(edit, command::copy, text::copy, QKeySequence(Qt::CTRL | Qt::Key_Insert)),
          &QAction::triggered, this, &StdioFrame::copy);
  connect(add_command(edit, command::paste, text::paste, QKeySequence(Qt::SHIFT | Qt::Key_Insert)),
          &QAction::triggered, this, &StdioFrame::paste);
  edit->addSeparator();
  QAction* more = add_command(edit, command::more, text::more);
  more->setCheckable(true);
  // Qt flips the check mark on each trigger, and the pager is toggled along with it, using the
  // rows in view at that moment.
  connect(more, &QAction::triggered, this, [this] { pager_.toggle(view_->rows()); });

  QMenu* search = popup(text::menu_search);
  connect(add_command(search, command::find, text::find, QKeySequence(Qt::CTRL | Qt::Key_F)),
          &QAction::triggered, this, &StdioFrame::find);
  connect(
      add_command(search, command::find_next, text::find_next, QKeySequence(Qt::CTRL | Qt::Key_N)),
      &QAction::triggered, this, &StdioFrame::find_next);

  QMenu* help = popup(text::menu_help);
  connect(add_command(help, command::about, text::about), &QAction::triggered, this,
          [this] { show_about(this, about_); });

  // Find is not in this list: it stays enabled until the first completed read disables it.
  enable(command::copy, false);
  enable(command::paste, false);
  enable(command::find_next, false);
}

// at() throws for a number that build_menu() has not registered.
void StdioFrame::enable(int command, bool enabled) { commands_.at(command)->setEnabled(enabled); }

// Only notes that the user has closed the window, which Qt then hides. The object stays alive,
// since a write or read further up the call stack may still be using it.
void StdioFrame::closeEvent(QCloseEvent* event) {
  quit_ = true;
  event->accept();
}

void StdioFrame::key_outside_read(const KeyPress& key) {
  switch (mode_) {
    case Mode::writing:
      // An interrupt is only noted here; write() acts on it before it shows the next piece. Ctrl+S
      // waits in a nested event loop, so write() cannot go on until pause() returns.
      if (key.interrupts())
        interrupted_ = true;
      else if (key.key == Qt::Key_S && key.with_ctrl())
        pause();
      else
        view_->queue(key);
      return;
    case Mode::more:
      if (key.interrupts()) interrupted_ = true;
      // A key with Ctrl does not answer the prompt unless it is the one that interrupts.
      if (key.interrupts() || !key.with_ctrl()) key_came_ = true;
      return;
    case Mode::paused:
      // Ctrl alone, or with a key that is neither letter nor digit, keeps the output held.
      key_came_ = !key.with_ctrl() || (key.key >= Qt::Key_0 && key.key <= Qt::Key_9) ||
                  (key.key >= Qt::Key_A && key.key <= Qt::Key_Z);
      return;
    // No write is running, so the key joins the queue from which read() takes its keys.
    case Mode::busy: view_->queue(key); return;
  }
}

void StdioFrame::handle_events_while(const std::function<bool()>& waiting) {
  // Handles what is already pending first, since that may end the wait before the loop blocks for
  // another event.
  QApplication::processEvents();
  while (!quit_ && waiting()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int StdioFrame::more_prompt() {
  view_->put(more_prompt_text);
  mode_ = Mode::more;
  // Cleared before the wait, so that the key that ended an earlier prompt or pause does not end
  // this one too.
  key_came_ = false;
  handle_events_while([this] { return !key_came_; });
  view_->put("\n");
  // Closing the window outranks an interrupt.
  if (quit_) return window_gone;
  return interrupted_ ? window_interrupted : window_done;
}

void StdioFrame::pause() {
  mode_ = Mode::paused;
  key_came_ = false;
  handle_events_while([this] { return !key_came_; });
  // pause() is entered only from writing mode, so that is the mode to return to.
  mode_ = Mode::writing;
}

// Shows the text piece by piece, each ending after its line feed: "a\nb" goes out as "a\n" and
// then "b". Before a piece is shown, a More prompt may come up and waiting events are handled.
// When the window is closed or the user interrupts, the pieces already shown stay and the rest is
// dropped.
int StdioFrame::write(std::string_view text) {
  // A window that the user closed takes no more output, so that the program stops.
  if (quit_) return window_gone;
  // Each return after this point goes through here, so neither the writing mode nor an old
  // interrupt carries over into the next call.
  const auto finish = [this](int result) {
    mode_ = Mode::busy;
    interrupted_ = false;
    return result;
  };
  mode_ = Mode::writing;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // substr() reads npos as "to the end". Adding one to npos would wrap to 0 and give an empty
    // piece, and the loop would never finish.
    const std::string_view piece = text.substr(0, end == std::string_view::npos ? end : end + 1);
    text.remove_prefix(piece.size());
    // The user may have resized the window since the last piece.
    pager_.resize(view_->rows());
    if (end != std::string_view::npos && pager_.line_due()) {
      const int result = more_prompt();
      // more_prompt() leaves the mode at Mode::more, in which ordinary keys would no longer be
      // queued.
      mode_ = Mode::writing;
      if (result != window_done) return finish(result);
    }
    QApplication::processEvents();
    if (quit_) return finish(window_gone);
    if (interrupted_) return finish(window_interrupted);
    view_->put(piece);
  }
  return finish(window_done);
}

// Each round applies the queued keys and then blocks for events, so text pasted during the wait is
// taken up in the next round. Keys behind the one that completes the line stay queued for the next
// read. `line` is left alone when the window is closed.
int StdioFrame::read(std::string& line) {
  if (quit_) return window_gone;
  pager_.restart();
  view_->begin_read();
  enable(command::paste, clipboard_holds_text());
  enable(command::find, true);
  while (!view_->line_done()) {
    while (!view_->line_done()) {
      const std::optional<KeyPress> key = view_->next_queued();
      if (!key) break;
      view_->apply(*key);
    }
    // Without this test, a line completed from the queue would still wait for another event.
    if (view_->line_done()) break;
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (quit_) {
      view_->end_read();
      return window_gone;
    }
  }
  line = view_->line();
  view_->end_read();
  for (const int command : {command::copy, command::paste, command::find, command::find_next}) {
    enable(command, false);
  }
  return window_done;
}

void StdioFrame::warn(std::int16_t text, bool information) {
  QMessageBox box(information ? QMessageBox::Information : QMessageBox::Warning, caption_,
                  QString::fromLatin1(snlfixtb_text(text)), QMessageBox::Ok, this);
  box.exec();
}

void StdioFrame::copy() {
  const std::string text = view_->marked_text();
  if (text.empty()) {
    warn(text::nothing_clipped, true);
    return;
  }
  QApplication::clipboard()->setText(
      QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  // Outside a read, the clipboard's signal leaves Paste as it is, so it is enabled here directly.
  enable(command::paste, true);
  view_->drop_highlight();
}

// Pasted text takes the same path as keys typed ahead: it is queued, and read() applies it.
void StdioFrame::paste() {
  view_->queue_text(QApplication::clipboard()->text().toLatin1().toStdString());
}

void StdioFrame::find() {
  // A new search starts at the top of what is in view, not behind the last match. This happens
  // before the dialog opens, so it holds even if the user cancels, while pattern_ keeps its old
  // value.
  search_start_ = view_->first_cell_in_view();
  const std::optional<Pattern> pattern = ask_pattern(this);
  if (!pattern) {
    enable(command::find_next, false);
    return;
  }
  pattern_ = *pattern;
  find_next();
}

void StdioFrame::find_next() {
  // The qualified name is needed, since plain find would mean the member function. Each match
  // moves search_start_ past itself, so repeated calls step through the screen. After a miss, Find
  // Next stays disabled until a search through Find succeeds.
  const std::optional<Match> match = vxprobe::find(view_->screen(), pattern_, search_start_);
  if (!match) {
    warn(text::not_found, true);
    enable(command::find_next, false);
    return;
  }
  search_start_ = match->next();
  view_->show_match(*match);
  enable(command::find_next, true);
}

}  // namespace vxprobe
