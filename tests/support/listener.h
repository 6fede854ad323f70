#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/support/child.h"

namespace test {

/// How a test's listener behaves; see the listener's command line.
struct ListenerOptions {
  std::string protocol = "tcp";  ///< "tcp" on 127.0.0.1 with a port that the kernel picks, or "ipc"
  std::string key = "listener";  ///< the KEY of an ipc listener
  std::string refusal;           ///< refuse every call with this reply, unless empty
  std::string reply;             ///< the reply of an accept
  int buffer_size = 0;           ///< the most that it agrees; 0 for its default
  std::string fault;             ///< a misbehaviour such as "silent" or "cut", unless empty
  std::string password;          ///< asked of every control request, unless empty
};

/// A listener of one test's own, a real process that lives as long as this object. For ipc a Home
/// must live first, since the socket lies in its runtime directory.
class Listener {
 public:
  explicit Listener(const ListenerOptions& options = {});

  /// Its ADDRESS, as callers give it.
  [[nodiscard]] const std::string& address() const { return address_; }
  [[nodiscard]] pid_t id() const { return process_.id(); }
  /// Ends it at once.
  void kill() { process_.kill(); }

 private:
  Child process_;
  std::string address_;
};

/// The ADDRESS of a tcp port on 127.0.0.1 where nobody listens.
[[nodiscard]] std::string closed_port();

/// (ADDRESS_LIST=...) of the addresses given, in that order.
[[nodiscard]] std::string address_list(std::initializer_list<std::string_view> addresses);

/// (DESCRIPTION=...) of one address or address list.
[[nodiscard]] std::string description(std::string_view address);

}  // namespace test
