/*
 * Keeps the text of the screen in a ring of strings, where the last line sits at first_ + count_ -
 * 1 modulo the limit. Output given to write is split at line ends into calls of append and
 * new_line. Changes touch the last line only; an ended line stays as it is until the ring reuses
 * its place.
 */
#include "vxprobe/screen_buffer.h"

#include <algorithm>

namespace vxprobe {

namespace {
constexpr std::size_t tab_stop = 8;
}

std::size_t screen_columns(std::string_view text, std::size_t count, std::size_t start) noexcept {
  std::size_t column = start;
  for (const char c : text.substr(0, count)) {
    // From start 0, a tab at column 2 leads to 8 and one at column 8 leads to 16.
    column = c == '\t' ? start + ((column - start) / tab_stop + 1) * tab_stop : column + 1;
  }
  return column;
}

ScreenBuffer::ScreenBuffer() {
  for (std::string& line : lines_) line.reserve(line_width);
}

std::size_t ScreenBuffer::append(std::string_view text) {
  std::string& last = lines_[(first_ + count_ - 1) % line_limit];
  const std::size_t taken = std::min(text.size(), line_width - last.size());
  last.append(text.substr(0, taken));
  return taken;
}

void ScreenBuffer::cut_last(std::size_t length) noexcept {
  std::string& last = lines_[(first_ + count_ - 1) % line_limit];
  if (length < last.size()) last.resize(length);
}

void ScreenBuffer::new_line() {
  if (count_ < line_limit) {
    ++count_;
  } else {
    // The oldest line's place becomes the last line, so the clear below must come after first_ has
    // moved.
    first_ = (first_ + 1) % line_limit;
    ++dropped_;
  }
  lines_[(first_ + count_ - 1) % line_limit].clear();
  input_start_ = 0;
}

void ScreenBuffer::write(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    append(text.substr(0, end));
    if (end == std::string_view::npos) {
      input_start_ = current_column();
      return;
    }
    new_line();
    text.remove_prefix(end + 1);
  }
}

}  // namespace vxprobe
