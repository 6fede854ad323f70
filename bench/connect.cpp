// Data through the connect interface to a listener, against the same exchange over a bare socket
// to a peer that echoes without frames.

#include "vxlink/connect.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/echo.h"
#include "bench/figure.h"
#include "tests/support/listener.h"

namespace {

constexpr std::size_t exchange_size = 64;
constexpr std::size_t piece_size = 32 * 1024;
// The throughput loops step by `piece_size` up to this total, so one iteration makes 256 MiB / 32
// KiB = 8192 exchanges, and both sides carry the same amount.
constexpr std::size_t throughput_total = 256 * 1024 * 1024;

// A stream socket may take fewer bytes than offered, so the loop moves on by what was accepted
// until nothing is left. Without `MSG_NOSIGNAL`, a peer that has gone would end the process with
// SIGPIPE instead of giving false.
bool write_all(int socket, const std::uint8_t* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::send(socket, data, length, MSG_NOSIGNAL);
    if (written <= 0) return false;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

bool read_all(int socket, std::uint8_t* data, std::size_t length) {
  while (length > 0) {
    const ssize_t got = ::read(socket, data, length);
    // Zero means the peer closed the connection while bytes were still due, so it counts as a
    // failure just as an error does.
    if (got <= 0) return false;
    data += got;
    length -= static_cast<std::size_t>(got);
  }
  return true;
}

/// A connection through the public interface to a listener of its own.
class Connected {
 public:
  Connected() {
    const std::string descriptor = "(DESCRIPTION=" + listener_.address() + ")";
    const std::uint16_t result =
        ZTVKTP(descriptor.data(), static_cast<std::uint16_t>(descriptor.size()), nullptr,
               ZTV_CONNECT_CLIENT, &out_, &handle_, nullptr, nullptr, nullptr, nullptr);
    bench::expect(result == 0, "the connect interface reaches the listener");
  }
  Connected(const Connected&) = delete;
  Connected& operator=(const Connected&) = delete;
  ~Connected() { (void)out_.operations->disconnect.call(&handle_, 0); }

  /// Sends `data` and receives as many bytes back into it.
  bool exchange(std::vector<std::uint8_t>& data) {
    // Lengths on this interface are 16 bits wide. A piece of 32768 bytes fits, but one of 65536
    // would turn into 0 here.
    const auto length = static_cast<std::uint16_t>(data.size());
    return out_.operations->send.call(&handle_, 0, data.data(), length) == 0 &&
           out_.operations->receive.call(&handle_, 0, data.data(), length) == 0;
  }

 private:
  // Declared first so that it listens before the constructor's body connects, and is destroyed
  // last, after the destructor's body has disconnected.
  test::Listener listener_;
  ztv_connect_out out_{};
  ztv_handle handle_{};
};

// The whole buffer goes out before any of it is read back, so the echo arriving meanwhile has to
// fit in the socket buffers. A much larger piece could leave both ends blocked in their writes.
bool bare_exchange(int socket, std::vector<std::uint8_t>& data) {
  return write_all(socket, data.data(), data.size()) && read_all(socket, data.data(), data.size());
}

// The bytes repeat every 256 positions because the product is cut to 8 bits: index 37 gives 259,
// stored as 3.
std::vector<std::uint8_t> pattern(std::size_t size) {
  std::vector<std::uint8_t> data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  return data;
}

void round_trip_ours(benchmark::State& state) {
  Connected connection;
  auto data = pattern(exchange_size);
  bench::expect(connection.exchange(data) && data == pattern(exchange_size),
                "the exchange comes back intact");
  for (auto _ : state) {
    if (!connection.exchange(data)) state.SkipWithError("the exchange failed");
  }
}

void round_trip_bare(benchmark::State& state) {
  const bench::BareEcho peer;
  const sys::Descriptor connection = peer.connect();
  const int socket = connection.get();
  auto data = pattern(exchange_size);
  for (auto _ : state) {
    if (!bare_exchange(socket, data)) state.SkipWithError("the exchange failed");
  }
}

void throughput_ours(benchmark::State& state) {
  Connected connection;
  auto data = pattern(piece_size);
  for (auto _ : state) {
    for (std::size_t sent = 0; sent < throughput_total; sent += piece_size) {
      if (!connection.exchange(data)) state.SkipWithError("the transfer failed");
    }
  }
  // Each exchange sends what the one before it received, so this single comparison after the timed
  // loop covers the whole chain of transfers.
  bench::expect(data == pattern(piece_size), "the data comes back intact");
}

void throughput_bare(benchmark::State& state) {
  const bench::BareEcho peer;
  const sys::Descriptor connection = peer.connect();
  const int socket = connection.get();
  auto data = pattern(piece_size);
  for (auto _ : state) {
    for (std::size_t sent = 0; sent < throughput_total; sent += piece_size) {
      if (!bare_exchange(socket, data)) state.SkipWithError("the transfer failed");
    }
  }
}

const bench::Figure round_trip("round_trip", round_trip_ours, round_trip_bare);
const bench::Figure throughput("throughput", throughput_ours, throughput_bare);

}  // namespace
