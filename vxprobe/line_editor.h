#pragma once

#include <cstddef>
#include <string>

#include "vxprobe/screen_buffer.h"

namespace vxprobe {

/// Edits the line that the user types into the screen buffer, after the program's prompt. A typed
/// line that fills the width goes on in a new screen line; the program receives at most
/// `input_limit` characters of it and a line end.
class LineEditor {
 public:
  static constexpr std::size_t input_limit = 256;

  static constexpr char interrupt = 3;  // Ctrl+C, which completes the line as Enter does
  static constexpr char backspace = 8;
  static constexpr char tab = 9;
  static constexpr char enter = 13;

  explicit LineEditor(ScreenBuffer& screen) : screen_(screen) {}

  /// Starts a line at the end of the last screen line.
  void begin() noexcept;
  /// Applies one typed character; true when it completed the line. Other control characters than
  /// the four above are ignored.
  bool type(char c);
  /// The completed line with its line end.
  [[nodiscard]] const std::string& line() const noexcept { return line_; }

  /// Screen lines that the input occupies, counted from the last one upward.
  [[nodiscard]] std::size_t input_lines() const noexcept { return input_lines_; }
  /// Where the caret stands in the last line, in screen columns.
  [[nodiscard]] std::size_t caret_column() const noexcept;

 private:
  [[nodiscard]] std::size_t minimum_column() const noexcept {
    return input_lines_ == 1 ? prompt_length_ : 0;
  }
  void complete();
  void continue_on_new_line();

  ScreenBuffer& screen_;
  std::string line_;
  std::size_t prompt_length_ = 0;  // where the input began on its first line
  std::size_t input_lines_ = 1;
};

}  // namespace vxprobe
