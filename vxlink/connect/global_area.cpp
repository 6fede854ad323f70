// Attaching connections to the context of their thread, and counting them there.

#include "vxlink/connect/global_area.h"

#include <algorithm>
#include <array>

#include "vxlink/connect/name_resolution.h"
#include "vxlink/connect/numbers.h"
#include "vxlink/connect/routing_data.h"
#include "vxsess/vxsess.h"
#include "vxutil/context.h"
#include "vxutil/files.h"
#include "vxutil/trace.h"

namespace ztv {
namespace {

using vxutil::Level;

constexpr std::uint16_t client_side = 0x0001;
constexpr int substrate_facility = 4;

// What the utility layer is told about a connection's program. Of the flags it reads the
// parameter, trace and log bits; the others have always been set so.
constexpr std::uint16_t client_program_flags = 0x06F9;
constexpr std::uint16_t server_program_flags = 0x06E9;
constexpr const char* banner = "TARVIX (ZTV)";

// Holds the names of the parameters to look up, not their values. A null name, like the server's
// trace_unique, means that this side names no such parameter.
struct SideKeys {
  const char* trace_file;
  const char* trace_directory;
  const char* trace_unique;
  const char* trace_level;
  const char* trace_mask;
  const char* trace_functions;
  const char* log_file;
  const char* log_directory;
  const char* trace_base;
};

constexpr SideKeys client_keys = {
    "TRACE_FILE_CLIENT",  "TRACE_DIRECTORY_CLIENT", "TRACE_UNIQUE_CLIENT",
    "TRACE_LEVEL_CLIENT", "TRACE_MASK_CLIENT",      "TRACE_FUNCTIONS_CLIENT",
    "LOG_FILE_CLIENT",    "LOG_DIRECTORY_CLIENT",   "tarvix"};
constexpr SideKeys server_keys = {
    "TRACE_FILE_SERVER",  "TRACE_DIRECTORY_SERVER", nullptr,
    "TRACE_LEVEL_SERVER", "TRACE_MASK_SERVER",      "TRACE_FUNCTIONS_SERVER",
    "LOG_FILE_SERVER",    "LOG_DIRECTORY_SERVER",   "server"};

/// The texts that a program record points to, which must outlive the call that reads it.
struct ProgramTexts {
  std::string home_directory;
  std::string default_directory;
};

// The record only borrows its directory texts: for a client it points into `texts`, so the caller
// must keep that object alive and unchanged until vxutil_init has read the record. A server's
// record leaves the local parameter file and both directories unset.
vxutil_program_record program_record(bool client, ProgramTexts& texts) {
  const SideKeys& keys = client ? client_keys : server_keys;
  vxutil_program_record record{};
  record.flags = client ? client_program_flags : server_program_flags;
  record.server_side = client ? 0 : 1;
  record.version = vxutil::product_version;
  record.banner_product = banner;
  record.trace_file_key = keys.trace_file;
  record.trace_directory_key = keys.trace_directory;
  record.trace_unique_key = keys.trace_unique;
  record.trace_level_key = keys.trace_level;
  record.trace_mask_key = keys.trace_mask;
  record.trace_functions_key = keys.trace_functions;
  record.log_file_key = keys.log_file;
  record.log_directory_key = keys.log_directory;
  record.system_parameters = {.base = "tarvix", .extension = "zlk"};
  record.trace_file = {.base = keys.trace_base, .extension = "trc"};
  record.log_file = {.base = "tarvix", .extension = "log"};
  if (client) {
    texts.home_directory = vxutil_home_dir().value_or("");
    texts.default_directory = vxutil_default_dir();
    record.local_parameters = {
        .directory = texts.home_directory.c_str(), .base = "tarvix", .extension = "zlk"};
    record.trace_file.directory = texts.default_directory.c_str();
    record.log_file.directory = texts.default_directory.c_str();
  }
  return record;
}

// Several numbers of vxutil_init fold into one here: 202 and 701 both give 6403. A number that is
// neither in the list nor in the switch gives 12158.
int result_of_init(int number) {
  constexpr std::array no_memory = {3, 202, 306, 402, 502, 601, 701, 802, 902};
  if (std::ranges::count(no_memory, number) != 0) return result::no_memory;
  switch (number) {
    case vxutil::error::bad_trace_file: return result::context_trace_failed;
    case vxutil::error::bad_log_file: return result::context_log_failed;
    case vxutil::error::bad_parameter_file: return result::context_parameters_failed;
    default: return result::context_failed;
  }
}

// `texts` is declared here, outside program_record, so that the strings live through vxutil_init.
// `*context` is dereferenced only after that call has returned 0.
int attach(vxutil_global_context** context, std::uint16_t connect_flags) {
  ProgramTexts texts;
  const vxutil_program_record record = program_record((connect_flags & client_side) != 0, texts);
  std::array<char, 256> failure{};
  if (const int number = vxutil_init(context, &record, failure.data(), failure.size())) {
    return result_of_init(number);
  }

  vxutil_global_context& attached = **context;
  const vxutil::TraceScope trace(attached, "ztvqig");
  // A failed registration is traced and the connect goes on.
  if (const int number = vxutil_msg_register(attached, substrate_facility, "NETWORK", "KTP")) {
    trace(Level::failure, "Failed to register KTP emfi, error %d\n", number);
  }
  trace(Level::detail, "Count in the VXUTIL global area is now %d\n", attached.users);
  // The area is made by the context's first connection and shared by later ones. detach_context
  // frees it with the last, so a connection after that starts again from a count of 0.
  if (!attached.interface_area) attached.interface_area = vxutil::make_owned<ztv_global_area>();
  const int users = ++attached.interface_area->users;
  trace(Level::detail, "Count in ZTV global area now: %d\n", users);
  // A failure here is not the connect's: the routing call sets the data up again when it must.
  if (users == 1) set_up_routing(attached);
  return result::ok;
}

}  // namespace

// vxutil_init reports by number, but the strings of the program record can throw when memory runs
// out. The catch turns that into 6403, so that callers have just a number to check.
int attach_context(vxutil_global_context** context, std::uint16_t connect_flags) {
  try {
    return attach(context, connect_flags);
  } catch (const std::bad_alloc&) {
    return result::no_memory;
  }
}

void end_session(ztv_global_area* area, vxsess_context*& session) noexcept {
  // Another connection may have stored its session here since, and that one must stay. The pointer
  // is dropped before the session ends, so that a report does not list adapters from a context
  // that is gone.
  if (area != nullptr && area->session == session) area->session = nullptr;
  vxsess_term(std::exchange(session, nullptr));
}

void detach_context(vxutil_global_context** context) noexcept {
  if (context == nullptr || *context == nullptr) return;
  vxutil_global_context& attached = **context;
  const vxutil::TraceScope trace(attached, "ztvqtg", vxutil::Marks::none);
  if (ztv_global_area* area = attached.interface_area.get()) {
    const int users = --area->users;
    trace(Level::detail, "Count in the ZTV global area is now %d\n", users);
    if (users == 0) {
      // Both take the context, so they run before vxutil_term below. They wait for a count of 0
      // because the context's other connections share what they free.
      tear_down_naming(attached);
      tear_down_routing(attached);
      attached.interface_area.reset();
    }
  }
  // Traced ahead of vxutil_term, while this connection is still counted: 3 users are shown as 2.
  trace(Level::detail, "Count in the VXUTIL global area is now %d\n", attached.users - 1);
  // The caller's pointer is already null when the context is given up, so a second detach returns
  // at the first test.
  vxutil_term(std::exchange(*context, nullptr));
}

}  // namespace ztv
