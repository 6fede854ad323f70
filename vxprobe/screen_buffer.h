#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vxprobe {

/// The screen column that follows the first `count` characters of `text` when it starts at column
/// `start`: a tab moves on to the next multiple of 8 counted from `start`.
[[nodiscard]] std::size_t screen_columns(std::string_view text, std::size_t count,
                                         std::size_t start = 0) noexcept;

/// What the standard-I/O window shows: the newest lines that the program wrote and the user typed,
/// oldest first. The last line is the one being written; once the buffer holds its limit, each new
/// line takes the place of the oldest.
class ScreenBuffer {
 public:
  /// Characters that a line can hold; what goes beyond is lost.
  static constexpr std::size_t line_width = 255;
  /// Lines that the buffer keeps.
  static constexpr std::size_t line_limit = 100;

  /// Takes the room for every line at once, so that output never waits on memory.
  ScreenBuffer();

  [[nodiscard]] std::size_t line_count() const noexcept { return count_; }
  [[nodiscard]] std::size_t last_index() const noexcept { return count_ - 1; }
  /// Line `index`, 0 for the oldest; `index` must be below the count.
  [[nodiscard]] const std::string& line(std::size_t index) const noexcept {
    return lines_[(first_ + index) % line_limit];
  }
  [[nodiscard]] const std::string& last() const noexcept { return line(last_index()); }
  /// Characters held in the last line.
  [[nodiscard]] std::size_t current_column() const noexcept { return last().size(); }
  /// Lines that have left the top of a full buffer so far.
  [[nodiscard]] std::size_t lines_dropped() const noexcept { return dropped_; }

  /// Adds as much of `text` to the last line as fits and gives how much that was. `text` holds no
  /// line end.
  std::size_t append(std::string_view text);
  /// Removes characters from the end of the last line until `length` remain.
  void cut_last(std::size_t length) noexcept;
  /// Starts a new, empty last line.
  void new_line();

  /// Where typed input begins on the last line: what the program wrote there since its last line
  /// end, its prompt.
  [[nodiscard]] std::size_t input_start() const noexcept { return input_start_; }

  /// Puts out what the program writes: line ends start new lines, and a line that grows beyond the
  /// width loses the rest of its characters but not its line end.
  void write(std::string_view text);

 private:
  std::array<std::string, line_limit> lines_{};
  std::size_t first_ = 0;
  std::size_t count_ = 1;
  std::size_t dropped_ = 0;
  std::size_t input_start_ = 0;
};

}  // namespace vxprobe
