/*
 * Runs a forked child that echoes raw bytes over loopback TCP, and hands out connections to it.
 * The constructor binds and listens before forking, so `connect` can be called at once, and the
 * child inherits the listening socket while the parent's copy closes. The child stays in `serve`
 * until the destructor kills it.
 */
#include "bench/echo.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <vector>

#include "bench/figure.h"
#include "system/pipe.h"

namespace bench {
namespace {

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

void without_delay(int socket) {
  const int on = 1;
  (void)::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

[[noreturn]] void serve(int listening) {
  std::vector<char> buffer(65536);
  for (;;) {
    const sys::Descriptor call(::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC));
    if (!call) continue;
    without_delay(call.get());
    // A result of zero or less ends this call, and the outer loop then accepts the next one.
    for (long got; (got = sys::read_some(call.get(), buffer.data(), buffer.size())) > 0;) {
      if (!sys::write_all_bytes(call.get(), buffer.data(), static_cast<std::size_t>(got))) break;
    }
  }
}

}  // namespace

BareEcho::BareEcho() {
  const sys::Descriptor listening(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // Port 0 lets the kernel choose; `getsockname` then writes the chosen port into `address`.
  sockaddr_in address = loopback(0);
  socklen_t length = sizeof address;
  expect(listening && ::bind(listening.get(), reinterpret_cast<sockaddr*>(&address), length) == 0 &&
             ::listen(listening.get(), 4) == 0 &&
             ::getsockname(listening.get(), reinterpret_cast<sockaddr*>(&address), &length) == 0,
         "the bare echo peer listens");
  port_ = ntohs(address.sin_port);
  process_ = ::fork();
  expect(process_ >= 0, "the bare echo peer starts");
  if (process_ == 0) serve(listening.get());
}

// `serve` has no way out, so waiting without the kill would block for good. The wait reaps the
// child.
BareEcho::~BareEcho() {
  ::kill(process_, SIGKILL);
  ::waitpid(process_, nullptr, 0);
}

sys::Descriptor BareEcho::connect() const {
  sys::Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  without_delay(socket.get());
  const sockaddr_in address = loopback(port_);
  expect(socket && ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address),
                             sizeof address) == 0,
         "the bare echo peer answers");
  return socket;
}

}  // namespace bench
