// A small exchange through the session layer, as a database client makes one for every request,
// against the same exchange over a bare socket. Each side talks to a peer process on loopback that
// echoes what it gets: the listener for ours, a bare echo peer for the baseline.

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <string>

#include "bench/echo.h"
#include "bench/figure.h"
#include "tests/support/listener.h"
#include "vxsess/vxsess.h"

namespace {

constexpr std::size_t exchange_size = 64;
constexpr std::string_view text =
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
static_assert(text.size() == exchange_size);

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
  const bench::BareEcho server;
  const sys::Descriptor socket = server.connect();
  std::array<char, exchange_size> back{};
  bench::expect(exchange_plainly(socket.get(), back), "the echo server echoes the text");
  for (auto _ : state) benchmark::DoNotOptimize(exchange_plainly(socket.get(), back));
}

const bench::Figure session_exchange("session_exchange", exchange_through_session,
                                     exchange_over_bare_socket);

}  // namespace
