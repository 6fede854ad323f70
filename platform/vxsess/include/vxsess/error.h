#pragma once

#include <cstdint>

#include "vxutil/context.h"
#include "vxutil/result.h"
#include "vxutil/stream.h"

/// Where a failed call of the session layer leaves its numbers, in this order. Whoever calls zeroes
/// it first; the session layer writes all but the routing word, which is the routing code's.
struct vxsess_error {
  std::uint16_t lead = 0;               ///< not used
  std::uint16_t routing_error = 0;      ///< 12196 to 12285, written by the routing code
  std::uint16_t session_error = 0;      ///< 12531 to 12699, the number that callers act on
  std::uint16_t session_secondary = 0;  ///< a second session number that narrows it, or 0
  /// The transport's number, of the same set, or the local-server adapter's own number (facility
  /// 30, of three digits at most) where the adapter gave one.
  std::uint16_t transport_error = 0;
  std::uint16_t transport_secondary = 0;  ///< the transport step that failed, a vxxport::Step
  std::uint16_t system_error = 0;         ///< errno of the failing system call, or 0
  std::uint16_t trail = 0;                ///< not used

  [[nodiscard]] bool failed() const { return routing_error != 0 || session_error != 0; }
};

/// The numbers of the session layer, in message facility 4. The routing code moves on to the next
/// address after any of them where that could help.
namespace vxsess::error {
inline constexpr int facility = 4;

inline constexpr std::uint16_t bad_address = 12533;        ///< the address cannot be used
inline constexpr std::uint16_t timed_out = 12535;          ///< TARVIX.CALL_TIMEOUT ran out
inline constexpr std::uint16_t end_of_file = 12537;        ///< the far end closed the line
inline constexpr std::uint16_t no_protocol = 12538;        ///< no adapter serves the PROTOCOL
inline constexpr std::uint16_t no_listener = 12541;        ///< nobody listens at the address
inline constexpr std::uint16_t unreachable = 12543;        ///< host unknown or unreachable
inline constexpr std::uint16_t interrupted = 12552;        ///< a signal interrupted a wait
inline constexpr std::uint16_t not_installed = 12558;      ///< adapter information: no library
inline constexpr std::uint16_t past_last_adapter = 12562;  ///< adapter information: no such adapter
inline constexpr std::uint16_t transport_failed = 12560;   ///< any other failure of the transport
inline constexpr std::uint16_t refused = 12564;            ///< the far end refused the call
inline constexpr std::uint16_t malformed = 12570;          ///< a frame that the wire does not allow
inline constexpr std::uint16_t security_required = 12690;  ///< encryption or checksums REQUIRED

/// The local-server adapter's numbers, which the transport word may hold, have three digits at
/// most, far below the session's.
inline constexpr std::uint16_t last_adapter_number = 999;
inline constexpr int adapter_facility = 30;
}  // namespace vxsess::error

/// The facility of the number in the transport word.
[[nodiscard]] constexpr int vxsess_transport_facility(std::uint16_t number) {
  return number <= vxsess::error::last_adapter_number ? vxsess::error::adapter_facility
                                                      : vxsess::error::facility;
}

/// The failure in `error` as a record of facility 4: the session number, or the routing number when
/// there is no session number. It has no arguments.
void vxsess_error_to_record(const vxsess_error& error, vxutil_error_record& record);

/// Writes the text of a number of the error record from the message file of its facility, 4 unless
/// vxsess_transport_facility says otherwise, with its line end.
void vxsess_error_print(vxutil_global_context& context, vxutil::Stream& stream, int number,
                        int facility = vxsess::error::facility);
