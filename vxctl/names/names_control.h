#pragma once

// The control of names servers: their versions, statistics and settings, each read or set with
// one SNMP request over the names client's streams.

#include <span>
#include <string>

#include "vxctl/control/control.h"
#include "vxctl/names/value_text.h"

namespace nncc::error {
inline constexpr vxutil::ErrorCode no_server_named{label_facility, 5};
inline constexpr vxutil::ErrorCode request_ended{label_facility, 6};
inline constexpr vxutil::ErrorCode reply_not_usable{label_facility, 7};
inline constexpr vxutil::ErrorCode no_such_variable{label_facility, 8};
inline constexpr vxutil::ErrorCode password_not_set{label_facility, 9};
inline constexpr vxutil::ErrorCode server_not_resolved{label_facility, 10};
inline constexpr vxutil::ErrorCode unknown_server{label_facility, 11};
inline constexpr vxutil::ErrorCode no_such_setting{label_facility, 13};
inline constexpr vxutil::ErrorCode set_without_value{label_facility, 23};
inline constexpr vxutil::ErrorCode no_names_servers{label_facility, 24};
inline constexpr vxutil::ErrorCode no_memory_for_control{label_facility, 1361};
}  // namespace nncc::error

/// The names control of one context, shared by its names-server states.
struct nncc_context {
  std::string community;  ///< the password that every request carries
  nmp_mib mib;
  nncc::Units units;
  int states = 0;  ///< the names-server states that use it
};

namespace vxctl {

/// Starts the names control of the context, or counts one more state of the one that runs.
void nnccini_init(vxutil_global_context& context);
/// Ends the names control when its last state goes.
void nnccdei_deinit(vxutil_global_context& context) noexcept;
/// The password that every request carries, transformed unless the parameters say otherwise.
void nnccspw_set_my_passwd(vxutil_global_context& context, std::string_view password);

/// The names-server rows' handler, by the state's command id.
void nncc_request(Control& control, std::span<const std::string> arguments,
                  std::uint16_t request_flags);

}  // namespace vxctl
