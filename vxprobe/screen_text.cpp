/*
 * Copies rectangles of text out of the screen buffer and searches the buffer for a pattern.
 * Callers speak in screen columns while the strings are indexed by character, and a tab makes the
 * two differ. Both functions therefore turn a column into an index with index_at_column and
 * measure back with screen_columns.
 */
#include "vxprobe/screen_text.h"

#include <algorithm>
#include <cctype>

namespace vxprobe {
namespace {

/// The index of the first character of `text` that starts at or after screen column `column`.
std::size_t index_at_column(std::string_view text, std::size_t column) {
  // A line that ends before the column gives its size, so nothing is copied or found there. In a
  // line that begins with a tab, column 4 gives index 1: the tab starts at 0 and the next
  // character at 8.
  std::size_t index = 0;
  while (index < text.size() && screen_columns(text, index) < column) ++index;
  return index;
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// `from` must not exceed the size of `text`; index_at_column keeps to that.
std::size_t find_in(std::string_view text, const Pattern& pattern, std::size_t from) {
  if (pattern.case_sensitive) return text.find(pattern.text, from);
  const auto match = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                 pattern.text.begin(), pattern.text.end(),
                                 [](char a, char b) { return lower(a) == lower(b); });
  return match == text.end() && !pattern.text.empty()
             ? std::string_view::npos
             : static_cast<std::size_t>(match - text.begin());
}

}  // namespace

std::string block_text(const ScreenBuffer& screen, const Block& block) {
  std::string text;
  const std::size_t end_column = block.first.column + block.columns;
  for (std::size_t row = 0; row < block.rows; ++row) {
    const std::size_t line = block.first.line + row;
    if (line >= screen.line_count()) break;
    // Line ends go between rows, so an empty line keeps its row and no line end follows the last
    // one.
    if (row > 0) text += '\n';
    const std::string& source = screen.line(line);
    for (std::size_t index = index_at_column(source, block.first.column);
         index < source.size() && screen_columns(source, index) < end_column; ++index) {
      text += source[index];
    }
  }
  return text;
}

std::optional<Match> find(const ScreenBuffer& screen, const Pattern& pattern, Cell from) {
  if (pattern.text.empty()) return std::nullopt;
  for (std::size_t line = from.line; line < screen.line_count(); ++line) {
    const std::string& text = screen.line(line);
    const std::size_t start = line == from.line ? index_at_column(text, from.column) : 0;
    const std::size_t found = find_in(text, pattern, start);
    if (found != std::string_view::npos) {
      return Match{{line, screen_columns(text, found)}, pattern.text.size()};
    }
  }
  return std::nullopt;
}

}  // namespace vxprobe
