// Finds the entries of a parameter file. docs/parameter-files.md has the syntax.

#include <algorithm>
#include <array>

#include "platform/vxutil/syntax.h"
#include "vxutil/files.h"
#include "vxutil/parameters.h"

namespace vxutil {
namespace {

constexpr std::size_t max_file_size = std::size_t{256} << 20;
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view end_of_file_mark = "\x1A";

constexpr bool is_binary(char c) { return is_control(c) && !vxbas35w::is_space(c); }

// Most lines hold nothing but words and parentheses. Adding up these weights tells so, how the line
// changes the depth, and how low the depth goes on the way, without a branch for each character.
constexpr std::int64_t unusual = std::int64_t{1} << 32;
constexpr auto weights = [] {
  std::array<std::int64_t, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    const auto c = static_cast<char>(byte);
    if (is_quote(c) || c == '#' || is_binary(c)) table[byte] = unusual;
  }
  table['('] = 1;
  table[')'] = -1;
  return table;
}();

class EntryScanner {
 public:
  explicit EntryScanner(std::string_view text) : text_(text) {}

  /// Nothing at the end of the text or at an error.
  std::optional<ParameterTable::Entry> next() {
    skip_empty_lines();
    if (at_end()) return std::nullopt;
    const std::size_t entry_start = position_;
    const auto key = take_key();
    if (!key) return std::nullopt;

    value_start_ = position_;
    std::size_t value_end = 0;
    do {
      if (!take_line()) return std::nullopt;
      value_end = position_;
    } while (!at_end() && (depth_ > 0 || entry_goes_on()));

    if (depth_ > 0) {
      fail(error::line_unbalanced, entry_start);
      return std::nullopt;
    }
    return ParameterTable::Entry{*key, text_.substr(value_start_, value_end - value_start_)};
  }

  [[nodiscard]] std::optional<vxutil_error_record> failure(std::string_view file_name) const {
    if (error_ == 0) return std::nullopt;
    const auto line = 1 + std::ranges::count(text_.substr(0, position_), '\n');
    return vxutil_error_record{error_, {std::string(file_name), std::to_string(line)}};
  }

 private:
  [[nodiscard]] bool at_end() const { return position_ >= text_.size(); }

  [[nodiscard]] std::string_view rest_of_line() const {
    const std::string_view rest = text_.substr(position_);
    const auto end = rest.find('\n');
    return end == std::string_view::npos ? rest : rest.substr(0, end + 1);
  }

  void skip_empty_lines() {
    while (!at_end() && (vxbas35w::is_space(text_[position_]) || text_[position_] == '#')) {
      position_ += text_[position_] == '#' ? rest_of_line().size() : 1;
    }
  }

  std::optional<std::string_view> take_key() {
    const std::size_t start = position_;
    while (!at_end() && is_key_character(text_[position_])) ++position_;
    const std::string_view key = text_.substr(start, position_ - start);
    while (!at_end() && (text_[position_] == ' ' || text_[position_] == '\t')) ++position_;
    if (!key.empty() && !at_end() && text_[position_] == '=') {
      ++position_;
      return key;
    }
    const bool binary = std::ranges::any_of(rest_of_line(), is_binary);
    fail(binary ? error::line_not_text : error::line_is_no_entry, start);
    return std::nullopt;
  }

  /// Called at the start of a line, with no parenthesis open.
  bool entry_goes_on() {
    if (text_[position_] == ' ' || text_[position_] == '\t') return true;
    // A value that has not begun may still begin further down, with a parenthesis.
    const std::string_view so_far = text_.substr(value_start_, position_ - value_start_);
    skip_empty_lines();
    return !at_end() && text_[position_] == '(' &&
           ParameterTable::Entry{{}, so_far}.value().empty();
  }

  bool take_line() {
    const std::string_view line = rest_of_line();
    std::int64_t sum = 0;
    std::int64_t lowest = 0;  // meaningful only while the sum holds no unusual character
#pragma GCC unroll 8
    for (const char c : line) {
      sum += weights[static_cast<unsigned char>(c)];
      lowest = std::min(lowest, sum);
    }
    // A ")" that closes nothing is an error even where a "(" later on the line makes up for it.
    if (sum > unusual / 2 || depth_ + lowest < 0) return take_line_with_care();
    depth_ += sum;
    position_ += line.size();
    return true;
  }

  bool take_line_with_care() {
    for (; !at_end(); ++position_) {
      const char c = text_[position_];
      if (c == '\n' || (c == '#' && starts_comment_after(text_[position_ - 1]))) {
        position_ += rest_of_line().size();
        break;
      }
      if (is_binary(c)) return fail(error::line_not_text, position_);
      if (c == '(') ++depth_;
      if (c == ')' && --depth_ < 0) return fail(error::line_unbalanced, position_);
      if (is_quote(c) && starts_value_after(previous_character())) {
        const std::size_t length = quoted_length(text_.substr(position_));
        if (length == 0) return fail(error::line_quote_open, position_);
        position_ += length - 1;
      }
    }
    return true;
  }

  /// The last character on this line that is no blank. A value may also begin a line.
  [[nodiscard]] char previous_character() const {
    const char c = text_[text_.find_last_not_of(" \t", position_ - 1)];
    return c == '\n' ? '=' : c;
  }

  bool fail(ErrorCode code, std::size_t where) {
    error_ = code;
    position_ = where;
    return false;
  }

  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t value_start_ = 0;
  std::int64_t depth_ = 0;
  ErrorCode error_;
};

}  // namespace

std::optional<vxutil_error_record> ParameterTable::read(std::string contents,
                                                        std::string_view file_name) {
  std::string_view text = *files_.emplace_back(make_owned<std::string>(std::move(contents)));
  if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  if (text.ends_with(end_of_file_mark)) text.remove_suffix(end_of_file_mark.size());

  EntryScanner scanner(text);
  while (const auto entry = scanner.next()) entries_.push_back(*entry);
  return scanner.failure(file_name);
}

}  // namespace vxutil

std::optional<vxutil_error_record> vxutil_param_load(vxutil::ParameterTable& table,
                                                     const std::string& path) {
  std::string contents;
  const std::error_code error = sys::read_file(path, vxutil::max_file_size, contents);
  if (!error) return table.read(std::move(contents), path);
  if (error == std::errc::no_such_file_or_directory) {
    return vxutil_error_record{vxutil::error::file_missing, {path}};
  }
  return vxutil_error_record{vxutil::error::file_unreadable, {path, error.message()}};
}
