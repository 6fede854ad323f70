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

std::string merge_file(std::string_view file, const VxeDoc& document) {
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
  if (!appended.empty() && !merged.empty() && merged.back() != '\n') merged += line_end;
  merged += appended;
  if (unclosed) {
    // An empty line keeps an indented first line from going on with the last key.
    if (!appended.empty() && is_blank(unclosed->text.front())) merged += line_end;
    merged += unclosed->text;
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
