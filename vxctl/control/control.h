#pragma once

// What the library keeps for one controlled service, behind the host's vxctl_state.

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vxctl/control/output.h"
#include "vxctl/vxctl.h"
#include "vxsess/connection.h"
#include "vxsess/vxsess.h"
#include "vxutil/result.h"

namespace vxctl {

inline constexpr int facility = 31;
inline constexpr int network_facility = 4;

namespace error {
using vxutil::ErrorCode;
inline constexpr ErrorCode no_memory{network_facility, 1168};
inline constexpr ErrorCode no_such_command{network_facility, 1168};
inline constexpr ErrorCode password_not_transformed{network_facility, 1109};
inline constexpr ErrorCode service_not_controlled{facility, 900};
}  // namespace error

/// The flags of a row of the command table.
enum : std::uint16_t {
  row_readable = 0x02,
  row_settable = 0x04,
  row_command = 0x40,
};

/// A listener's connection and output.
struct ListenerRecord {
  static constexpr std::uint16_t serves_interface = 4;

  vxutil_global_context* context = nullptr;
  vxsess::SessionUse session;
  std::uint16_t flags = 0;
  std::string name;
  const std::string* password = nullptr;  ///< the transformed password of the request, or null
  vxsess_connection connection;
  Output output;
};

}  // namespace vxctl

struct vxctl_control;

namespace vxctl {

using Control = vxctl_control;

/// Runs one request. The arguments are the keyword and then the value, for a listener; the value
/// or else the name, then the name when there is a value, for a names server. Fails by raising.
using Handler = void (*)(Control& control, std::span<const std::string> arguments,
                         std::uint16_t request_flags);

struct CommandRow {
  const char* keyword;
  Handler handler;  ///< null for an interchange, whose connection manager serves every request
  std::uint16_t flags;
  std::uint16_t service_type;
  std::uint16_t command_id;
  std::uint16_t value_type;
};

/// The ids that a service owns, in order.
struct IdRange {
  std::uint16_t first = 0;
  std::uint16_t last = 0;
};

[[nodiscard]] std::span<const CommandRow> command_table();
[[nodiscard]] IdRange id_range(std::uint16_t service_type);
/// The row of that service and id, or null.
[[nodiscard]] const CommandRow* find_row(std::uint16_t service_type, std::uint16_t command_id);

}  // namespace vxctl

/// The library's side of a vxctl_state.
struct vxctl_control {
  vxctl_state* state = nullptr;
  vxutil_global_context* context = nullptr;
  std::string name;
  std::optional<std::string> password;  ///< transformed; never the clear text
  std::optional<std::string> extra;
  vxctl::Output output;  ///< of a names server and an interchange

  std::vector<vxctl_list_entry> commands;
  std::vector<vxctl_list_entry> parameters;
  std::deque<std::string> help_texts;  ///< what the lists point at

  vxctl::ListenerRecord listener;
  vxsess::SessionUse interchange_session;
  bool names_started = false;
  /// The number of a reply when its text shows it otherwise, such as an interval in words.
  std::optional<std::int32_t> number_value;
  /// The texts that a get or get-all hands out, kept until the next request.
  std::deque<std::string> handed_out;
};

namespace vxctl {

/// The listener rows' handler.
void vxctl_listener_request(Control& control, std::span<const std::string> arguments,
                            std::uint16_t request_flags);

/// Places a control request with `request` as its connect data. What the far end answered, by
/// accepting or refusing the call, comes back in `reply`, cut at `room`; the numbers of the
/// outcome are also left in the connection's error record.
[[nodiscard]] vxsess_error control_call(vxsess_context* session, vxsess_connection& connection,
                                        std::string request, std::size_t room, std::string& reply);

/// The password in the form that a service compares, raising password_not_transformed.
[[nodiscard]] std::string transform_password(vxutil_global_context& context,
                                             std::string_view password);

}  // namespace vxctl
