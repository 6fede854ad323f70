// The fatal-connect report: what a failed connect leaves in the log for whoever has to mend it.

#include <string>

#include "vxlink/connect/errors.h"
#include "vxlink/connect/global_area.h"
#include "vxsess/vxsess.h"
#include "vxutil/format.h"
#include "vxutil/time.h"
#include "vxxport/vxxport.h"

namespace ztv {
namespace {

constexpr int checksum_mismatch = 12599;
constexpr int adapter_unknown = 12539;
constexpr int last_adapter = 12540;
constexpr int adapter_missing = vxsess::error::not_installed;
constexpr int past_last_adapter = vxsess::error::past_last_adapter;

/// The interface's own version line, then one for each protocol adapter that is installed.
std::string version_text(vxsess_context* session) {
  std::string text = vxutil_version_banner("KTP", vxutil::product_version) + "\n";
  // Without a session context the list ends with the interface's own line. That is also the case
  // once end_session has taken the session out of the area.
  if (session == nullptr) return text;
  for (std::uint16_t index = 1; index <= vxxport_adapter_count; ++index) {
    std::string adapter;
    const int found = vxsess_adapter_info(*session, index, vxsess::AdapterItem::version, adapter);
    // A gap in the adapter numbers, so the next index is still tried.
    if (found == adapter_missing) continue;
    if (found == past_last_adapter || found == adapter_unknown) break;
    text.append("\t").append(adapter).append("\n");
    // Tested after the append, because the last adapter's version belongs in the list, whereas the
    // two endings above add nothing to it.
    if (found == last_adapter) break;
  }
  return text;
}

void write_error_struct(vxutil_global_context& context, const vxsess_error& error) {
  vxutil::Stream& log = context.log;
  // The texts of the routing, session and transport numbers follow their lines.
  const auto line = [&](const char* label, int number, bool with_text,
                        int facility = vxsess::error::facility) {
    vxutil_stream_printf(log, "    %s: %d\n", label, number);
    // A number of 0 gets its line but no text, as there is no error to look up.
    if (with_text && number != 0) {
      log.write("    ");
      vxsess_error_print(context, log, number, facility);
    }
  };
  log.write("  Ktp error struct:\n");
  line("nr err code", error.routing_error, true);
  line("vxsess main err code", error.session_error, true);
  line("vxsess secondary err code", error.session_secondary, false);
  // A transport number may belong to a facility other than the session's, so its facility is
  // worked out from the number instead of being left at the default.
  line("vxxport main err code", error.transport_error, true,
       vxsess_transport_facility(error.transport_error));
  line("vxxport secondary err code", error.transport_secondary, false);
  line("vxxport OS err code", error.system_error, false);
}

void write_report(vxutil_global_context& context, const char* descriptor, const vxsess_error& error,
                  int number) {
  vxutil::Stream& log = context.log;
  log.write("\n\n" + std::string(71, '*'));
  // The descriptor decides first: with one given, 12599 gets the ordinary heading too. The
  // checksum heading needs a null descriptor, which is what trace_error passes.
  if (descriptor != nullptr) {
    vxutil_stream_printf(log, "\nFatal ZTV connect error %d, connecting to:\n %s\n", number,
                         descriptor);
  } else if (number == checksum_mismatch) {
    vxutil_stream_printf(log, "\nZTV cryptographic checksum mismatch error: %d.\n", number);
  } else {
    vxutil_stream_printf(log, "\nFatal ZTV connect error %d.\n", number);
  }
  // The context may have no area, and version_text is then given a null session.
  const ztv_global_area* area = context.interface_area.get();
  vxutil_stream_printf(log, "\n  VERSION INFORMATION:\n\t%s",
                       version_text(area != nullptr ? area->session : nullptr).c_str());
  vxutil_stream_printf(log, "  Time: %s\n", vxutil_time_text().c_str());
  if (context.trace.level > 0) {
    vxutil_stream_printf(log, "  Tracing to file: %s\n", context.trace.stream.name().c_str());
  } else {
    log.write("  Tracing not turned on.\n");
  }
  // Left out when the record holds no failure, so a report can end with the line about tracing.
  if (error.failed()) write_error_struct(context, error);
}

}  // namespace

// Only bad_alloc is caught. The function is noexcept, so another exception out of write_report
// would end the program through std::terminate; code added there must not let one escape.
void report_connect_failure(vxutil_global_context& context, const char* descriptor,
                            const vxsess_error& error, int number) noexcept {
  try {
    write_report(context, descriptor, error, number);
  } catch (const std::bad_alloc&) {
    // A report cut short must not change the connect's result.
  }
}

}  // namespace ztv
