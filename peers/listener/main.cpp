// A listener for tests, examples and benchmarks. It listens at the ADDRESS of its command line,
// writes the address that it really has as one line on standard output, and serves each call in a
// thread of its own until it is killed.
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "peers/listener/calls.h"
#include "peers/listener/options.h"
#include "vxutil/name_value.h"
#include "vxxport/transport.h"

namespace listener {
namespace {

struct Listening {
  sys::Descriptor socket;
  std::string address;  ///< as callers give it
};

int fail(const std::string& what) {
  std::fprintf(stderr, "listener: %s: %s\n", what.c_str(), std::strerror(errno));
  return 1;
}

std::optional<Listening> listen_tcp(const vxutil::Binding& address) {
  const std::string host = vxutil_nv_get_text(address, "ADDRESS/HOST");
  const std::string port = vxutil_nv_get_text(address, "ADDRESS/PORT");
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return std::nullopt;
  sys::Descriptor socket(::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const bool bound = socket && ::bind(socket.get(), found->ai_addr, found->ai_addrlen) == 0;
  ::freeaddrinfo(found);
  sockaddr_storage local{};
  socklen_t size = sizeof local;
  if (!bound || ::listen(socket.get(), SOMAXCONN) != 0 ||
      ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&local), &size) != 0) {
    return std::nullopt;
  }
  const auto real_port =
      ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                        : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
  return Listening{std::move(socket), "(ADDRESS=(PROTOCOL=tcp)(HOST=" + host +
                                          ")(PORT=" + std::to_string(real_port) + "))"};
}

std::optional<Listening> listen_ipc(const vxutil::Binding& address) {
  const std::string key = vxutil_nv_get_text(address, "ADDRESS/KEY");
  const std::string path = vxxport::ipc_path(key);
  sockaddr_un local{};
  local.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof local.sun_path) return std::nullopt;
  std::memcpy(local.sun_path, path.c_str(), path.size() + 1);
  ::unlink(path.c_str());
  sys::Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket || ::bind(socket.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::listen(socket.get(), SOMAXCONN) != 0) {
    return std::nullopt;
  }
  return Listening{std::move(socket), "(ADDRESS=(PROTOCOL=ipc)(KEY=" + key + "))"};
}

}  // namespace
}  // namespace listener

int main(int count, char** arguments) {
  using namespace listener;
  const auto options = parse_options(count, arguments);
  if (!options) return 2;
  std::signal(SIGPIPE, SIG_IGN);

  const auto address = vxutil_nv_parse(options->address);
  vxxport::Protocol protocol{};
  if (!address || vxxport::protocol_of(*address, protocol) != 0 ||
      protocol == vxxport::Protocol::kvq) {
    std::fprintf(stderr, "listener: cannot listen at %s\n", options->address.c_str());
    return 2;
  }
  auto listening = protocol == vxxport::Protocol::tcp ? listen_tcp(*address) : listen_ipc(*address);
  if (!listening) return fail("cannot listen at " + options->address);
  std::printf("%s\n", listening->address.c_str());
  std::fflush(stdout);

  for (;;) {
    sys::Descriptor call(::accept4(listening->socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!call) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return fail("accept");
    }
    // Answers go out as they are written, as they do from the client's side.
    if (protocol == vxxport::Protocol::tcp) {
      const int on = 1;
      ::setsockopt(call.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    std::thread([&options, socket = std::move(call)]() mutable {
      PeerLine line(std::move(socket));
      serve(line, *options);
    }).detach();
  }
}
