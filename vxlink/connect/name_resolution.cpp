#include "vxlink/connect/name_resolution.h"

#include "vxutil/context.h"

namespace ztv {

// The one place where a connect asks the naming framework. No naming method is linked into this
// library yet, so every name is one that the framework cannot resolve.
NamingAnswer resolve_name(vxutil_global_context& /*context*/, std::string_view /*name*/) {
  return {.result = naming_not_found};
}

void tear_down_naming(vxutil_global_context& context) noexcept { context.naming.reset(); }

}  // namespace ztv
