#include "vxprobe/line_editor.h"

#include <algorithm>

namespace vxprobe {

void LineEditor::begin() noexcept {
  line_.clear();
  prompt_length_ = screen_.input_start();
  input_lines_ = 1;
}

std::size_t LineEditor::caret_column() const noexcept {
  return screen_columns(screen_.last(), screen_.current_column());
}

bool LineEditor::type(char c) {
  const std::size_t current = screen_.current_column();
  switch (c) {
    case interrupt:
    case enter: complete(); return true;
    case backspace:
      if (current > minimum_column()) screen_.cut_last(current - 1);
      return false;
    case tab:
      screen_.append("\t");
      if (screen_columns(screen_.last(), current + 1) >= ScreenBuffer::line_width) {
        continue_on_new_line();
      }
      return false;
    default:
      if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') return false;
      screen_.append(std::string_view(&c, 1));
      if (screen_.current_column() >= ScreenBuffer::line_width) continue_on_new_line();
      return false;
  }
}

void LineEditor::continue_on_new_line() {
  ++input_lines_;
  screen_.new_line();
}

void LineEditor::complete() {
  const std::size_t first = screen_.line_count() - std::min(input_lines_, screen_.line_count());
  for (std::size_t index = first; index < screen_.line_count(); ++index) {
    const std::string& text = screen_.line(index);
    const std::size_t from = index == first ? std::min(prompt_length_, text.size()) : 0;
    line_.append(text, from, input_limit - line_.size());
  }
  line_ += '\n';
  screen_.new_line();
}

}  // namespace vxprobe
