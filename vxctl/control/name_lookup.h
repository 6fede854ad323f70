#pragma once

// The lookup of a service's name through the naming methods that the library holds.

#include <string>

#include "vxutil/vxutil.h"

namespace vxctl {

struct NameLookup {
  bool found = false;
  std::string address;    ///< what the name stands for, when found
  std::string qualified;  ///< the name as the naming methods completed it, or as it was given
};

/// Resolves a name of at most 255 characters. A failure leaves the methods' errors on the stack.
[[nodiscard]] NameLookup look_up_name(vxutil_global_context& context, const std::string& name);

/// Ends the naming framework that a resolution started: its adapters hold state until it ends.
void end_naming(vxutil_global_context& context) noexcept;

}  // namespace vxctl
