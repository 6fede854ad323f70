#pragma once

#include <string>
#include <string_view>

#include "vxutil/vxutil.h"

namespace ztv {

/// The number of the naming framework for a name that it cannot resolve.
inline constexpr int naming_not_found = 404;

/// What the naming framework made of a service name.
struct NamingAnswer {
  int result = 0;  ///< 0, or the framework's number
  std::string descriptor;
  std::string qualified_name;  ///< the name as the answering adapter qualified it
};

/// Resolves a service name through the naming framework, which is started for this one resolution
/// and torn down again before this returns.
[[nodiscard]] NamingAnswer resolve_name(vxutil_global_context& context, std::string_view name);

/// Frees whatever is left of the naming framework of a context.
void tear_down_naming(vxutil_global_context& context) noexcept;

}  // namespace ztv
