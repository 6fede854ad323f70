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

std::optional<std::string> memory_path(std::string_view name) {
  auto folder = runtime_directory("memory");
  if (!folder) return std::nullopt;
  return *folder + "/" + entry_name(name);
}

}  // namespace

std::optional<SharedMemory> SharedMemory::create(std::string_view name, std::size_t size) {
  const auto path = memory_path(name);
  if (!path || size == 0) return std::nullopt;
  SharedMemory memory;
  Descriptor file(
      ::open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
  memory.made_ = static_cast<bool>(file);
  if (!file && errno == EEXIST)
    file = Descriptor(::open(path->c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
  if (!file) return std::nullopt;
  if (memory.made_) memory.path_ = *path;

  // The maker may not have sized it yet; growing it is what the maker would do anyway.
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return std::nullopt;
  if (static_cast<std::size_t>(status.st_size) < size &&
      ::ftruncate(file.get(), static_cast<off_t>(size)) != 0) {
    return std::nullopt;
  }
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file.get(), 0);
  if (data == MAP_FAILED) return std::nullopt;
  memory.data_ = static_cast<std::byte*>(data);
  memory.size_ = size;
  return memory;
}

std::optional<SharedMemory> SharedMemory::open(std::string_view name) {
  const auto path = memory_path(name);
  if (!path) return std::nullopt;
  const Descriptor file(::open(path->c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (!file || ::fstat(file.get(), &status) != 0) return std::nullopt;
  if (status.st_size <= 0) {
    errno = EINVAL;
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file.get(), 0);
  if (data == MAP_FAILED) return std::nullopt;
  SharedMemory memory;
  memory.data_ = static_cast<std::byte*>(data);
  memory.size_ = size;
  return memory;
}

SharedMemory::SharedMemory(SharedMemory&& other) noexcept { swap(other); }

SharedMemory& SharedMemory::operator=(SharedMemory other) noexcept {
  swap(other);
  return *this;
}

void SharedMemory::swap(SharedMemory& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(path_, other.path_);
  std::swap(made_, other.made_);
}

SharedMemory::~SharedMemory() {
  if (data_ != nullptr) ::munmap(data_, size_);
  forget_name();
}

void SharedMemory::forget_name() {
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

}  // namespace sys
