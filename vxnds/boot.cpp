// The boot export of the directory adapter, NOVELL: all else is reached through its methods.

#include "vxlink/naming/naming_errors.h"
#include "vxnds/state.h"
#include "vxutil/trace.h"

namespace {

// A method as the framework calls it: whatever memory runs out inside is NNC 400, and nothing is
// thrown back at the framework.
template <auto method>
struct Guarded;

template <class... Arguments, int (*method)(vxutil_global_context*, nnf_adapter*, Arguments...)>
struct Guarded<method> {
  static int call(vxutil_global_context* context, nnf_adapter* adapter, Arguments... arguments) {
    if (context == nullptr) return method(context, adapter, arguments...);
    return vxutil::protect(*context, nnf::nnc_error::no_memory,
                           [&] { return method(context, adapter, arguments...); });
  }
};

// The adapter reads the directory and never changes it.
constexpr nnf_method_vector methods = {
    .query = Guarded<vxnds::vxndsqnm>::call,
    .remove = nullptr,
    .rename = nullptr,
    .update = nullptr,
    .answers = Guarded<vxnds::vxndsans>::call,
    .walk = nullptr,
    .qualify = Guarded<vxnds::vxndsqua>::call,
    .validate_domain = Guarded<vxnds::vxndsvdn>::call,
    .set_default_domain = Guarded<vxnds::vxndssdd>::call,
    .get_default_domain = Guarded<vxnds::vxndsgdd>::call,
    .deinit = Guarded<vxnds::vxndsdei>::call,
};

}  // namespace

extern "C" int _VXNDSBOOT(vxutil_global_context* context, nnf_adapter* adapter) {
  const vxutil::TraceScope trace(context, "vxndsboot");
  if (adapter == nullptr) return 0;
  adapter->methods = &methods;
  adapter->private_state = nullptr;
  return 0;
}
