// The highlighted block of the screen: marked with the mouse while the program waits for a line,
// or a match that Find showed.

#include <algorithm>

#include <QMouseEvent>
#include <QScrollBar>

#include "vxprobe/screen_view.h"

namespace vxprobe {

Block ScreenView::highlighted_block() const {
  if (highlight_ == Highlight::found) return {found_.start, 1, found_.columns};
  if (highlight_ == Highlight::none) return {};
  return marked_block();
}

Block ScreenView::marked_block() const {
  return {{std::min(anchor_.line, end_.line), std::min(anchor_.column, end_.column)},
          std::max(anchor_.line, end_.line) - std::min(anchor_.line, end_.line),
          std::max(anchor_.column, end_.column) - std::min(anchor_.column, end_.column)};
}

std::string ScreenView::marked_text() const {
  return highlight_ == Highlight::marked ? block_text(screen_, highlighted_block()) : std::string();
}

void ScreenView::drop_highlight() {
  if (highlight_ == Highlight::none) return;
  const bool was_marked = highlight_ == Highlight::marked;
  // The state changes before the event, so a handler that asks for marked_text gets nothing. A
  // match from show_match was not announced as marked, so its end is not announced either.
  highlight_ = Highlight::none;
  if (was_marked) events_.block_marked(false);
  viewport()->update();
}

void ScreenView::end_selecting() { selecting_ = false; }

void ScreenView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !reading_) return;
  const QPoint point = event->position().toPoint();
  const Cell cell{
      static_cast<std::size_t>(point.y() / cell_height_ + verticalScrollBar()->value()),
      static_cast<std::size_t>(point.x() / cell_width_ + horizontalScrollBar()->value())};
  // A press below the last line starts nothing and leaves an existing highlight alone.
  if (cell.line > screen_.last_index()) return;
  drop_highlight();
  // Equal corners make an empty block; mark sets the highlight once the mouse moves.
  anchor_ = end_ = cell;
  selecting_ = true;
}

void ScreenView::mouseMoveEvent(QMouseEvent* event) {
  if (selecting_) mark(event->position().toPoint(), false);
}

void ScreenView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && selecting_) {
    mark(event->position().toPoint(), true);
  } else if (event->button() == Qt::RightButton) {
    if (selecting_ && event->buttons().testFlag(Qt::LeftButton)) {
      // Quick paste: the marked block is typed at once.
      const std::string text = marked_text();
      // The text had to be taken before this, since marked_text is empty once the highlight is
      // dropped. With selecting_ off, the later release of the left button marks nothing.
      end_selecting();
      drop_highlight();
      queue_text(text);
    } else {
      drop_highlight();
    }
  }
}

void ScreenView::mark(QPoint point, bool button_up) {
  if (button_up && highlight_ != Highlight::marked) {
    end_selecting();  // a click marks nothing
    return;
  }
  const int top = verticalScrollBar()->value();
  // Dragging below the last line of text ends the marking with the block as it stands. A negative
  // y is left to the edge step, which scrolls up.
  if (point.y() >= 0 && point.y() / cell_height_ + top > static_cast<int>(screen_.last_index())) {
    end_selecting();
    return;
  }
  // At an edge the view moves one cell, and the marking ends when it cannot.
  const auto edge = [this](int& coordinate, int cell, int count, Qt::Orientation orientation) {
    // With 80 columns of 8 pixels, x = 650 is past 640: it becomes 632, the start of the last
    // cell, and the view moves right by one column.
    if (coordinate >= count * cell) {
      coordinate = (count - 1) * cell;
      return scroll(orientation, 1);
    }
    if (coordinate < 0) {
      coordinate = 0;
      return scroll(orientation, -1);
    }
    return true;
  };
  if (!edge(point.rx(), cell_width_, static_cast<int>(columns()), Qt::Horizontal) ||
      !edge(point.ry(), cell_height_, static_cast<int>(rows()), Qt::Vertical)) {
    end_selecting();
    return;
  }
  // Both coordinates lie inside the view now.
  const int line_shown = point.y() / cell_height_ + verticalScrollBar()->value();
  const int column_shown = point.x() / cell_width_ + horizontalScrollBar()->value();
  const auto line = static_cast<std::size_t>(line_shown);
  const auto column = static_cast<std::size_t>(column_shown);
  end_.line = std::min(line >= anchor_.line ? line + 1 : line, screen_.line_count());
  end_.column = column >= anchor_.column ? column + 1 : column;
  const bool was_marked = highlight_ == Highlight::marked;
  highlight_ = marked_block().empty() ? Highlight::none : Highlight::marked;
  // Handlers hear only of a change between marked and not marked, not of each mouse move.
  if (was_marked != (highlight_ == Highlight::marked)) events_.block_marked(!was_marked);
  if (button_up) end_selecting();
  viewport()->update();
}

void ScreenView::show_match(const Match& match) {
  const auto target = [](int at, int view, int page) {
    const int offset = at - view;
    page = std::max(page, 1);
    return offset >= 0 ? offset / page * page + view : ((offset + 1) / page - 1) * page + view;
  };
  drop_highlight();
  highlight_ = Highlight::found;
  found_ = match;
  // The last column of the match, so that the view moves to where its end shows. A match of no
  // columns counts as one, which keeps the unsigned subtraction from wrapping.
  const auto end_column =
      static_cast<int>(match.start.column + std::max<std::size_t>(match.columns, 1) - 1);
  verticalScrollBar()->setValue(target(static_cast<int>(match.start.line),
                                       verticalScrollBar()->value(), static_cast<int>(rows())));
  horizontalScrollBar()->setValue(
      target(end_column, horizontalScrollBar()->value(), static_cast<int>(columns())));
  viewport()->update();
}

Cell ScreenView::first_cell_in_view() const {
  return {static_cast<std::size_t>(verticalScrollBar()->value()),
          static_cast<std::size_t>(horizontalScrollBar()->value())};
}

}  // namespace vxprobe
