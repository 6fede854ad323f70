#pragma once

#include <cstdint>
#include <string>

#include "system/descriptor.h"
#include "system/wait.h"
#include "vxutil/name_value.h"
#include "vxutil/vxutil.h"

// What the session layer needs of the transports: a byte stream to one address. Every transport
// hands back a stream socket, so the session layer reads and writes all of them alike.
namespace vxxport {

/// The adapters by their number, which is their row in vxxport_adapter_table counted from 1.
enum class Protocol : std::uint8_t { tcp = 1, ipc = 2, kvq = 3 };

/// Why an address could not be reached. The numbers are the session layer's: see its error.h.
struct Failure {
  std::uint16_t number = 0;     ///< 0 when nothing failed
  std::uint16_t secondary = 0;  ///< which step failed, a Step
  int system_error = 0;         ///< errno of the failing call, or 0
  /// The local-server adapter's own number (message facility 30) when it gave one, or 0.
  std::uint16_t adapter_error = 0;
};

/// The step of opening a channel that a Failure names.
enum class Step : std::uint16_t {
  none = 0,
  address = 1,  ///< the ADDRESS node itself
  adapter = 2,  ///< finding or loading the adapter
  resolve = 3,  ///< looking the host up
  socket = 4,   ///< making the socket
  connect = 5,  ///< reaching the far end
  options = 6,  ///< setting the socket up
};

/// An open stream to the far end. Its descriptor is blocking, closed on exec, and never raises
/// SIGPIPE when it is written with MSG_NOSIGNAL.
struct Channel {
  sys::Descriptor descriptor;
  Protocol protocol = Protocol::tcp;
  std::string peer;  ///< the address reached, such as "[::1]:1521" or the socket's path; for traces
};

/// A channel, or the reason why there is none.
struct Opened {
  Channel channel;
  Failure failure;

  explicit operator bool() const { return failure.number == 0; }
};

/// Settings of an open that come from the caller's parameters.
struct OpenOptions {
  std::uint16_t keepalive_minutes = 0;  ///< dead-connection probing on tcp; 0 leaves it off
  /// The caller's context, whose trace the local-server adapter's connect writes to; null traces
  /// nothing. It is used only while the open runs, on the caller's thread.
  vxutil_global_context* context = nullptr;
};

/// Which adapter serves an ADDRESS node. 12533 without a PROTOCOL, 12538 for one that none serves.
[[nodiscard]] int protocol_of(const vxutil::Binding& address, Protocol& protocol);

/// Opens a channel to one ADDRESS: for tcp every IPv4 and IPv6 address of the host in turn, for ipc
/// the socket in the runtime directory. Gives up at `deadline`.
[[nodiscard]] Opened open(const vxutil::Binding& address, sys::Deadline deadline,
                          const OpenOptions& options = {});

/// The Unix socket of an ipc KEY: ipc/key in the runtime directory, the key in lower case and
/// encoded where it could leave that directory. Empty when the runtime directory is unusable.
[[nodiscard]] std::string ipc_path(std::string_view key);

/// The version line of an adapter, "description version 2.3.3.0.0 for Linux"; empty for an adapter
/// number outside the table or one whose library is not installed.
[[nodiscard]] std::string adapter_version(std::uint16_t number);

/// Whether the adapter's library is there. The built-in adapters always are.
[[nodiscard]] bool adapter_installed(std::uint16_t number);

}  // namespace vxxport
