#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vxe {

/// A run of whole lines of a parameter file: one entry with the lines that its value goes on over,
/// or a line that holds no entry (empty, a comment, or text that is no "KEY = value").
struct Entry {
  /// A comment inside a known key's entry: its line, line end included, and where its "#" is.
  struct Comment {
    std::string_view line;
    std::size_t at;
  };

  std::string_view text;       ///< its lines as the file has them, line ends included
  std::size_t index = 0;       ///< the key index; 0 for anything that the editor does not know
  std::string value;           ///< a known key's value on one line, without comments
  bool holds_nothing = false;  ///< an empty line or a comment, which ends the entry before it
  /// A key whose value has not begun: a "(" line further down, past empty lines and comments,
  /// would be its value.
  bool awaits_value = false;
  /// No reader of the file goes on past this entry: it is no "KEY = value", closes a parenthesis
  /// that is not open, holds a control character, or opens a parenthesis or quote that nothing
  /// closes. It holds the rest of the file.
  bool unreadable = false;
  /// The comments of the entry, at most one a line, in the order of its lines.
  std::vector<Comment> comments;
};

/// Cuts a file into entries, following the rules of every reader of the file: an entry goes on
/// while a parenthesis or quote is open, over lines that begin with a blank, and onto a "(" further
/// down when its value has not begun. Only the last entry can be unreadable. Concatenating the
/// texts gives the file back.
[[nodiscard]] std::vector<Entry> split_entries(std::string_view file);

}  // namespace vxe
