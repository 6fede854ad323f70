#pragma once

#include "vxsess/vxsess.h"

namespace ztv {

/// Places the call of one description: the routing call, which finds the next hop and connects
/// there. 0, or -1 with the numbers in `error`.
[[nodiscard]] int place_call(vxsess_context& session, vxsess_connection& connection,
                             nri_buffer& descriptor, nri_buffer& reply, vxsess_connect_info& info,
                             vxsess_error& error);

}  // namespace ztv
