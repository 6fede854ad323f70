// Reading and saving whole documents.

#include "gui/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace gui {
namespace {

// As many links as the system itself follows in one path.
constexpr int max_links = 40;

std::error_code system_error() { return {errno, std::generic_category()}; }

/// A descriptor that closes itself.
class File {
 public:
  explicit File(int number) : number_(number) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { close(); }

  [[nodiscard]] int get() const { return number_; }
  [[nodiscard]] bool is_open() const { return number_ >= 0; }
  /// Whether the file was closed without an error.
  bool close() {
    const bool closed = number_ < 0 || ::close(number_) == 0;
    number_ = -1;
    return closed;
  }

 private:
  int number_;
};

/// The file that `path` ends at after its symbolic links, which need not exist yet.
std::string resolve_links(std::string path) {
  for (int hop = 0; hop < max_links; ++hop) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) return path;
    path = target.is_absolute() ? target.string()
                                : (std::filesystem::path(path).parent_path() / target).string();
  }
  return path;
}

bool write_whole(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno != EINTR) return false;
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

/// Gives the new file the mode and owner of the one that it replaces.
bool take_over_attributes(int descriptor, const struct stat& old) {
  if (::fchmod(descriptor, old.st_mode & 07777) != 0) return false;
  if (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) return true;
  return ::fchown(descriptor, old.st_uid, old.st_gid) == 0;
}

/// Writes the contents over the file itself, for a folder where no new file can be made. What the
/// file held stays in memory until the new contents are on disk, and is written back when they
/// cannot be written whole.
std::optional<SaveFailure> save_in_place(const std::string& target, std::string_view contents) {
  const ReadResult old = read_document(target);
  if (old.failure) return SaveFailure{SaveStep::commit, old.error, target};
  File file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (!file.is_open()) return SaveFailure{SaveStep::commit, system_error(), target};

  const auto put = [&](std::string_view bytes) {
    return ::lseek(file.get(), 0, SEEK_SET) == 0 && write_whole(file.get(), bytes) &&
           ::ftruncate(file.get(), static_cast<off_t>(bytes.size())) == 0 &&
           ::fsync(file.get()) == 0;
  };
  if (put(contents) && file.close()) return std::nullopt;
  const std::error_code error = system_error();
  (void)put(old.contents);
  return SaveFailure{SaveStep::write, error, target};
}

}  // namespace

ReadResult read_document(const std::string& path) {
  ReadResult result;
  const File file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat status {};
  if (!file.is_open()) {
    result.error = system_error();
    result.failure = errno == ENOENT ? ReadFailure::missing : ReadFailure::unopenable;
    return result;
  }
  if (::fstat(file.get(), &status) != 0) {
    result.error = system_error();
  } else if (S_ISDIR(status.st_mode)) {
    result.error = std::make_error_code(std::errc::is_a_directory);
  } else if (!S_ISREG(status.st_mode)) {
    result.error = std::make_error_code(std::errc::invalid_argument);
  }
  if (result.error) {
    result.failure = ReadFailure::unopenable;
    return result;
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count == 0) return result;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      result.error = system_error();
      result.failure = ReadFailure::broken;
      return result;
    }
    result.contents.append(buffer, static_cast<std::size_t>(count));
  }
}

std::optional<SaveFailure> save_document(const std::string& path, std::string_view contents) {
  const std::string target = resolve_links(path);
  std::filesystem::path directory = std::filesystem::path(target).parent_path();
  if (directory.empty()) directory = ".";

  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  // Renaming would get round a file that the user may not write.
  if (replacing && ::access(target.c_str(), W_OK) != 0) {
    return SaveFailure{SaveStep::commit, system_error(), target};
  }

  std::string temporary =
      (directory / ("." + std::filesystem::path(target).filename().string() + ".XXXXXX")).string();
  File file(::mkostemp(temporary.data(), O_CLOEXEC));  // mode 0600
  if (!file.is_open()) {
    // A folder that the user may not write can still hold a file that they may.
    if (replacing && (errno == EACCES || errno == EPERM)) return save_in_place(target, contents);
    return SaveFailure{SaveStep::create, system_error(), directory.string()};
  }

  const auto fail = [&](SaveStep step, const std::string& where) {
    const std::error_code error = system_error();
    file.close();
    ::unlink(temporary.c_str());
    return SaveFailure{step, error, where};
  };
  if (!write_whole(file.get(), contents) || ::fsync(file.get()) != 0) {
    return fail(SaveStep::write, temporary);
  }
  if (replacing && !take_over_attributes(file.get(), old)) return fail(SaveStep::commit, target);
  if (!file.close()) return fail(SaveStep::write, temporary);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(SaveStep::commit, target);

  // The rename itself reaches the disk with the directory.
  const File parent(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (parent.is_open()) ::fsync(parent.get());
  return std::nullopt;
}

}  // namespace gui
