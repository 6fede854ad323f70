#pragma once

#include <sys/types.h>

#include <cstdint>

#include "system/descriptor.h"

namespace bench {

/// The baselines' far end: a process of its own on a tcp port of 127.0.0.1 that the kernel picks,
/// which sends back whatever a connection sends it, without frames, one connection at a time. Both
/// ends turn Nagle's delay off, as the listener does.
class BareEcho {
 public:
  BareEcho();
  BareEcho(const BareEcho&) = delete;
  BareEcho& operator=(const BareEcho&) = delete;
  ~BareEcho();

  /// A new connection to it; the run ends when it does not answer.
  [[nodiscard]] sys::Descriptor connect() const;

 private:
  pid_t process_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace bench
