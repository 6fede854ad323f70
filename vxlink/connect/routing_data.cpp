#include "vxlink/connect/routing_data.h"

#include "vxlink/routing/routing_record.h"

namespace ztv {

int set_up_routing(vxutil_global_context& context) noexcept { return nrigbi(&context); }

void tear_down_routing(vxutil_global_context& context) noexcept { nrigbd(&context); }

}  // namespace ztv
