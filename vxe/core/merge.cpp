// Writing the document back, into the file that was read or into a new one.

#include "vxe/core/merge.h"

#include <algorithm>
#include <bitset>
#include <span>
#include <vector>

#include "vxe/core/entries.h"
#include "vxe/core/text.h"
#include "vxe/core/values.h"

namespace vxe {
namespace {

/// Whether the document still holds the value that the file gives the key.
bool unchanged(const VxeDoc& document, const VxeDoc& from_file, std::size_t index) {
  const KeyRow& row = key_row(index);
  switch (row.kind()) {
    case Kind::boolean: return document.*row.flag == from_file.*row.flag;
    case Kind::string: return document.*row.text == from_file.*row.text;
    case Kind::list: return (document.*row.list).edited == (from_file.*row.list).as_read;
  }
  return false;
}

}  // namespace

std::string_view line_end_of(std::string_view file) {
  if (file.find('\n') == std::string_view::npos) return new_file_line_end;
  // A last line that stops after its CR gets its LF when keys are added behind it.
  const bool crlf = file.find("\r\n") != std::string_view::npos || file.ends_with('\r');
  return crlf ? "\r\n" : "\n";
}

std::string key_line(const VxeDoc& document, std::size_t index, std::string_view line_end) {
  const std::string value = written_value(document, index);
  if (value.empty()) return {};
  std::string line(key_row(index).key_text);
  return line.append(value).append(line_end);
}

namespace {

/// Whether the next entry that holds something begins with "(", so that it would be the value of
/// a key before it that awaits one. Keys that the merge adds come before an unreadable last entry.
bool begins_a_value(std::span<const Entry> rest, bool adds_keys) {
  const auto next =
      std::ranges::find_if(rest, [](const Entry& entry) { return !entry.holds_nothing; });
  if (next == rest.end() || (next->unreadable && adds_keys)) return false;
  return trim_blanks(next->text).starts_with('(');
}

std::string_view leading_blanks(std::string_view line) {
  return line.substr(0, std::min(line.find_first_not_of(" \t"), line.size()));
}

/// What replaces an entry whose value the editor writes anew: the key's line, or nothing, and the
/// entry's comments where they stood. The comment of the first line follows the new value; one of a
/// later line keeps the white space in front of that line, so it stays where it was.
std::string rewritten_entry(const Entry& entry, const std::string& key_line,
                            std::string_view line_end) {
  std::string text = key_line;
  for (const Entry::Comment& comment : entry.comments) {
    if (comment.line.data() != entry.text.data()) {
      text.append(leading_blanks(comment.line)).append(comment.line.substr(comment.at));
    } else if (key_line.empty()) {
      text.append(comment.line.substr(comment.at));
    } else {
      const std::size_t blanks = comment.line.find_last_not_of(" \t", comment.at - 1) + 1;
      text.resize(text.size() - line_end.size());
      // A comment that began right after a parenthesis or another white space gets one blank, so
      // that it does not run into the new value and become part of it.
      if (blanks == comment.at) text += ' ';
      text.append(comment.line.substr(blanks));
    }
  }
  return text;
}

}  // namespace

std::string merge_file(std::string_view file, const VxeDoc& document) {
  const FileBody parts = file_body(file);
  VxeDoc from_file;
  const ReadNotes notes = read_file_text(from_file, file);
  const std::string_view line_end = line_end_of(parts.body);
  const std::vector<Entry> entries = split_entries(parts.body);
  // What no reader can use stays last, behind the keys that the file lacked, so that they are read.
  const bool has_unreadable = !entries.empty() && entries.back().unreadable;
  const std::size_t kept_in_place = entries.size() - (has_unreadable ? 1 : 0);

  std::string appended;
  for (std::size_t index = 1; index <= key_count; ++index) {
    if (!notes.present[index]) appended += key_line(document, index, line_end);
  }

  std::string merged(parts.head);
  std::bitset<key_count + 1> lists_written;
  bool awaiting = false;  // the last entry written could still take a "(" line as its value
  for (std::size_t at = 0; at < kept_in_place; ++at) {
    const Entry& entry = entries[at];
    const std::size_t index = entry.index;
    // A key whose value the user left alone keeps its lines as they are.
    bool kept = index == 0 || unchanged(document, from_file, index);
    std::string line;
    if (!kept && (key_row(index).kind() != Kind::list || !lists_written[index])) {
      // A list line holds the items of every entry of the key, so it is written once.
      line = key_line(document, index, line_end);
      if (key_row(index).kind() == Kind::list) lists_written.set(index);
    }
    // Dropped, the entry would hand what follows it to the key before it, as that key's value.
    if (!kept && line.empty() && awaiting &&
        begins_a_value(std::span(entries).subspan(at + 1), !appended.empty())) {
      kept = true;
    }
    if (kept) {
      merged += entry.text;
      if (!entry.holds_nothing) awaiting = entry.awaits_value;
    } else {
      merged += rewritten_entry(entry, line, line_end);
      if (!line.empty()) awaiting = false;
    }
  }

  if (!appended.empty() && !merged.empty() && merged.back() != '\n') {
    merged += merged.back() == '\r' ? "\n" : line_end;
  }
  merged += appended;
  if (has_unreadable) {
    const std::string_view unreadable = entries.back().text;
    // An empty line keeps an indented first line from going on with the last key.
    if (!appended.empty() && is_blank(unreadable.front())) merged += line_end;
    merged += unreadable;
  }
  return merged.append(parts.tail);
}

std::string new_file(const VxeDoc& document) {
  std::string file;
  for (const std::size_t index : new_file_order()) {
    file += key_line(document, index, new_file_line_end);
  }
  return file;
}

}  // namespace vxe
