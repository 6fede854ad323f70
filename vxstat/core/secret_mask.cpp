// Which lines of a parameter file hold a secret, as the client reads the file.

#include "vxstat/core/secret_mask.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "vxstat/core/client_config.h"
#include "vxutil/parameters.h"

namespace vxstat {
namespace {

/// The keys whose values a report never shows.
constexpr std::array<std::string_view, 2> secret_keys = {"vxdircmd.server_password",
                                                         "TARVIX.CRYPTO_SEED"};
constexpr std::string_view mask = "********";
constexpr std::string_view masked_line = "    ********";

bool is_secret(std::string_view key) {
  return std::ranges::any_of(secret_keys,
                             [&](std::string_view secret) { return same_text(key, secret); });
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/// The text cut into lines, each with where it begins.
struct Lines {
  explicit Lines(std::string_view text) {
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      std::string_view line = text.substr(start, end - start);
      if (line.ends_with('\r')) line.remove_suffix(1);
      starts.push_back(start);
      texts.emplace_back(line);
      start = end + 1;
    }
  }
  /// The line that holds the character at `offset`.
  [[nodiscard]] std::size_t at(std::size_t offset) const {
    return static_cast<std::size_t>(std::ranges::upper_bound(starts, offset) - starts.begin()) - 1;
  }

  std::vector<std::size_t> starts;
  std::vector<std::string> texts;
};

/// Masks the lines from `first` to `last`: the first keeps its key and "=".
void mask_lines(Lines& lines, std::size_t first, std::size_t last) {
  std::string& key_line = lines.texts[first];
  key_line = key_line.substr(0, key_line.find('=') + 1) + " " + std::string(mask);
  for (std::size_t line = first + 1; line <= last; ++line) lines.texts[line] = masked_line;
}

/// Finds an entry that the reader took, `whole` from its key to the end of its value, in the text
/// from `from` on: where it stands first on a line.
std::size_t find_entry(std::string_view text, std::string_view whole, std::size_t from) {
  for (std::size_t at = text.find(whole, from); at != std::string_view::npos;
       at = text.find(whole, at + 1)) {
    const std::size_t line_end = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    const std::size_t begin = line_end == std::string_view::npos ? 0 : line_end + 1;
    if (trimmed(text.substr(begin, at - begin)).empty()) return at;
  }
  return std::string_view::npos;
}

/// Where the reader stopped: the line of its syntax error, or past the last line.
std::size_t mask_what_the_reader_takes(std::string_view text, Lines& lines) {
  vxutil::ParameterTable table;
  const auto error = table.read(std::string(text), "parameters");
  std::size_t from = 0;
  for (const auto& entry : table.entries()) {
    const std::string_view whole(
        entry.key.data(),
        static_cast<std::size_t>(entry.source.data() + entry.source.size() - entry.key.data()));
    const std::size_t at = find_entry(text, whole, from);
    if (at == std::string_view::npos) break;
    from = at + whole.size();
    if (is_secret(entry.key)) mask_lines(lines, lines.at(at), lines.at(from - 1));
  }
  if (!error || error->arguments.size() < 2) return lines.texts.size();
  return static_cast<std::size_t>(std::max(std::stol(error->arguments[1]), 1L) - 1);
}

/// What no reader reaches: a secret key's line, and every line after it that begins with a blank
/// or stands inside a parenthesis that it opened.
void mask_unread(Lines& lines, std::size_t first) {
  int depth = 0;
  std::size_t masking = lines.texts.size();
  for (std::size_t at = first; at < lines.texts.size(); ++at) {
    const std::string& line = lines.texts[at];
    const bool continues = !line.empty() && (line.front() == ' ' || line.front() == '\t');
    if (masking < at && (continues || depth > 0)) {
      depth += static_cast<int>(std::ranges::count(line, '(') - std::ranges::count(line, ')'));
      lines.texts[at] = masked_line;
      continue;
    }
    const auto equals = line.find('=');
    masking = lines.texts.size();
    if (equals == std::string::npos || !is_secret(trimmed(line.substr(0, equals)))) continue;
    const std::string_view value = std::string_view(line).substr(equals + 1);
    depth = static_cast<int>(std::ranges::count(value, '(') - std::ranges::count(value, ')'));
    masking = at;
    mask_lines(lines, at, at);
  }
}

}  // namespace

std::vector<std::string> mask_secrets(std::string_view text) {
  Lines lines(text);
  const std::size_t unread = mask_what_the_reader_takes(text, lines);
  mask_unread(lines, unread);
  return std::move(lines.texts);
}

}  // namespace vxstat
