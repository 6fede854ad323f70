#include "vxstat/core/line_source.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "system/files.h"
#include "vxstat/core/client_config.h"

namespace vxstat {
namespace {

constexpr std::size_t rule_width = 70;

/// The keys whose values a report never shows.
constexpr std::array<std::string_view, 2> secret_keys = {"vxdircmd.server_password",
                                                         "TARVIX.CRYPTO_SEED"};
constexpr std::string_view mask = "********";

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool is_secret_key(std::string_view line) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view key = trimmed(line.substr(0, equals));
  return std::ranges::any_of(secret_keys,
                             [&](std::string_view secret) { return same_text(key, secret); });
}

int depth_change(std::string_view text) {
  return static_cast<int>(std::ranges::count(text, '(')) -
         static_cast<int>(std::ranges::count(text, ')'));
}

}  // namespace

std::size_t LineSource::set_lines_per_page(std::size_t lines_per_page) {
  lines_per_page_ = std::max<std::size_t>(lines_per_page, 1);
  page_count_ = (line_count() + lines_per_page_ - 1) / lines_per_page_;
  page_ = line_in_page_ = next_line_ = 0;
  return page_count_;
}

bool LineSource::next_page() {
  if (page_ >= page_count_) return false;
  ++page_;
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

std::vector<std::string> mask_secrets(std::vector<std::string> lines) {
  int depth = 0;
  bool masking = false;
  for (std::string& line : lines) {
    const bool continues = !line.empty() && (line.front() == ' ' || line.front() == '\t');
    if (masking && (continues || depth > 0)) {
      depth += depth_change(line);
      line = "    " + std::string(mask);
      continue;
    }
    masking = is_secret_key(line);
    if (!masking) continue;
    const auto equals = line.find('=');
    depth = depth_change(line.substr(equals + 1));
    line = line.substr(0, equals + 1) + " " + std::string(mask);
  }
  return lines;
}

std::vector<std::string> file_text_lines(std::string_view text) {
  std::vector<std::string> whole;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    whole.emplace_back(line);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  std::vector<std::string> pieces;
  constexpr std::size_t piece = LineSource::line_width - 1;
  for (const std::string& line : mask_secrets(std::move(whole))) {
    std::size_t start = 0;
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
  return static_cast<bool>(out.flush());
}

}  // namespace vxstat
