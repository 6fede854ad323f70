/*
 * Backs each block of shared memory with a file in the runtime directory, so that another process
 * reaches the same bytes by name. create and open turn the name into a file name and pass it to
 * create_entry or open_entry, which open the file, learn its size and map it. Only the object that
 * made the file records its path and inode, and its end removes the name. Mappings held elsewhere
 * outlive that.
 */
#include "system/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "system/descriptor.h"
#include "system/places.h"

namespace sys {
namespace {

std::optional<std::string> entry_path(std::string_view folder, std::string_view entry) {
  auto directory = runtime_directory(folder);
  if (!directory) return std::nullopt;
  return *directory + "/" + std::string(entry);
}

}  // namespace

std::optional<SharedMemory> SharedMemory::create(std::string_view name, std::size_t size) {
  return create_entry("memory", entry_name(name), size);
}

std::optional<SharedMemory> SharedMemory::open(std::string_view name) {
  return open_entry("memory", entry_name(name));
}

std::optional<SharedMemory> SharedMemory::create_entry(std::string_view folder,
                                                       std::string_view entry, std::size_t size,
                                                       Found found, Descriptor* kept) {
  const auto path = entry_path(folder, entry);
  if (!path || size == 0) return std::nullopt;
  // This takes away just the name: whoever still maps the old file keeps the old bytes, and the
  // open below makes a new file.
  if (found == Found::replaced) ::unlink(path->c_str());
  SharedMemory memory;
  // O_EXCL tells the maker from the finder: one process succeeds here, and a later one gets
  // EEXIST.
  Descriptor file(
      ::open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
  memory.made_ = static_cast<bool>(file);
  if (!file && errno == EEXIST && found == Found::shared)
    file = Descriptor(::open(path->c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
  if (!file) return std::nullopt;

  // The maker may not have sized it yet; growing it is what the maker would do anyway.
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return std::nullopt;
  if (memory.made_) {
    // Set before the steps below that can fail, so that an early return there removes the new file
    // through the destructor.
    memory.path_ = *path;
    memory.inode_ = status.st_ino;
  }
  // A larger file is not shrunk, as touching pages cut from under another mapping raises SIGBUS.
  // With 4096 bytes found and 2068 asked for, the file stays at 4096 and 2068 are mapped.
  if (static_cast<std::size_t>(status.st_size) < size &&
      ::ftruncate(file.get(), static_cast<off_t>(size)) != 0) {
    return std::nullopt;
  }
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file.get(), 0);
  if (data == MAP_FAILED) return std::nullopt;
  memory.data_ = static_cast<std::byte*>(data);
  memory.size_ = size;
  if (kept != nullptr) *kept = std::move(file);
  return memory;
}

std::optional<SharedMemory> SharedMemory::open_entry(std::string_view folder,
                                                     std::string_view entry, Descriptor* kept) {
  const auto path = entry_path(folder, entry);
  if (!path) return std::nullopt;
  Descriptor file(::open(path->c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (!file || ::fstat(file.get(), &status) != 0) return std::nullopt;
  // An empty file may be one that its maker has not sized yet, and mmap refuses a length of zero.
  if (!S_ISREG(status.st_mode) || status.st_size <= 0) {
    errno = EINVAL;
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file.get(), 0);
  if (data == MAP_FAILED) return std::nullopt;
  SharedMemory memory;
  memory.data_ = static_cast<std::byte*>(data);
  memory.size_ = size;
  if (kept != nullptr) *kept = std::move(file);
  return memory;
}

SharedMemory::SharedMemory(SharedMemory&& other) noexcept { swap(other); }

// The argument leaves with the old contents and releases them when it is destroyed.
SharedMemory& SharedMemory::operator=(SharedMemory other) noexcept {
  swap(other);
  return *this;
}

void SharedMemory::swap(SharedMemory& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(path_, other.path_);
  std::swap(inode_, other.inode_);
  std::swap(made_, other.made_);
}

SharedMemory::~SharedMemory() {
  if (data_ != nullptr) ::munmap(data_, size_);
  forget_name();
}

void SharedMemory::forget_name() {
  struct stat status {};
  // Another process may have replaced the file since; the name then leads to a different inode and
  // is left alone.
  if (!path_.empty() && ::lstat(path_.c_str(), &status) == 0 && status.st_ino == inode_) {
    ::unlink(path_.c_str());
  }
  path_.clear();
}

}  // namespace sys
