#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vxutil/name_value.h"
#include "vxxport/transport.h"

namespace vxxport {

/// The session layer's numbers that a transport gives; error.h of the session layer names them all.
namespace error_number {
inline constexpr std::uint16_t bad_address = 12533;
inline constexpr std::uint16_t timed_out = 12535;
inline constexpr std::uint16_t no_protocol = 12538;
inline constexpr std::uint16_t no_listener = 12541;
inline constexpr std::uint16_t unreachable = 12543;
inline constexpr std::uint16_t interrupted = 12552;
inline constexpr std::uint16_t failed = 12560;
}  // namespace error_number

/// What an ADDRESS asks for, once its elements are known to be usable.
struct Target {
  Protocol protocol = Protocol::tcp;
  std::string host;     ///< tcp
  std::string port;     ///< tcp, decimal from 1 to 65535
  std::string key;      ///< ipc
  std::string program;  ///< kvq: a bare name of the home's server/ folder
  std::string args;     ///< kvq
};

/// Takes an ADDRESS apart; nothing, with the reason in `failure`, when it cannot be used.
[[nodiscard]] std::optional<Target> check_address(const vxutil::Binding& address, Failure& failure);

/// Sets `failure` and gives false.
bool fail(Failure& failure, std::uint16_t number, Step step, int system_error = 0);

[[nodiscard]] bool open_tcp(const Target& target, sys::Deadline deadline,
                            const OpenOptions& options, Opened& opened);
[[nodiscard]] bool open_ipc(const Target& target, sys::Deadline deadline, Opened& opened);
[[nodiscard]] bool open_kvq(const Target& target, sys::Deadline deadline,
                            const OpenOptions& options, Opened& opened);

}  // namespace vxxport
