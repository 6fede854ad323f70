#pragma once

#include <cstdint>
#include <string_view>

#include "vxsess/error.h"
#include "vxutil/vxutil.h"

struct ztv_connection;

namespace ztv {

/// The ranges of numbers that a caller of the connect interface is given.
enum class ErrorSpace {
  routing = 1,  ///< 12196 to 12285
  session = 2,  ///< 12531 to 12699
  refusal = 3,  ///< 12500 to 12530, from a refusing listener's reply
};

/// Keeps a number of its space and makes anything else 12160 (`ztvqme`).
[[nodiscard]] int map_error(ztv_connection& connection, int number, ErrorSpace space);

/// The number that an operation returns for the failure behind `number` (`ztvqer`): end of file,
/// an operation that would block and partial transfers are recognised from the session error. 0
/// stays 0. Clears the connection's error record.
[[nodiscard]] int operation_error(ztv_connection& connection, int number);

/// Hands the transport's secondary number to the caller's error word and clears the record
/// (`ztvqce`).
void clear_error(ztv_connection& connection);

/// Traces the numbers of a failed call of a layer below (`ztvqper`).
void trace_error(ztv_connection& connection, const char* call);

/// Puts the numbers of a failed call on the context's error stack, the first cause first: the
/// local-server adapter's own, the session's, then the routing call's. A word that is 0 is left
/// out.
void push_call_failure(vxutil_global_context& context, const vxsess_error& error) noexcept;

/// Writes the fatal-connect report to the context's log. Without a descriptor it reports a
/// checksum mismatch (12599) or a failure with only its number.
void report_connect_failure(vxutil_global_context& context, const char* descriptor,
                            const vxsess_error& error, int number) noexcept;

}  // namespace ztv
