// The tcp adapter: every IPv4 and IPv6 address of the host in turn, on the port given.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <memory>

#include "platform/vxxport/address.h"
#include "platform/vxxport/socket.h"

namespace vxxport {
namespace {

struct FreeAddresses {
  void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using Addresses = std::unique_ptr<addrinfo, FreeAddresses>;

/// How a failure of connect reads in the session layer's numbers.
std::uint16_t connect_number(int system_error) {
  switch (system_error) {
    case ECONNREFUSED: return error_number::no_listener;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case EHOSTDOWN:
    case ENETDOWN:
    case EADDRNOTAVAIL:
    case EAFNOSUPPORT: return error_number::unreachable;
    case ETIMEDOUT: return error_number::timed_out;
    default: return error_number::failed;
  }
}

std::string numeric_text(const addrinfo& address) {
  std::array<char, NI_MAXHOST> host{};
  std::array<char, NI_MAXSERV> port{};
  if (::getnameinfo(address.ai_addr, address.ai_addrlen, host.data(), host.size(), port.data(),
                    port.size(), NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return {};
  }
  const bool six = address.ai_family == AF_INET6;
  return (six ? "[" : "") + std::string(host.data()) + (six ? "]:" : ":") + port.data();
}

bool set_option(int descriptor, int level, int name, int value) {
  return ::setsockopt(descriptor, level, name, &value, sizeof value) == 0;
}

/// Small frames go out at once: the session layer does its own buffering. The dead-connection
/// probe starts after the minutes given and repeats at the same interval, three times.
bool set_up(int descriptor, const OpenOptions& options) {
  if (!set_option(descriptor, IPPROTO_TCP, TCP_NODELAY, 1)) return false;
  if (options.keepalive_minutes == 0) return true;
  const int seconds = options.keepalive_minutes * 60;
  return set_option(descriptor, SOL_SOCKET, SO_KEEPALIVE, 1) &&
         set_option(descriptor, IPPROTO_TCP, TCP_KEEPIDLE, seconds) &&
         set_option(descriptor, IPPROTO_TCP, TCP_KEEPINTVL, seconds) &&
         set_option(descriptor, IPPROTO_TCP, TCP_KEEPCNT, 3);
}

}  // namespace

bool open_tcp(const Target& target, sys::Deadline deadline, const OpenOptions& options,
              Opened& opened) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int looked_up = ::getaddrinfo(target.host.c_str(), target.port.c_str(), &hints, &found);
  const Addresses addresses(found);
  if (looked_up != 0) {
    const bool unknown = looked_up == EAI_NONAME || looked_up == EAI_FAIL ||
                         looked_up == EAI_AGAIN || looked_up == EAI_NODATA;
    return fail(opened.failure, unknown ? error_number::unreachable : error_number::failed,
                Step::resolve, looked_up == EAI_SYSTEM ? errno : 0);
  }

  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    sys::Descriptor socket(
        ::socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket) {
      fail(opened.failure, connect_number(errno), Step::socket, errno);
      continue;
    }
    const Reach reach =
        connect_before(socket.get(), address->ai_addr, address->ai_addrlen, deadline);
    if (reach.outcome == Reached::failed) {
      fail(opened.failure, connect_number(reach.system_error), Step::connect, reach.system_error);
      continue;
    }
    // An interrupt or the end of the time ends the whole attempt, not just this address.
    if (reach.outcome == Reached::interrupted) {
      return fail(opened.failure, error_number::interrupted, Step::connect);
    }
    if (reach.outcome == Reached::timed_out) {
      return fail(opened.failure, error_number::timed_out, Step::connect);
    }
    if (!make_blocking(socket.get()) || !set_up(socket.get(), options)) {
      return fail(opened.failure, error_number::failed, Step::options, errno);
    }
    opened.failure = {};
    opened.channel.descriptor = std::move(socket);
    opened.channel.peer = numeric_text(*address);
    return true;
  }
  return false;
}

}  // namespace vxxport
