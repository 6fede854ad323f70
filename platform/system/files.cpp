#include "system/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace sys {

static_assert(standard_input == STDIN_FILENO && standard_output == STDOUT_FILENO);

Descriptor::~Descriptor() {
  if (number_ < 0) return;
  const int pending = errno;  // an owner may be about to report why it gave up
  ::close(number_);
  errno = pending;
}

std::error_code last_error() { return {errno, std::generic_category()}; }

std::optional<FileStamp> file_stamp(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  constexpr std::int64_t ns_per_second = 1'000'000'000;
  return FileStamp{.changed_ns = status.st_mtim.tv_sec * ns_per_second + status.st_mtim.tv_nsec,
                   .size = static_cast<std::uint64_t>(status.st_size),
                   .inode = status.st_ino};
}

bool file_exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

bool regular_file_exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

namespace {

/// Opens a regular file for reading and gives its size, without waiting on a pipe or a device.
std::error_code open_regular(const std::string& path, Descriptor& file, std::uint64_t& size) {
  file = Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat status {};
  if (!file || ::fstat(file.get(), &status) != 0) return last_error();
  if (S_ISDIR(status.st_mode)) return std::make_error_code(std::errc::is_a_directory);
  if (!S_ISREG(status.st_mode)) return std::make_error_code(std::errc::invalid_argument);
  size = static_cast<std::uint64_t>(status.st_size);
  return {};
}

/// Reads up to `count` bytes; fewer when the file ends first.
std::error_code read_up_to(const Descriptor& file, std::size_t count, std::string& contents) {
  contents.resize(count);
  std::size_t filled = 0;
  while (filled < count) {
    const ssize_t got = ::read(file.get(), contents.data() + filled, count - filled);
    if (got == 0) break;
    if (got < 0 && errno != EINTR) return last_error();
    if (got > 0) filled += got;
  }
  contents.resize(filled);
  return {};
}

}  // namespace

std::error_code read_file(const std::string& path, std::size_t limit, std::string& contents) {
  Descriptor file;
  std::uint64_t size = 0;
  if (const auto error = open_regular(path, file, size)) return error;
  if (size > limit) return std::make_error_code(std::errc::file_too_large);
  return read_up_to(file, static_cast<std::size_t>(size), contents);
}

std::error_code read_file_head(const std::string& path, std::size_t count, std::string& head,
                               std::uint64_t& size) {
  Descriptor file;
  if (const auto error = open_regular(path, file, size)) return error;
  return read_up_to(file, static_cast<std::size_t>(std::min<std::uint64_t>(size, count)), head);
}

Descriptor open_for_appending(const std::string& path) {
  constexpr int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  // Without O_NONBLOCK a pipe left under this name would hold the open for ever.
  return Descriptor(::open(path.c_str(), flags | O_NONBLOCK, S_IRUSR | S_IWUSR));
}

bool write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;  // a write that takes nothing would take nothing for ever
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

void fail_writes_to_broken_pipes() {
  struct sigaction current {};
  if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
    std::signal(SIGPIPE, SIG_IGN);
  }
}

}  // namespace sys
