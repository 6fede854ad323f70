#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vxutil/name_value.h"
#include "vxutil/result.h"
#include "vxutil/vxutil.h"

namespace ztv {

/// The longest descriptor that a connect can carry, without its NUL.
inline constexpr std::size_t max_descriptor_length = 4095;
/// A name or descriptor that the caller gives is shorter than this.
inline constexpr std::size_t name_limit = 255;

/// A complete connect descriptor, or the connect interface's number for why there is none.
struct Descriptor {
  int result = 0;
  std::string text;
};

/// Turns what a caller named into the descriptor to call (`ztvqrn`): a descriptor is taken as it
/// stands, a service name is resolved. On the client side each description gains its connect
/// data, and a resolved name an IPC address keyed by the name.
[[nodiscard]] Descriptor build_descriptor(vxutil_global_context& context, std::uint16_t flags,
                                          std::string_view name);

/// Puts an IPC address keyed by `key` in front of the addresses of each description that has no
/// PATH_LIST, and keeps the order of descriptions and of addresses. Fails with a number of this
/// interface.
[[nodiscard]] int insert_ipc_address(vxutil::Binding& tree, std::string_view key);

/// Gives one description its connect data (`ztvqrncd`): the CID of this client, and the server
/// kind and registration that the parameters ask for. Wraps a bare address in a description.
void complete_description(vxutil_global_context& context, vxutil::Binding& description);

}  // namespace ztv
