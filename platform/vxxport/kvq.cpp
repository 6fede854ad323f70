// The kvq adapter lives in a library of its own, which is loaded when an address needs it.
#include "platform/vxxport/address.h"
#include "system/module.h"
#include "vxxport/vxxport.h"

namespace vxxport {

bool open_kvq(const Target& /*target*/, sys::Deadline /*deadline*/, Opened& opened) {
  const auto& entry = vxxport_adapter_table[static_cast<int>(Protocol::kvq) - 1];
  const auto library = sys::Module::load(sys::module_path(entry.library));
  // Until the adapter's entry vector is known here, an adapter library that is present serves no
  // call either.
  (void)library;
  return fail(opened.failure, error_number::no_protocol, Step::adapter);
}

}  // namespace vxxport
