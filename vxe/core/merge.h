#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "vxe/core/document.h"

namespace vxe {

/// CR LF, which a new file gets.
inline constexpr std::string_view new_file_line_end = "\r\n";

/// The file's own line end, for the lines that the merge writes: CR LF when a line of the file ends
/// so or when the file has no line end at all, LF otherwise.
[[nodiscard]] std::string_view line_end_of(std::string_view file);

/// The line that the editor writes for a key, or nothing when the value is empty (a boolean is
/// always written).
[[nodiscard]] std::string key_line(const VxeDoc& document, std::size_t index,
                                   std::string_view line_end);

/// Merges the document into a file that was read: entries of the editor's keys are replaced where
/// they stand, and every other line stays as it is; keys that the file lacks are appended in index
/// order. A key whose value the user left alone keeps its lines as they are, and every comment of
/// an entry that is replaced or dropped stays where it stood.
[[nodiscard]] std::string merge_file(std::string_view file, const VxeDoc& document);

/// A file that holds only the editor's keys.
[[nodiscard]] std::string new_file(const VxeDoc& document);

}  // namespace vxe
