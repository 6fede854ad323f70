#include "system/pipe.h"

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system/places.h"

namespace sys {
namespace {

std::optional<sockaddr_un> socket_address(const std::string& path) {
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

Descriptor stream_socket() { return Descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)); }

}  // namespace

std::string pipe_path(std::string_view name) {
  const auto folder = runtime_directory("pipe");
  if (!folder) return {};
  std::string path = *folder + "/" + entry_name(name);
  return socket_address(path) ? path : std::string();
}

std::optional<PipeServer> PipeServer::create(std::string_view name) {
  const std::string path = pipe_path(name);
  const auto address = socket_address(path);
  if (!address) {
    errno = ENAMETOOLONG;
    return std::nullopt;
  }
  Descriptor socket = stream_socket();
  if (!socket) return std::nullopt;
  ::unlink(path.c_str());  // left by a process of the same id that ended
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
      ::listen(socket.get(), 1) != 0) {
    return std::nullopt;
  }
  return PipeServer(std::move(socket), path);
}

PipeServer::~PipeServer() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

Descriptor PipeServer::accept(Deadline deadline) {
  for (;;) {
    const Waited waited = wait_until_readable(socket_.get(), deadline);
    if (waited == Waited::interrupted) continue;
    if (waited != Waited::ready) return {};
    Descriptor client(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (client) {
      ::unlink(path_.c_str());
      path_.clear();
      return client;
    }
    if (errno != EINTR && errno != ECONNABORTED) return {};
  }
}

Descriptor open_pipe(std::string_view name) {
  const auto address = socket_address(pipe_path(name));
  if (!address) return {};
  Descriptor socket = stream_socket();
  if (!socket) return {};
  while (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) !=
         0) {
    if (errno != EINTR) return {};
  }
  return socket;
}

std::optional<std::size_t> bytes_waiting(int descriptor) {
  int count = 0;
  if (::ioctl(descriptor, FIONREAD, &count) != 0 || count < 0) return std::nullopt;
  return static_cast<std::size_t>(count);
}

long read_some(int descriptor, void* buffer, std::size_t size) {
  for (;;) {
    const long count = ::read(descriptor, buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

bool write_all_bytes(int descriptor, const void* bytes, std::size_t size) {
  const auto* next = static_cast<const char*>(bytes);
  while (size > 0) {
    const long count = ::send(descriptor, next, size, MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    next += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace sys
