#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "vxe/core/document.h"

namespace vxe {

/// What reading a file found, by key index.
struct ReadNotes {
  std::bitset<key_count + 1> present;  ///< the file has an entry of the key
  std::bitset<key_count + 1> partial;  ///< an entry of the key holds more than the editor can edit
};

/// A file's text without the marks that some editors put around it: a byte-order mark in front and
/// an end-of-file mark behind. Every other reader ignores them, and a merge keeps them.
struct FileBody {
  std::string_view head;
  std::string_view body;
  std::string_view tail;
};
[[nodiscard]] FileBody file_body(std::string_view file);

/// Reads every entry of the editor's keys into the document: a string key that stands twice keeps
/// the later value, a list key collects the items of all its entries.
ReadNotes read_file_text(VxeDoc& document, std::string_view file);

/// Puts a value, as the file has it, into the document as the key's kind demands.
void store_value(VxeDoc& document, std::size_t index, std::string_view value);

/// The items of a list value "(a, b, c)"; a value without "(" is a list of itself.
[[nodiscard]] std::vector<std::string> list_items(std::string_view value);

/// What a written line holds after the key text: "ON" or "OFF", the string, or the items of the
/// edited list that can be stored, in parentheses. Empty for a value that is not written at all.
[[nodiscard]] std::string written_value(const VxeDoc& document, std::size_t index);

/// Whether writing `value` as a string value and reading it back gives the same text in every
/// reader of the file: no blanks, parentheses or quotes, and no "#" in front.
[[nodiscard]] bool storable(std::string_view value);

}  // namespace vxe
