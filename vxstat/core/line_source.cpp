/*
 * Keeps one reading position over a source of lines, counted both from its start and within the
 * current page, and makes such sources out of files. A file is read whole, masked, cut into pieces
 * and only then framed by FileLines. write_lines drains a source from wherever its position
 * stands, so set_lines_per_page has to come first when everything is wanted again.
 */
#include "vxstat/core/line_source.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "system/files.h"
#include "vxstat/core/client_config.h"
#include "vxstat/core/secret_mask.h"

namespace vxstat {
namespace {

constexpr std::size_t rule_width = 70;

}  // namespace

std::size_t LineSource::set_lines_per_page(std::size_t lines_per_page) {
  lines_per_page_ = std::max<std::size_t>(lines_per_page, 1);
  // Rounds up: 11 lines at 5 a page give (11 + 4) / 5 = 3 pages, and an empty source gives 0.
  page_count_ = (line_count() + lines_per_page_ - 1) / lines_per_page_;
  page_ = line_in_page_ = next_line_ = 0;
  return page_count_;
}

bool LineSource::next_page() {
  if (page_ >= page_count_) return false;
  ++page_;
  // next_line_ stays put, so lines left unread on one page come first on the next.
  line_in_page_ = 0;
  return true;
}

std::string LineSource::next_line() {
  if (!has_more_lines()) return {};
  std::string text = line(next_line_);
  ++next_line_;
  ++line_in_page_;
  return text;
}

void ReportLines::add_line(std::string_view text, std::string_view suffix) {
  std::string line(text);
  line += suffix;
  lines_.push_back(std::move(line));
}

std::string ReportLines::text() const {
  std::string text;
  for (const std::string& line : lines_) (text += line) += '\n';
  return text;
}

std::vector<std::string> file_text_lines(std::string_view text) {
  std::vector<std::string> pieces;
  constexpr std::size_t piece = LineSource::line_width - 1;
  // Masking works on whole lines before the cut, which could otherwise part a key from its value.
  for (const std::string& line : mask_secrets(text)) {
    std::size_t start = 0;
    // The test comes last so that an empty line still gives one empty piece; 160 characters give
    // pieces of 79, 79 and 2.
    do {
      pieces.push_back(line.substr(start, piece));
      start += piece;
    } while (start < line.size());
  }
  return pieces;
}

std::optional<FileLines> FileLines::open(const std::string& path, int& message) {
  // Trace files can grow large; this bounds what one report takes in.
  constexpr std::size_t limit = std::size_t{1} << 30;
  std::string contents;
  if (const std::error_code error = sys::read_file(path, limit, contents)) {
    message = open_failure_message(path, error.value());
    return std::nullopt;
  }
  return FileLines(path, file_text_lines(contents));
}

std::string FileLines::line(std::size_t index) const {
  switch (index) {
    case 0:
    case 4: return {};
    case 1:
    case 3: return std::string(rule_width, '#');
    case 2: return path_;
    default: return lines_.at(index - frame_lines);
  }
}

int open_failure_message(const std::string& path, int error) {
  namespace fs = std::filesystem;
  switch (error) {
    case ENOENT: {
      std::error_code ignored;
      const fs::path parent = fs::path(path).parent_path();
      // ENOENT covers a missing file and a missing folder alike, so the folder is looked up; a
      // bare file name has no parent and counts as having one.
      const bool folder = parent.empty() || fs::is_directory(parent, ignored);
      return folder ? open_failure::not_found : open_failure::bad_path;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return open_failure::bad_path;
    default: return open_failure::other;
  }
}

bool write_lines(std::ostream& out, LineSource& source) {
  while (source.has_more_lines()) out << source.next_line() << '\n';
  // Flushing first brings errors of buffered output into the result.
  return static_cast<bool>(out.flush());
}

}  // namespace vxstat
