#pragma once

#include "vxutil/vxutil.h"

namespace ztv {

/// Loads the routing files into a context for its connections. Gives the routing code's number.
int set_up_routing(vxutil_global_context& context) noexcept;

/// Frees the routing data of a context after its last connection.
void tear_down_routing(vxutil_global_context& context) noexcept;

}  // namespace ztv
