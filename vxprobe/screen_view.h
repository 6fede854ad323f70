#pragma once

#include <functional>

#include <QAbstractScrollArea>

#include "vxprobe/line_editor.h"
#include "vxprobe/screen_buffer.h"
#include "vxprobe/screen_text.h"
#include "vxprobe/type_ahead.h"

namespace vxprobe {

/// A key as the window keeps it for a later read: its code, the modifiers held, and the
/// character it types, if any.
struct KeyPress {
  int key = 0;
  Qt::KeyboardModifiers modifiers;
  char character = 0;
  [[nodiscard]] bool with_ctrl() const { return modifiers.testFlag(Qt::ControlModifier); }
  [[nodiscard]] bool interrupts() const {
    return character == LineEditor::interrupt || (key == Qt::Key_C && with_ctrl());
  }
};

/// The text area of the standard-I/O window: the screen buffer in a grid of cells of the fixed
/// font, the caret after the last character, and the highlighted block. It edits typed lines while
/// the program reads, and marks blocks with the mouse.
class ScreenView final : public QAbstractScrollArea {
 public:
  /// What the view tells the window.
  struct Events {
    std::function<void(bool marked)> block_marked;  ///< a mouse block appeared or went away
    std::function<void(const KeyPress&)> key_outside_read;
  };

  ScreenView(QWidget* parent, Events events);

  [[nodiscard]] const ScreenBuffer& screen() const { return screen_; }
  [[nodiscard]] std::size_t rows() const;
  [[nodiscard]] std::size_t columns() const;
  /// The size of a character cell, in pixels.
  [[nodiscard]] QSize cell_size() const { return {cell_width_, cell_height_}; }

  /// Puts out text that the program writes, and keeps the newest line in view where it was.
  void put(std::string_view text);

  /// Starts and ends a read; the line is done once `line_done()`.
  void begin_read();
  void end_read();
  [[nodiscard]] bool reading() const { return reading_; }
  [[nodiscard]] bool line_done() const { return line_done_; }
  [[nodiscard]] const std::string& line() const { return editor_.line(); }
  /// Applies a key to the line being read, or to the view.
  void apply(const KeyPress& key);

  /// Keys for the next read; false when the queue was full and the key was lost.
  bool queue(const KeyPress& key);
  [[nodiscard]] std::optional<KeyPress> next_queued() { return type_ahead_.take(); }
  /// Queues a text as typed keys, a line end as one Enter.
  void queue_text(std::string_view text);

  /// The text of the mouse block; empty when nothing is marked.
  [[nodiscard]] std::string marked_text() const;
  void drop_highlight();
  /// Shows a match, moving the view by whole pages until it is in view.
  void show_match(const Match& match);
  [[nodiscard]] Cell first_cell_in_view() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab is a character here

 private:
  enum class Highlight { none, marked, found };

  void update_ranges();
  void to_bottom_left();
  void caret_into_view();
  /// Scrolls by `delta` lines or columns; false when the view did not move.
  bool scroll(Qt::Orientation orientation, int delta);
  bool scroll_key(const KeyPress& key);
  void mark(QPoint point, bool button_up);
  void end_selecting();
  [[nodiscard]] Block highlighted_block() const;
  /// The block between the corners that the mouse set.
  [[nodiscard]] Block marked_block() const;
  [[nodiscard]] QRect cell_rect(const Block& block) const;
  [[nodiscard]] QRect caret_rect() const;

  Events events_;
  ScreenBuffer screen_;
  LineEditor editor_{screen_};
  TypeAhead<KeyPress> type_ahead_;
  int cell_width_ = 1;
  int cell_height_ = 1;
  bool reading_ = false;
  bool line_done_ = false;
  bool caret_shown_ = true;  // blinks

  Highlight highlight_ = Highlight::none;
  Cell anchor_;  // corners of the block, on cell borders
  Cell end_;
  bool selecting_ = false;
  Match found_;
};

}  // namespace vxprobe
