// The boot export of the directory adapter, NOVELL: all else is reached through its methods.

#include "vxnds/state.h"
#include "vxutil/trace.h"

namespace {

// The adapter reads the directory and never changes it.
constexpr nnf_method_vector methods = {
    .query = vxnds::vxndsqnm,
    .remove = nullptr,
    .rename = nullptr,
    .update = nullptr,
    .answers = vxnds::vxndsans,
    .walk = nullptr,
    .qualify = vxnds::vxndsqua,
    .validate_domain = vxnds::vxndsvdn,
    .set_default_domain = vxnds::vxndssdd,
    .get_default_domain = vxnds::vxndsgdd,
    .deinit = vxnds::vxndsdei,
};

}  // namespace

extern "C" int _VXNDSBOOT(vxutil_global_context* context, nnf_adapter* adapter) {
  const vxutil::TraceScope trace(context, "vxndsboot");
  if (adapter == nullptr) return 0;
  adapter->methods = &methods;
  adapter->private_state = nullptr;
  return 0;
}
