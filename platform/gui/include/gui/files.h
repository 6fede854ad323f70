#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// The file handling that a program's documents need: reading one whole, and saving one so that a
// failure at any moment leaves the old file as it was.
namespace gui {

/// Why a file could not be read.
enum class ReadFailure {
  missing,     ///< there is no file to open
  unopenable,  ///< something is there, but it cannot be opened as a file
  broken,      ///< reading failed part way; the contents hold what came before
};

/// The contents of a regular file. A pipe or device under the name is refused, never waited on.
struct ReadResult {
  std::string contents;
  std::optional<ReadFailure> failure;
  std::error_code error;
};
[[nodiscard]] ReadResult read_document(const std::string& path);

/// How far saving came before it failed.
enum class SaveStep {
  create,  ///< making the new file beside the old one
  write,   ///< writing the contents and flushing them to disk
  commit,  ///< putting the new contents in place of the old file, or opening it to write them
};

struct SaveFailure {
  SaveStep step;
  std::error_code error;
  std::string path;  ///< the file that the step was working on, or the directory it could not use
};

/// Saves `contents` under `path`. They go into a file of a unique name beside the target, are
/// flushed to disk and renamed over it. A symbolic link is followed and stays; an existing file
/// keeps its mode and owner, and a new one is private to its owner. After a failure, the old
/// file is whole and no new file is left behind. A file that the user may write in a folder where
/// they may make no file is written in place, and what it held is written back when that fails.
[[nodiscard]] std::optional<SaveFailure> save_document(const std::string& path,
                                                       std::string_view contents);

}  // namespace gui
