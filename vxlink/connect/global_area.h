#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vxutil/vxutil.h"

struct vxsess_context;

/// What the connect interface keeps in a context: it lives from the first connection of the
/// context to the end of the last.
struct ztv_global_area {
  int users = 0;  ///< the connections attached
  /// A descriptor that the client handed over. Its CID/USER stands in for the local user's name.
  std::optional<std::string> client_descriptor;
  /// The session context of the latest connect; the fatal-connect report lists its adapters.
  vxsess_context* session = nullptr;
  int server_connections = 0;
  int server_word = 0;
};

namespace ztv {

/// Attaches a connection to the calling thread's context (`ztvqig`): sets the context up as a
/// client's or a server's, and counts the connection. The first connection of a context sets the
/// routing data up. Gives 0 or a number of this interface, with `*context` set on success.
[[nodiscard]] int attach_context(vxutil_global_context** context, std::uint16_t connect_flags);

/// Ends a connection's session context, which the report then no longer lists adapters from.
void end_session(ztv_global_area* area, vxsess_context*& session) noexcept;

/// The partner of attach_context (`ztvqtg`). The last connection frees the naming framework and
/// the routing data. Accepts null.
void detach_context(vxutil_global_context** context) noexcept;

}  // namespace ztv
