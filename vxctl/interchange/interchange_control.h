#pragma once

// The control of an interchange: its commands go to its connection manager, which answers a
// control request as the refusal of its call.

#include <cstdint>
#include <string_view>

#include "vxctl/control/control.h"

namespace vxctl::interchange {

/// Results, messages of facility 4.
enum Result : std::uint16_t {
  answered = 0,
  every_address_failed = 9,
  bad_binding = 24,
  name_not_resolved = 28,
  request_not_built = 38,
  no_interchange_file = 44,
  not_a_command = 62,
  no_memory = 63,
};

}  // namespace vxctl::interchange

namespace vxctl {

/// Sends the command word to the connection manager that the state names and puts its answer
/// into the state's output; a result of vxctl::interchange.
[[nodiscard]] std::uint16_t nrgcm(Control& control, std::string_view command);

/// Traces the context as the TRACE_*_VXHCMD keys of intchg.zlk say; false, with the context's
/// trace as it was, when there is no such file.
bool nrg_trace_setup(vxutil_global_context& context);

}  // namespace vxctl
