// A small exchange through the session layer, as a database client makes one for every request,
// against the same exchange over a bare socket. Each side talks to a peer process on loopback that
// echoes what it gets: the listener for ours, a plain echo server for the baseline.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>

#include "bench/figure.h"
#include "tests/support/listener.h"
#include "vxsess/vxsess.h"

namespace {

constexpr std::size_t exchange_size = 64;
constexpr std::string_view text =
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
static_assert(text.size() == exchange_size);

/// A plain echo server in a process of its own, on a port of 127.0.0.1 that the kernel picks.
class EchoServer {
 public:
  EchoServer() {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bench::expect(::bind(socket, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                      ::listen(socket, 4) == 0 &&
                      ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0,
                  "the echo server listens");
    port_ = ntohs(address.sin_port);
    process_ = ::fork();
    if (process_ == 0) serve(socket);
    ::close(socket);
  }
  EchoServer(const EchoServer&) = delete;
  EchoServer& operator=(const EchoServer&) = delete;
  ~EchoServer() {
    ::kill(process_, SIGKILL);
    ::waitpid(process_, nullptr, 0);
  }

  [[nodiscard]] int port() const { return port_; }

 private:
  [[noreturn]] static void serve(int listening) {
    for (;;) {
      const int call = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
      const int on = 1;  // as the listener does
      ::setsockopt(call, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      std::array<char, 65536> buffer{};
      for (ssize_t count = 0; (count = ::recv(call, buffer.data(), buffer.size(), 0)) > 0;) {
        if (::send(call, buffer.data(), count, MSG_NOSIGNAL) != count) break;
      }
      ::close(call);
    }
  }

  pid_t process_ = -1;
  int port_ = 0;
};

/// Sends the text and reads it back through a session connection.
bool exchange_ours(vxsess_connection& connection, std::array<char, exchange_size>& back) {
  std::uint16_t count = exchange_size;
  std::uint8_t type = 1;
  if (vxsess_data_op(connection, vxsess::DataOp::send, const_cast<char*>(text.data()), &count,
                     &type, 0) != 0) {
    return false;
  }
  for (std::size_t have = 0; have < exchange_size; have += count) {
    count = static_cast<std::uint16_t>(exchange_size - have);
    if (vxsess_data_op(connection, vxsess::DataOp::receive, back.data() + have, &count, &type, 0) !=
        0) {
      return false;
    }
  }
  return true;
}

bool exchange_plainly(int socket, std::array<char, exchange_size>& back) {
  if (::send(socket, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
    return false;
  }
  for (std::size_t have = 0; have < exchange_size;) {
    const ssize_t count = ::recv(socket, back.data() + have, exchange_size - have, 0);
    if (count <= 0) return false;
    have += static_cast<std::size_t>(count);
  }
  return true;
}

void exchange_through_session(benchmark::State& state) {
  const vxutil_program_record record{.flags = VXUTIL_SYSTEM_PARAMETERS};
  const auto context = *vxutil::attach(&record);
  const auto session = vxsess::open_session(*context);
  const test::Listener listener;
  vxsess_connection connection;
  const std::string address = listener.address();
  const nri_buffer to{static_cast<std::uint16_t>(address.size()), 0,
                      const_cast<char*>(address.data())};
  bench::expect(vxsess_connect(*session, connection, to, nullptr, nullptr, nullptr, nullptr) == 0,
                "the listener takes the call");
  std::array<char, exchange_size> back{};
  bench::expect(
      exchange_ours(connection, back) && std::string_view(back.data(), back.size()) == text,
      "the listener echoes the text");
  for (auto _ : state) benchmark::DoNotOptimize(exchange_ours(connection, back));
  (void)vxsess_disconnect(connection, vxsess::disconnect_flag::force);
}

void exchange_over_bare_socket(benchmark::State& state) {
  const EchoServer server;
  const sys::Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int on = 1;
  ::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  bench::expect(::connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0,
                "the echo server takes the call");
  std::array<char, exchange_size> back{};
  bench::expect(exchange_plainly(socket.get(), back), "the echo server echoes the text");
  for (auto _ : state) benchmark::DoNotOptimize(exchange_plainly(socket.get(), back));
}

const bench::Figure session_exchange("session_exchange", exchange_through_session,
                                     exchange_over_bare_socket);

}  // namespace
