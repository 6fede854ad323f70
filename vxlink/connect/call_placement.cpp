/*
 * Passes its arguments on to `_NRICALL` as pointers, which being references are never null, and
 * returns its result unchanged.
 */
#include "vxlink/connect/call_placement.h"

#include "vxlink/routing.h"

namespace ztv {

int place_call(vxsess_context& session, vxsess_connection& connection, nri_buffer& descriptor,
               nri_buffer& reply, vxsess_connect_info& info, vxsess_error& error) {
  return _NRICALL(&session, &connection, &descriptor, &reply, &info, &error);
}

}  // namespace ztv
