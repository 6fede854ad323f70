#include "peers/connection_manager/peer_wire.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace peer {

namespace {

bool read_exactly(int descriptor, char* into, std::size_t count) {
  while (count > 0) {
    const ssize_t got = ::read(descriptor, into, count);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    into += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

[[noreturn]] void give_up(const char* what) {
  std::perror(what);
  std::exit(2);
}

std::string listening_address;
std::atomic<bool> reporting = true;

}  // namespace

const std::string& own_address() { return listening_address; }

std::optional<Frame> read_frame(int descriptor) {
  char header[vxsess::header_size];
  if (!read_exactly(descriptor, header, sizeof header)) return std::nullopt;
  Frame frame;
  frame.type = static_cast<vxsess::FrameType>(header[0]);
  const std::size_t length =
      static_cast<std::uint8_t>(header[2]) << 8 | static_cast<std::uint8_t>(header[3]);
  frame.payload.resize(length);
  if (!read_exactly(descriptor, frame.payload.data(), length)) return std::nullopt;
  return frame;
}

bool write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

bool write_frame(int descriptor, vxsess::FrameType type, std::string_view payload) {
  const auto header = vxsess::encode_header(type, payload.size());
  std::string frame(header.begin(), header.end());
  frame += payload;
  return write_all(descriptor, frame);
}

std::string accept_payload(std::uint16_t size, std::string_view reply) {
  std::string payload{static_cast<char>(size >> 8), static_cast<char>(size & 0xff)};
  return payload += reply;
}

bool receive_call(int descriptor, std::uint16_t& offered, std::string& data) {
  const auto frame = read_frame(descriptor);
  if (!frame || frame->type != vxsess::FrameType::call || frame->payload.size() < 2) return false;
  offered = static_cast<std::uint16_t>(static_cast<std::uint8_t>(frame->payload[0]) << 8 |
                                       static_cast<std::uint8_t>(frame->payload[1]));
  data = frame->payload.substr(2);
  report("call " + data);
  return true;
}

void stop_reporting() { reporting = false; }

void report(std::string_view line) {
  if (!reporting && line != listening_address) return;
  static std::mutex writing;
  const std::scoped_lock lock(writing);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void serve(const std::function<void(sys::Descriptor caller)>& serve_call) {
  ::signal(SIGPIPE, SIG_IGN);
  const sys::Descriptor listening(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listening) give_up("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listening.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listening.get(), SOMAXCONN) != 0 ||
      ::getsockname(listening.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    give_up("listen");
  }
  listening_address =
      "(ADDRESS=(PROTOCOL=tcp)(HOST=127.0.0.1)(PORT=" + std::to_string(ntohs(address.sin_port)) +
      "))";
  report(listening_address);
  for (;;) {
    sys::Descriptor caller(::accept4(listening.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!caller) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      give_up("accept");
    }
    std::thread(serve_call, std::move(caller)).detach();
  }
}

}  // namespace peer
