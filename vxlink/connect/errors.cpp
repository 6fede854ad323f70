// From the numbers of the layers below to those that a database client knows.

#include "vxlink/connect/errors.h"

#include <algorithm>
#include <array>

#include "vxlink/connect/connection.h"
#include "vxlink/connect/numbers.h"
#include "vxutil/errors.h"
#include "vxutil/trace.h"

namespace ztv {
namespace {

using vxutil::Level;
using vxutil::TraceScope;

struct SpaceRange {
  ErrorSpace space;
  const char* name;
  int first;
  int last;
};

// A number is looked up by its space, not by its value, so a row's range is what map_error lets
// through for that space: 12510 passes as a refusal but is unmapped as a session error. A space
// without a row here is treated as a bad one.
constexpr SpaceRange spaces[] = {
    {ErrorSpace::routing, "nr", 12196, 12285},
    {ErrorSpace::session, "vxsess", 12531, 12699},
    {ErrorSpace::refusal, "nr", 12500, 12530},
};

/// Session errors that mean the far end is gone.
constexpr std::array<int, 6> end_of_file_errors = {12537, 12547, 12567, 12568, 12583, 12614};
constexpr int session_would_block = 12536;
constexpr int session_partly_done = 12548;

}  // namespace

// Leaves the connection's error record alone, so a caller can still read or clear it afterwards.
// In the session space 12570 comes back as 12570, while 12700 lies past the last number and
// becomes 12160.
int map_error(ztv_connection& connection, int number, ErrorSpace space) {
  const TraceScope trace(connection.context, "ztvqme");
  if (number == 0) {
    trace(Level::failure, "Map-error called, but no err (%d)\n", number);
    return result::unmapped;
  }
  const auto* range = std::ranges::find(spaces, space, &SpaceRange::space);
  if (range == std::end(spaces)) {
    trace(Level::failure, "Map-error called w/ bad err space (%d)\n", static_cast<int>(space));
    return result::unmapped;
  }
  const int mapped = number >= range->first && number <= range->last ? number : result::unmapped;
  trace(Level::detail, " reporting %s (%d) error: (%d) as rdbms err (%d)\n", range->name,
        static_cast<int>(space), mapped, mapped);
  return mapped;
}

// The session error outranks `number`, which survives only when the record holds no session error.
// With 12151 passed in, a session error of 12547 gives 3113, 12536 gives 3123, 12570 gives 12570
// and 0 gives 12151.
int operation_error(ztv_connection& connection, int number) {
  const TraceScope trace(connection.context, "ztvqer");
  trace(Level::internal, " incoming err = %d\n", number);
  if (number != 0) {
    const int session_error = connection.error().session_error;
    if (std::ranges::count(end_of_file_errors, session_error) != 0) {
      number = result::end_of_file;
      // This state outlasts the record that is cleared below: reset_connection and handle_posted
      // return 3113 when they find it.
      connection.posted = Posted::ended;
    } else if (session_error == session_would_block) {
      number = result::would_block;
    } else if (session_error == session_partly_done) {
      number = result::partly_done;
    } else if (session_error != 0) {
      number = map_error(connection, session_error, ErrorSpace::session);
    }
  }
  // Must follow the tests above, which read the record. It runs for 0 too, so a call with
  // result::ok serves to clear the record.
  clear_error(connection);
  trace(Level::internal, " returning err = %d\n", number);
  return number;
}

void clear_error(ztv_connection& connection) {
  const TraceScope trace(connection.context, "ztvqce");
  if (connection.error_word != nullptr) {
    *connection.error_word = connection.error().transport_secondary;
  }
  connection.error() = {};
}

// Reads the record without clearing it, so it has to run before operation_error or clear_error
// wipes the numbers.
void trace_error(ztv_connection& connection, const char* call) {
  constexpr int checksum_mismatch = 12599;
  const vxsess_error& error = connection.error();
  if (error.session_error == checksum_mismatch && connection.context != nullptr) {
    report_connect_failure(*connection.context, nullptr, error, checksum_mismatch);
  }
  const TraceScope trace(connection.context, "ztvqper", vxutil::Marks::none);
  trace(Level::failure, " error from %s\n", call);
  trace(Level::failure, "   nr err code: %d\n", error.routing_error);
  trace(Level::failure, "   vxsess main err code: %d\n", error.session_error);
  trace(Level::failure, "   vxsess (2)  err code: %d\n", error.session_secondary);
  trace(Level::failure, "   vxxport main err code: %d\n", error.transport_error);
  trace(Level::failure, "   vxxport (2)  err code: %d\n", error.transport_secondary);
  trace(Level::failure, "   vxxport OS   err code: %d\n", error.system_error);
}

void push_call_failure(vxutil_global_context& context, const vxsess_error& error) noexcept {
  constexpr int facility = vxsess::error::facility;
  const int transport_facility = vxsess_transport_facility(error.transport_error);
  // A transport number whose facility is the session's own is left out; only one with a facility
  // of its own is pushed ahead of the session's number.
  if (error.transport_error != 0 && transport_facility != facility) {
    (void)vxutil_err_push(context, {transport_facility, error.transport_error});
  }
  if (error.session_error != 0) (void)vxutil_err_push(context, {facility, error.session_error});
  if (error.routing_error != 0) (void)vxutil_err_push(context, {facility, error.routing_error});
}

}  // namespace ztv
