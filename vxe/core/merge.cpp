// Writing the document back, into the file that was read or into a new one.

#include "vxe/core/merge.h"

#include <bitset>
#include <optional>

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
  const std::size_t end = file.find('\n');
  if (end == std::string_view::npos) return new_file_line_end;
  return end > 0 && file[end - 1] == '\r' ? "\r\n" : "\n";
}

std::string key_line(const VxeDoc& document, std::size_t index, std::string_view line_end) {
  const std::string value = written_value(document, index);
  if (value.empty()) return {};
  std::string line(key_row(index).key_text);
  return line.append(value).append(line_end);
}

namespace {

std::string merge_once(std::string_view file, const VxeDoc& document) {
  const FileBody parts = file_body(file);
  VxeDoc from_file;
  const ReadNotes notes = read_file_text(from_file, file);
  const std::string_view line_end = line_end_of(parts.body);

  auto entries = split_entries(parts.body);
  // What no reader can use stays last, behind the keys that the file lacked, so that they are read.
  std::optional<Entry> unclosed;
  if (!entries.empty() && entries.back().unclosed) {
    unclosed = std::move(entries.back());
    entries.pop_back();
  }

  std::string merged(parts.head);
  std::bitset<key_count + 1> lists_written;
  for (const Entry& entry : entries) {
    const std::size_t index = entry.index;
    if (index == 0 || (notes.partial[index] && unchanged(document, from_file, index))) {
      merged += entry.text;
    } else if (key_row(index).kind() != Kind::list) {
      merged += key_line(document, index, line_end);
    } else if (!lists_written[index]) {
      // The line holds the items of every entry of the key, so it is written once.
      merged += key_line(document, index, line_end);
      lists_written.set(index);
    }
  }

  std::string appended;
  for (std::size_t index = 1; index <= key_count; ++index) {
    if (!notes.present[index]) appended += key_line(document, index, line_end);
  }
  if (!appended.empty() && !merged.empty() && merged.back() != '\n') {
    // A last line that stops after its CR only lacks the LF.
    merged += merged.back() == '\r' && line_end == "\r\n" ? "\n" : line_end;
  }
  merged += appended;
  if (unclosed) {
    // An empty line keeps an indented first line from going on with the last key.
    if (!appended.empty() && is_blank(unclosed->text.front())) merged += line_end;
    merged += unclosed->text;
  }
  return merged.append(parts.tail);
}

// Enough for any file that the merge can change the shape of, as below.
constexpr int most_passes = 8;

}  // namespace

std::string merge_file(std::string_view file, const VxeDoc& document) {
  // Dropping an entry can change where an entry before it ends: a "(" line that it kept from an
  // empty value may now be that value, and a parenthesis that it closed may now stay open. Merging
  // the result again settles the keys that this moved, so that the next save changes nothing.
  std::string merged = merge_once(file, document);
  for (int pass = 1; pass < most_passes; ++pass) {
    std::string again = merge_once(merged, document);
    if (again == merged) break;
    merged = std::move(again);
  }
  return merged;
}

std::string new_file(const VxeDoc& document) {
  std::string file;
  for (const std::size_t index : new_file_order()) {
    file += key_line(document, index, new_file_line_end);
  }
  return file;
}

}  // namespace vxe
