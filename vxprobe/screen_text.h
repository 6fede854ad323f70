#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "vxprobe/screen_buffer.h"

namespace vxprobe {

/// A place on the screen: a buffer line and a screen column.
struct Cell {
  std::size_t line = 0;
  std::size_t column = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

/// A rectangle of cells: `rows` lines from `first.line` and `columns` screen columns from
/// `first.column`.
struct Block {
  Cell first;
  std::size_t rows = 0;
  std::size_t columns = 0;
  [[nodiscard]] bool empty() const noexcept { return rows == 0 || columns == 0; }
};

/// The text of the block, a line of the screen for each row joined by line ends. A tab inside the
/// block is copied as a tab; one that straddles the left border is left out.
[[nodiscard]] std::string block_text(const ScreenBuffer& screen, const Block& block);

/// What Find looks for.
struct Pattern {
  std::string text;
  bool case_sensitive = false;
};

/// Where a search found its pattern: the cells of the match on one line.
struct Match {
  Cell start;
  std::size_t columns = 0;
  /// Where the next search begins: right after the match.
  [[nodiscard]] Cell next() const noexcept { return {start.line, start.column + columns}; }
};

/// Looks for the pattern from `from` to the end of the buffer; lines after the first are searched
/// from their beginning.
[[nodiscard]] std::optional<Match> find(const ScreenBuffer& screen, const Pattern& pattern,
                                        Cell from);

}  // namespace vxprobe
