#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Lines that are read one by one and page by page: the report, and the files that go with it.
namespace vxstat {

/// A source of lines and the reading position in it, as printing needs it.
class LineSource {
 public:
  /// A file line is cut into pieces of one less than this.
  static constexpr std::size_t line_width = 80;

  LineSource() = default;
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;
  virtual ~LineSource() = default;

 protected:
  LineSource(LineSource&&) = default;

 public:
  [[nodiscard]] virtual std::size_t line_count() const = 0;
  [[nodiscard]] virtual std::string line(std::size_t index) const = 0;

  /// Starts reading again from the first line, `lines_per_page` lines (at least 1) to a page.
  /// Gives the number of pages.
  std::size_t set_lines_per_page(std::size_t lines_per_page);

  /// Goes on to the next page; false after the last.
  bool next_page();
  [[nodiscard]] bool has_more_lines() const { return next_line_ < line_count(); }
  [[nodiscard]] bool has_more_lines_on_page() const {
    return line_in_page_ < lines_per_page_ && has_more_lines();
  }
  /// The next line, or an empty one when there is none.
  std::string next_line();

 private:
  std::size_t line_in_page_ = 0;
  std::size_t page_ = 0;  ///< 0 before the first page
  std::size_t next_line_ = 0;
  std::size_t page_count_ = 0;
  std::size_t lines_per_page_ = 1;
};

/// The report: lines in the order they were added.
class ReportLines final : public LineSource {
 public:
  void add_line(std::string_view text, std::string_view suffix = {});

  [[nodiscard]] std::size_t line_count() const override { return lines_.size(); }
  [[nodiscard]] std::string line(std::size_t index) const override { return lines_.at(index); }
  [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
  /// Every line followed by a line end.
  [[nodiscard]] std::string text() const;

 private:
  std::vector<std::string> lines_;
};

/// A text file framed by its path: an empty line, a rule of "#", the path, a rule, an empty line,
/// then the file's lines without their ends, each cut into pieces of 79 characters. Values of
/// secret keys are masked, since what goes into a report is sent to others.
class FileLines final : public LineSource {
 public:
  /// The whole file, or the number of the message that says why it cannot be read.
  [[nodiscard]] static std::optional<FileLines> open(const std::string& path, int& message);

  [[nodiscard]] std::size_t line_count() const override { return frame_lines + lines_.size(); }
  [[nodiscard]] std::string line(std::size_t index) const override;

  FileLines(FileLines&&) = default;

 private:
  static constexpr std::size_t frame_lines = 5;

  FileLines(std::string path, std::vector<std::string> lines)
      : path_(std::move(path)), lines_(std::move(lines)) {}

  std::string path_;
  std::vector<std::string> lines_;
};

/// The messages of a file that cannot be opened.
namespace open_failure {
inline constexpr int bad_path = 1003;
inline constexpr int not_found = 1004;
inline constexpr int other = 1005;
}  // namespace open_failure

/// Which of the three messages tells why `path` could not be opened with `error` (an errno).
[[nodiscard]] int open_failure_message(const std::string& path, int error);

/// The lines of a file's text without their ends, cut into pieces; secret values masked.
[[nodiscard]] std::vector<std::string> file_text_lines(std::string_view text);

/// Writes what is left of the source, a line end after each line. False when writing failed.
[[nodiscard]] bool write_lines(std::ostream& out, LineSource& source);

}  // namespace vxstat
