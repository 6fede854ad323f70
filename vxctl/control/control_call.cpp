// The call that carries a control request to a listener or a connection manager.
#include <algorithm>

#include "vxctl/control/control.h"
#include "vxlink/routing.h"

namespace vxctl {

vxsess_error control_call(vxsess_context* session, vxsess_connection& connection,
                          std::string request, std::size_t room, std::string& reply) {
  reply.assign(room, '\0');
  nri_buffer descriptor{static_cast<std::uint16_t>(request.size()),
                        static_cast<std::uint16_t>(request.size() + 1), request.data()};
  nri_buffer answer{0, static_cast<std::uint16_t>(reply.size()), reply.data()};
  vxsess_connect_info info;
  info.call_flags = vxsess::call::client | vxsess::call::control;
  connection.error = {};
  static_cast<void>(_NRICALL(session, &connection, &descriptor, &answer, &info, nullptr));
  reply.resize(std::min<std::size_t>(answer.length, reply.size()));
  return connection.error;
}

}  // namespace vxctl
