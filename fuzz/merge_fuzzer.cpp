// A tarvix.zlk from outside, merged with the editor's values: every line of what the editor does
// not know survives in its order, the merged file reads back as the values that went in, the
// client finds the editor's keys where the editor does, every comment stays in its order, and
// merging again changes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "vxe/core/document.h"
#include "vxe/core/entries.h"
#include "vxe/core/merge.h"
#include "vxe/core/text.h"
#include "vxe/core/values.h"
#include "vxutil/parameters.h"

namespace {

using vxe::Kind;
using vxe::VxeDoc;

/// The document as the sheet hands it back: the lists as read, then the edits that `choice` picks.
VxeDoc edited_document(std::string_view file, std::uint8_t choice) {
  VxeDoc document;
  (void)vxe::read_file_text(document, file);
  for (std::size_t index = 1; index <= vxe::key_count; ++index) {
    if (const auto& row = vxe::key_row(index); row.kind() == Kind::list) {
      (document.*row.list).edited = (document.*row.list).as_read;
    }
  }
  if (choice & 1U) document.log_file = "edited.log";
  if (choice & 2U) document.automatic_ipc = !document.automatic_ipc;
  if (choice & 4U) document.naming_path.edited = {"ZNAMES", "KTPNAMES"};
  if (choice & 8U) document.trace_level.clear();
  if (choice & 16U) document.authentication_services.edited.clear();
  if (choice & 32U) document.log_directory = "/var/log/tarvix";
  if (choice & 64U) document.encryption_types.edited.emplace_back("DES");
  if (choice & 128U) document.disable_oob = !document.disable_oob;
  return document;
}

std::vector<std::string> storable_items(std::vector<std::string> items) {
  std::erase_if(items, [](const std::string& item) { return !vxe::storable(item); });
  return items;
}

/// Whether the merged file reads as the document. A key that the user cleared may keep one of its
/// old entries: dropping it would hand a "(" line after it to the key before it.
bool reads_as_document(const VxeDoc& document, const VxeDoc& after) {
  for (std::size_t index = 1; index <= vxe::key_count; ++index) {
    const auto& row = vxe::key_row(index);
    switch (row.kind()) {
      case Kind::boolean:
        if (document.*row.flag != after.*row.flag) return false;
        break;
      case Kind::string: {
        if (document.*row.text != after.*row.text && !(document.*row.text).empty()) return false;
        break;
      }
      case Kind::list: {
        // Items that cannot be stored are left out of a written list.
        const auto expected = storable_items((document.*row.list).edited);
        const auto read = storable_items((after.*row.list).as_read);
        if (expected != read && !expected.empty()) return false;
        break;
      }
    }
  }
  return true;
}

/// Whether the client reads the same value of each of the editor's keys as the editor does: a key
/// that one of them finds, the other finds too, and a value that the editor takes whole is the
/// client's whole value.
bool client_agrees(std::string_view file, const VxeDoc& read, const vxe::ReadNotes& notes) {
  vxutil::ParameterTable table;
  (void)table.read(std::string(file), "tarvix.zlk");
  for (std::size_t index = 1; index <= vxe::key_count; ++index) {
    const auto& row = vxe::key_row(index);
    const auto* entry = table.find(row.key);
    if ((entry != nullptr) != notes.present[index]) return false;
    if (entry == nullptr || notes.partial[index] || row.kind() != Kind::string) continue;
    if (entry->value() != read.*row.text) return false;
  }
  return true;
}

/// Whether every comment of the file's entries is in the merged file, in the same order.
bool keeps_comments(std::string_view file, std::string_view merged) {
  std::size_t from = 0;
  for (const auto& entry : vxe::split_entries(vxe::file_body(file).body)) {
    for (const auto& comment : entry.comments) {
      const std::string_view text = vxe::without_line_end(comment.line.substr(comment.at));
      from = merged.find(text, from);
      if (from == std::string_view::npos) return false;
      from += text.size();
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  const VxeDoc document = edited_document(file, data[0]);
  const std::string once = vxe::merge_file(file, document);

  // Keys that the file lacked may come to stand between two lines of an entry that nothing closes.
  std::size_t from = 0;
  for (const auto& entry : vxe::split_entries(vxe::file_body(file).body)) {
    if (entry.index != 0) continue;
    for (std::string_view lines = entry.text; !lines.empty();) {
      const std::string_view line =
          lines.substr(0, std::min(lines.find('\n'), lines.size() - 1) + 1);
      from = once.find(line, from);
      if (from == std::string::npos) std::abort();
      from += line.size();
      lines.remove_prefix(line.size());
    }
  }

  if (!keeps_comments(file, once)) std::abort();

  VxeDoc after;
  const vxe::ReadNotes notes = vxe::read_file_text(after, once);
  if (!reads_as_document(document, after)) std::abort();
  if (!client_agrees(once, after, notes)) std::abort();
  if (vxe::merge_file(once, document) != once) std::abort();
  return 0;
}
