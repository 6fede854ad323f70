#pragma once

#include <algorithm>
#include <cstddef>

namespace vxprobe {

/// Paging of output: with More on, the window stops for a key each time a page of lines has been
/// written since the last read. The prompt takes the last row of the page.
class MorePager {
 public:
  [[nodiscard]] bool on() const noexcept { return on_; }

  /// Turns paging on or off for a view of `rows` rows.
  void toggle(std::size_t rows) noexcept {
    on_ = !on_;
    resize(rows);
    written_ = 0;
  }
  void resize(std::size_t rows) noexcept {
    page_length_ = std::max<std::size_t>(1, rows - std::min<std::size_t>(rows, 1));
  }
  /// A read starts a new page.
  void restart() noexcept { written_ = 0; }

  /// Counts a line about to be written; true when the prompt must come before it. The line then
  /// opens the next page.
  [[nodiscard]] bool line_due() noexcept {
    if (!on_) return false;
    if (++written_ < page_length_) return false;
    written_ = 1;
    return true;
  }

 private:
  bool on_ = false;
  std::size_t page_length_ = 1;
  std::size_t written_ = 0;
};

}  // namespace vxprobe
