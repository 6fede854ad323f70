// Where the entries of a parameter file begin and end.

#include "vxe/core/entries.h"

#include <algorithm>
#include <optional>

#include "vxe/core/document.h"
#include "vxe/core/text.h"

namespace vxe {
namespace {

constexpr bool is_space(char c) { return is_blank(c) || (c >= '\t' && c <= '\r'); }
constexpr bool is_quote(char c) { return c == '"' || c == '\''; }
constexpr bool is_control(char c) { return static_cast<unsigned char>(c) < ' ' && !is_space(c); }
constexpr bool is_key_character(char c) {
  return c != ' ' && static_cast<unsigned char>(c) >= ' ' && c != '(' && c != ')' && c != '=' &&
         !is_quote(c);
}

/// A line without the white space in front of it, of any kind, as every reader skips it there.
std::string_view without_leading_space(std::string_view line) {
  while (!line.empty() && is_space(line.front())) line.remove_prefix(1);
  return line;
}

/// Empty, white space or a comment: such a line holds no entry, and ends the one before it.
bool holds_nothing(std::string_view line) {
  const std::string_view text = without_leading_space(line);
  return text.empty() || text.front() == '#';
}

bool begins_with_blank(std::string_view line) { return !line.empty() && is_blank(line.front()); }

/// The key of a line where an entry begins, as every reader of the file takes it: after white
/// space, a key and then "=". Nothing for a line of any other form, which is a syntax error to
/// every reader.
std::optional<std::string_view> entry_key(std::string_view line) {
  line = without_leading_space(line);
  std::size_t at = 0;
  while (at < line.size() && is_key_character(line[at])) ++at;
  const std::string_view key = line.substr(0, at);
  while (at < line.size() && is_blank(line[at])) ++at;
  if (key.empty() || at == line.size() || line[at] != '=') return std::nullopt;
  return key;
}

std::vector<std::string_view> split_lines(std::string_view file) {
  std::vector<std::string_view> lines;
  while (!file.empty()) {
    const std::size_t end = std::min(file.find('\n'), file.size() - 1) + 1;
    lines.push_back(file.substr(0, end));
    file.remove_prefix(end);
  }
  return lines;
}

/// Follows a value over its lines: the parentheses and quote still open, and the text on one line
/// without comments.
class ValueScanner {
 public:
  [[nodiscard]] bool open() const { return depth_ > 0 || quote_ != 0; }
  /// A parenthesis closed that was not open, or a control character outside quotes.
  [[nodiscard]] bool broken() const { return broken_; }
  [[nodiscard]] const std::string& value() const { return value_; }
  [[nodiscard]] bool value_is_empty() const { return trim_blanks(value_).empty(); }

  /// `piece` is a whole line, or on the entry's first line what follows the "=". Returns where a
  /// comment begins in it, if one does.
  std::optional<std::size_t> scan(std::string_view piece, bool first_line) {
    piece = without_line_end(piece);
    char previous = first_line ? '=' : '\n';
    char previous_mark = '=';  // the last character that was no blank: a quote may follow it
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const char c = piece[i];
      if (quote_ != 0) {
        if (c == quote_ && i + 1 < piece.size() && piece[i + 1] == quote_) {
          value_ += c;
          ++i;  // a doubled quote stands for one
        } else if (c == quote_) {
          quote_ = 0;
        }
      } else if (c == '#' && (is_space(previous) || previous == '(' || previous == ')')) {
        value_ += ' ';
        return i;  // a comment runs to the end of the line
      } else if (c == '(') {
        ++depth_;
      } else if (c == ')') {
        broken_ = broken_ || depth_ == 0;
        depth_ = std::max(depth_ - 1, 0);
      } else if (is_control(c)) {
        broken_ = true;
      } else if (is_quote(c) &&
                 (previous_mark == '=' || previous_mark == '(' || previous_mark == ',')) {
        quote_ = c;
      }
      // A CR or form feed inside a line is white space to every reader, and ends a word.
      value_ += quote_ == 0 && is_space(c) ? ' ' : c;
      previous = c;
      if (!is_blank(c)) previous_mark = c;
    }
    value_ += ' ';
    return std::nullopt;
  }

 private:
  int depth_ = 0;
  char quote_ = 0;
  bool broken_ = false;
  std::string value_;
};

class EntrySplitter {
 public:
  explicit EntrySplitter(std::string_view file) : file_(file), lines_(split_lines(file)) {}

  std::vector<Entry> split() {
    std::vector<Entry> entries;
    for (std::size_t first = 0; first < lines_.size();) {
      if (holds_nothing(lines_[first])) {
        entries.push_back({.text = lines_[first], .holds_nothing = true});
        ++first;
        continue;
      }
      Entry entry;
      const std::size_t end = take_entry(first, entry);
      entry.text = file_.substr(offset(first), offset(end) - offset(first));
      entries.push_back(std::move(entry));
      first = end;
    }
    return entries;
  }

 private:
  /// Fills `entry` with the entry that starts on line `first` and returns the line after it.
  std::size_t take_entry(std::size_t first, Entry& entry) const {
    const std::string_view line = lines_[first];
    const auto key = entry_key(line);
    if (!key) return unreadable(entry);
    entry.index = key_index(*key);

    ValueScanner scanner;
    const std::size_t value_at = line.find('=') + 1;
    if (const auto comment = scanner.scan(line.substr(value_at), true)) {
      entry.comments.push_back({line, value_at + *comment});
    }
    const auto scan_line = [&](std::size_t at) {
      if (const auto comment = scanner.scan(lines_[at], false)) {
        entry.comments.push_back({lines_[at], *comment});
      }
    };
    std::size_t next = first + 1;
    while (next < lines_.size()) {
      if (scanner.open() || begins_with_blank(lines_[next])) {
        scan_line(next++);
        continue;
      }
      const auto found = scanner.value_is_empty() ? late_value(next) : std::nullopt;
      if (!found) break;
      while (next <= *found) scan_line(next++);
    }
    if (scanner.open() || scanner.broken()) return unreadable(entry);
    entry.awaits_value = scanner.value_is_empty();
    if (entry.index != 0) entry.value = trim_blanks(scanner.value());
    return next;
  }

  /// Makes `entry` the last one, which holds the rest of the file.
  [[nodiscard]] std::size_t unreadable(Entry& entry) const {
    entry.index = 0;
    entry.unreadable = true;
    entry.comments.clear();
    return lines_.size();
  }

  /// A value that has not begun may begin further down, with "(", after empty lines and comments.
  /// The line where it does.
  [[nodiscard]] std::optional<std::size_t> late_value(std::size_t next) const {
    std::size_t line = next;
    while (line < lines_.size() && holds_nothing(lines_[line])) ++line;
    if (line < lines_.size() && without_leading_space(lines_[line]).starts_with('(')) return line;
    return std::nullopt;
  }

  [[nodiscard]] std::size_t offset(std::size_t line) const {
    return line < lines_.size() ? static_cast<std::size_t>(lines_[line].data() - file_.data())
                                : file_.size();
  }

  std::string_view file_;
  std::vector<std::string_view> lines_;
};

}  // namespace

std::vector<Entry> split_entries(std::string_view file) { return EntrySplitter(file).split(); }

}  // namespace vxe
