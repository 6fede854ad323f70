// The ipc adapter: a Unix socket in the runtime directory, named for the KEY of the address.
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

#include "platform/vxxport/address.h"
#include "platform/vxxport/socket.h"
#include "system/places.h"
#include "vxbas35w/vxbas35w.h"

namespace vxxport {

std::string ipc_path(std::string_view key) {
  const auto folder = sys::runtime_directory("ipc");
  if (!folder) return {};
  return *folder + "/" + sys::entry_name(vxbas35w::to_lower(key));
}

bool open_ipc(const Target& target, sys::Deadline deadline, Opened& opened) {
  const std::string path = ipc_path(target.key);
  if (path.empty()) return fail(opened.failure, error_number::failed, Step::address, errno);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    return fail(opened.failure, error_number::bad_address, Step::address, ENAMETOOLONG);
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

  sys::Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket) return fail(opened.failure, error_number::failed, Step::socket, errno);
  const Reach reach = connect_before(socket.get(), reinterpret_cast<const sockaddr*>(&address),
                                     sizeof address, deadline);
  switch (reach.outcome) {
    case Reached::yes: break;
    case Reached::timed_out: return fail(opened.failure, error_number::timed_out, Step::connect);
    case Reached::interrupted:
      return fail(opened.failure, error_number::interrupted, Step::connect);
    case Reached::failed: {
      // A socket file without a listener, no file, or a listener too busy to take more calls.
      const int cause = reach.system_error;
      const bool nobody = cause == ECONNREFUSED || cause == ENOENT || cause == EAGAIN;
      return fail(opened.failure, nobody ? error_number::no_listener : error_number::failed,
                  Step::connect, cause);
    }
  }
  if (!make_blocking(socket.get())) {
    return fail(opened.failure, error_number::failed, Step::options, errno);
  }
  opened.channel.descriptor = std::move(socket);
  opened.channel.peer = path;
  return true;
}

}  // namespace vxxport
