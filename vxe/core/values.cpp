// Reading values into the document, and writing them back as text.

#include "vxe/core/values.h"

#include <algorithm>

#include "vxe/core/entries.h"
#include "vxe/core/text.h"

namespace vxe {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view end_of_file_mark = "\x1A";

// The words that every reader of the file takes for off; anything else is on.
constexpr std::string_view off_words[] = {"OFF", "FALSE", "NO", "0"};

bool reads_as_off(std::string_view word) {
  return std::ranges::any_of(off_words, [&](std::string_view off) { return same_text(word, off); });
}

std::string without_blanks(std::string_view text) {
  std::string kept;
  std::ranges::copy_if(text, std::back_inserter(kept), [](char c) { return !is_blank(c); });
  return kept;
}

/// Whether the editor, writing back what it read from `value`, gives the same text apart from
/// blanks (and, for the words ON and OFF, case). When it does not, the entry holds more than the
/// editor can edit, such as a quoted directory with a blank in it.
bool reads_whole(std::size_t index, std::string_view value) {
  VxeDoc alone;
  store_value(alone, index, value);
  const KeyRow& row = key_row(index);
  if (row.kind() == Kind::list) (alone.*row.list).edited = (alone.*row.list).as_read;
  const std::string written = without_blanks(written_value(alone, index));
  const std::string given = without_blanks(value);
  // Written after "= ", a "#" in front would begin a comment.
  if (written.starts_with('#')) return false;
  return row.kind() == Kind::boolean ? same_text(written, given) : written == given;
}

}  // namespace

FileBody file_body(std::string_view file) {
  FileBody parts{{}, file, {}};
  if (file.starts_with(byte_order_mark)) {
    parts.head = file.substr(0, byte_order_mark.size());
    parts.body.remove_prefix(byte_order_mark.size());
  }
  if (parts.body.ends_with(end_of_file_mark)) {
    parts.tail = parts.body.substr(parts.body.size() - end_of_file_mark.size());
    parts.body.remove_suffix(end_of_file_mark.size());
  }
  return parts;
}

ReadNotes read_file_text(VxeDoc& document, std::string_view file) {
  ReadNotes notes;
  for (const Entry& entry : split_entries(file_body(file).body)) {
    if (entry.index == 0) continue;
    store_value(document, entry.index, entry.value);
    notes.present.set(entry.index);
    if (!reads_whole(entry.index, entry.value)) notes.partial.set(entry.index);
  }
  return notes;
}

void store_value(VxeDoc& document, std::size_t index, std::string_view value) {
  const KeyRow& row = key_row(index);
  switch (row.kind()) {
    case Kind::boolean: document.*row.flag = !reads_as_off(first_word(value)); break;
    case Kind::string: document.*row.text = first_word(value); break;
    case Kind::list: {
      auto& items = (document.*row.list).as_read;
      std::ranges::move(list_items(value), std::back_inserter(items));
      break;
    }
  }
}

std::vector<std::string> list_items(std::string_view value) {
  if (const std::size_t open = value.find('('); open != std::string_view::npos) {
    value.remove_prefix(open + 1);
  }
  value = value.substr(0, value.find(')'));
  std::vector<std::string> items;
  for (;;) {
    const std::size_t comma = value.find(',');
    items.emplace_back(first_word(value.substr(0, comma)));
    if (comma == std::string_view::npos) return items;
    value.remove_prefix(comma + 1);
  }
}

std::string written_value(const VxeDoc& document, std::size_t index) {
  const KeyRow& row = key_row(index);
  switch (row.kind()) {
    case Kind::boolean: return document.*row.flag ? "ON" : "OFF";
    case Kind::string: return document.*row.text;
    case Kind::list: {
      // An item that would not read back as itself, such as "a(b", would break the file.
      std::string text;
      for (const std::string& item : (document.*row.list).edited) {
        if (storable(item)) text.append(text.empty() ? "(" : ", ").append(item);
      }
      return text.empty() ? text : text + ")";
    }
  }
  return {};
}

bool storable(std::string_view value) {
  const auto breaks_the_value = [](char c) {
    return is_blank(c) || c == '(' || c == ')' || c == '"' || c == '\'' ||
           static_cast<unsigned char>(c) < ' ';
  };
  return std::ranges::none_of(value, breaks_the_value) && !value.starts_with('#');
}

}  // namespace vxe
