/*
 * Draws the screen buffer on a grid of whole-pixel cells and turns key presses into edits of its
 * last line. Program output enters through put, which writes to the buffer, renews the scroll
 * ranges and then places the view. Between begin_read and end_read a key goes through apply to the
 * line editor, unless the line is done or earlier keys still wait; otherwise it is handed to
 * events_. The scroll bars count lines and columns, not pixels, so drawing subtracts their values
 * before it multiplies by the cell size.
 */
#include "vxprobe/screen_view.h"

#include <algorithm>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QtMath>

namespace vxprobe {
namespace {

/// The caret's width in pixels.
constexpr int caret_width = 2;

/// A line as it looks: tabs become blanks up to the next stop.
QString shown(const std::string& line) {
  QString text;
  for (const char c : line) {
    if (c == '\t') {
      const auto column = static_cast<std::size_t>(text.size());
      text.append(
          QString(static_cast<int>(screen_columns("\t", 1, column) - column), QLatin1Char(' ')));
    } else {
      text.append(QLatin1Char(c));
    }
  }
  return text;
}

}  // namespace

ScreenView::ScreenView(QWidget* parent, Events events)
    : QAbstractScrollArea(parent), events_(std::move(events)) {
  setObjectName("screen");
  // Whole pixels for each cell, so that text, caret and highlight keep to one grid.
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The advance is measured before any spacing is added. An advance of 7.2 pixels gives a cell of
  // 8 and a letter spacing of 0.8. The font must be set before the cell height is read from
  // fontMetrics.
  const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
  cell_width_ = std::max(1, qCeil(advance));
  font.setLetterSpacing(QFont::AbsoluteSpacing, cell_width_ - advance);
  setFont(font);
  viewport()->setFont(font);
  cell_height_ = std::max(1, fontMetrics().height());
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  // Bars that are always shown keep the viewport's size, and so rows() and columns(), independent
  // of the ranges that are computed from them.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  update_ranges();
  // The flash time covers one whole blink, so the timer runs at half of it: 1000 ms toggles the
  // caret every 500 ms. With no flash time there is no timer, and the caret stays as focusInEvent
  // leaves it.
  const int flash = QApplication::cursorFlashTime();
  if (flash > 0) {
    auto* blink = new QTimer(this);
    connect(blink, &QTimer::timeout, this, [this] {
      caret_shown_ = !caret_shown_;
      viewport()->update(caret_rect());
    });
    blink->start(flash / 2);
  }
}

// Counts whole rows only; a row cut off at the bottom is left out, and a viewport lower than one
// cell gives 0.
std::size_t ScreenView::rows() const {
  return static_cast<std::size_t>(viewport()->height() / cell_height_);
}

std::size_t ScreenView::columns() const {
  return static_cast<std::size_t>(viewport()->width() / cell_width_);
}

// Must run after each change of the line count or of the viewport's size. 100 lines in 25 rows
// give a range of 0 to 75. The horizontal range follows the width a line can have, not the text
// present: 80 columns give 0 to 175.
void ScreenView::update_ranges() {
  const auto lines = static_cast<int>(screen_.line_count());
  const auto shown_rows = static_cast<int>(rows());
  const auto shown_columns = static_cast<int>(columns());
  verticalScrollBar()->setRange(0, std::max(0, lines - shown_rows));
  verticalScrollBar()->setPageStep(std::max(1, shown_rows));
  horizontalScrollBar()->setRange(
      0, std::max(0, static_cast<int>(ScreenBuffer::line_width) - shown_columns));
  horizontalScrollBar()->setPageStep(std::max(1, shown_columns));
}

void ScreenView::to_bottom_left() {
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  horizontalScrollBar()->setValue(0);
}

void ScreenView::put(std::string_view text) {
  QScrollBar* bar = verticalScrollBar();
  // Read before the write, because new lines raise the maximum and a view at the bottom would no
  // longer look like one.
  const bool at_bottom = bar->value() >= bar->maximum();
  const std::size_t dropped = screen_.lines_dropped();
  screen_.write(text);
  update_ranges();
  if (hasFocus()) {
    to_bottom_left();
  } else if (at_bottom) {
    bar->setValue(bar->maximum());
  } else {  // the same lines stay in view while older ones leave the buffer
    bar->setValue(bar->value() - static_cast<int>(screen_.lines_dropped() - dropped));
  }
  viewport()->update();
}

void ScreenView::begin_read() {
  editor_.begin();
  // A finished line leaves this set, and keyPressEvent would hand every key of the new read to
  // events_.
  line_done_ = false;
  reading_ = true;
}

void ScreenView::end_read() {
  reading_ = false;
  // Stops a drag in progress; a block that is already marked stays highlighted.
  end_selecting();
}

// Tells whether the view moved. The paging loops and the marking at an edge rely on false to stop
// at the end of the range.
bool ScreenView::scroll(Qt::Orientation orientation, int delta) {
  QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
  const int before = bar->value();
  bar->setValue(std::clamp(before + delta, 0, bar->maximum()));
  return bar->value() != before;
}

// Ctrl turns the paging keys, Home and End to the horizontal bar; the arrows ignore it. A
// scrolling key counts as handled even when the view cannot move, so it never reaches the editor.
bool ScreenView::scroll_key(const KeyPress& key) {
  const Qt::Orientation paged = key.with_ctrl() ? Qt::Horizontal : Qt::Vertical;
  QScrollBar* bar = paged == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
  switch (key.key) {
    case Qt::Key_PageUp: scroll(paged, -bar->pageStep()); return true;
    case Qt::Key_PageDown: scroll(paged, bar->pageStep()); return true;
    case Qt::Key_Home: scroll(paged, -bar->value()); return true;
    case Qt::Key_End: scroll(paged, bar->maximum() - bar->value()); return true;
    case Qt::Key_Left: scroll(Qt::Horizontal, -1); return true;
    case Qt::Key_Right: scroll(Qt::Horizontal, 1); return true;
    case Qt::Key_Up: scroll(Qt::Vertical, -1); return true;
    case Qt::Key_Down: scroll(Qt::Vertical, 1); return true;
    default: return false;
  }
}

void ScreenView::caret_into_view() {
  const auto line = static_cast<int>(screen_.last_index());
  const auto column = static_cast<int>(editor_.caret_column());
  const int top = verticalScrollBar()->value();
  const int left = horizontalScrollBar()->value();
  const bool line_shown = line >= top && line < top + static_cast<int>(rows());
  const bool column_shown = column >= left && column < left + static_cast<int>(columns());
  if (line_shown && column_shown) return;
  to_bottom_left();
  // Pages right from column 0 until the caret shows: with 80 columns, a caret at 170 takes the
  // view to 80 and then 160. The loop also ends when the bar can go no further.
  while (column >= horizontalScrollBar()->value() + static_cast<int>(columns()) &&
         scroll(Qt::Horizontal, horizontalScrollBar()->pageStep())) {
  }
}

void ScreenView::apply(const KeyPress& key) {
  if (scroll_key(key)) return;
  char typed = key.character;
  // Interrupts are tested first, so that one made with Ctrl is not dropped by the last branch.
  if (key.interrupts())
    typed = LineEditor::interrupt;
  else if (key.key == Qt::Key_Return || key.key == Qt::Key_Enter)
    typed = LineEditor::enter;
  else if (key.key == Qt::Key_Backspace)
    typed = LineEditor::backspace;
  else if (key.key == Qt::Key_Tab)
    typed = LineEditor::tab;
  else if (key.with_ctrl())
    typed = 0;  // the window's own shortcuts, not text
  // A key that types nothing leaves the view and the highlight alone.
  if (typed == 0) return;

  caret_into_view();
  drop_highlight();
  line_done_ = editor_.type(typed);
  // The ranges come first, since the next line relies on the maximum for the present line count.
  update_ranges();
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  const auto caret = static_cast<int>(editor_.caret_column());
  QScrollBar* bar = horizontalScrollBar();
  while (caret < bar->value() && scroll(Qt::Horizontal, -bar->pageStep())) {
  }
  // Moves just far enough to show the caret in the last column: a caret at 80 in a view of 80
  // columns from 0 scrolls by 1.
  if (caret >= bar->value() + static_cast<int>(columns())) {
    scroll(Qt::Horizontal, caret - bar->value() - static_cast<int>(columns()) + 1);
  }
  viewport()->update();
}

bool ScreenView::queue(const KeyPress& key) {
  if (type_ahead_.store(key)) return true;
  QApplication::beep();
  return false;
}

// Turns text into key presses, with CR, LF or the pair CR LF as one Return. The first key refused
// ends it, so the rest of the text is lost with a single beep.
void ScreenView::queue_text(std::string_view text) {
  for (std::size_t index = 0; index < text.size(); ++index) {
    KeyPress key;
    if (text[index] == '\r' || text[index] == '\n') {
      if (text[index] == '\r' && index + 1 < text.size() && text[index + 1] == '\n') ++index;
      key.key = Qt::Key_Return;
    } else {
      key.character = text[index];
    }
    if (!queue(key)) return;
  }
}

void ScreenView::keyPressEvent(QKeyEvent* event) {
  KeyPress key{event->key(), event->modifiers()};
  const QString text = event->text();
  // Only a single character that fits in one byte becomes text, the same Latin-1 range in which
  // lines are drawn. Other keys keep just their key code.
  if (text.size() == 1 && text.front().unicode() < 0x100) {
    key.character = static_cast<char>(text.front().unicode());
  }
  // A key behind others that wait for the read waits its turn.
  if (reading_ && !line_done_ && type_ahead_.empty()) {
    apply(key);
  } else {
    events_.key_outside_read(key);
  }
}

// From buffer cells to viewport pixels. Cells above or left of the view get negative coordinates,
// which the painter clips.
QRect ScreenView::cell_rect(const Block& block) const {
  return {(static_cast<int>(block.first.column) - horizontalScrollBar()->value()) * cell_width_,
          (static_cast<int>(block.first.line) - verticalScrollBar()->value()) * cell_height_,
          static_cast<int>(block.columns) * cell_width_,
          static_cast<int>(block.rows) * cell_height_};
}

void ScreenView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  const int top = verticalScrollBar()->value();
  const int left = horizontalScrollBar()->value();
  const QRect area = event->rect();
  // Only lines that touch the area to repaint are drawn, and none past the last line of the
  // buffer.
  const int first = std::max(0, area.top() / cell_height_ + top);
  const int last =
      std::min(static_cast<int>(screen_.last_index()), area.bottom() / cell_height_ + top);
  const int ascent = fontMetrics().ascent();
  for (int line = first; line <= last; ++line) {
    // drawText takes the baseline, hence the ascent added to the top of the row.
    painter.drawText(-left * cell_width_, (line - top) * cell_height_ + ascent,
                     shown(screen_.line(static_cast<std::size_t>(line))));
  }
  if (highlight_ != Highlight::none) {
    // The difference with white inverts what is already painted, so this must follow the text. The
    // normal mode is restored for the caret.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.fillRect(cell_rect(highlighted_block()), Qt::white);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  if (hasFocus() && caret_shown_) painter.fillRect(caret_rect(), palette().color(QPalette::Text));
}

QRect ScreenView::caret_rect() const {
  const auto caret = static_cast<int>(editor_.caret_column());
  return {(caret - horizontalScrollBar()->value()) * cell_width_,
          (static_cast<int>(screen_.last_index()) - verticalScrollBar()->value()) * cell_height_,
          caret_width, cell_height_};
}

void ScreenView::resizeEvent(QResizeEvent* event) {
  QScrollBar* bar = verticalScrollBar();
  // Read before the new size changes the range, so that a view at the bottom stays there.
  const bool at_bottom = bar->value() >= bar->maximum();
  QAbstractScrollArea::resizeEvent(event);
  // Only a marked block was announced, so a match that Find showed goes without an event.
  if (highlight_ == Highlight::marked) events_.block_marked(false);
  highlight_ = Highlight::none;
  update_ranges();
  if (at_bottom) bar->setValue(bar->maximum());
}

void ScreenView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // Shows the caret at once instead of at the next tick of the blink timer.
  caret_shown_ = true;
  viewport()->update();
}

void ScreenView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // A menu of the window's own takes the keys only for a while: the block stays for its commands.
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason) drop_highlight();
  viewport()->update();
}

}  // namespace vxprobe
