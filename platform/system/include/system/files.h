#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "system/descriptor.h"

namespace sys {

/// The error of the system call that just failed on this thread.
[[nodiscard]] std::error_code last_error();

/// What tells one state of a file from the next.
struct FileStamp {
  std::int64_t changed_ns = 0;  ///< last change of the contents, since 1970
  std::uint64_t size = 0;
  std::uint64_t inode = 0;

  bool operator==(const FileStamp&) const = default;
};

/// Nothing when the file is missing or cannot be reached.
[[nodiscard]] std::optional<FileStamp> file_stamp(const std::string& path);

[[nodiscard]] bool file_exists(const std::string& path);

/// Whether the path leads to a regular file, through links.
[[nodiscard]] bool regular_file_exists(const std::string& path);

/// A path must be shorter than this to be opened.
inline constexpr std::size_t path_limit = PATH_MAX;

/// The descriptors that a program is started with.
inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;

/// Reads a whole regular file of at most `limit` bytes. Never waits on a pipe or a device.
[[nodiscard]] std::error_code read_file(const std::string& path, std::size_t limit,
                                        std::string& contents);

/// Reads the first `count` bytes of a regular file, or all of a shorter one; `size` gets the whole
/// file's size. Never waits on a pipe or a device.
[[nodiscard]] std::error_code read_file_head(const std::string& path, std::size_t count,
                                             std::string& head, std::uint64_t& size);

/// Opens a file for appending, never through a symbolic link. A new file is private to its owner.
[[nodiscard]] Descriptor open_for_appending(const std::string& path);

/// Writes all of `bytes` to a file or terminal.
[[nodiscard]] bool write_all(int descriptor, std::string_view bytes);

/// From now on a write to a pipe whose reader has gone fails, instead of ending the program, unless
/// the program has chosen for itself what the signal of a broken pipe does.
void fail_writes_to_broken_pipes();

}  // namespace sys
