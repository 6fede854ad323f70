// The naming methods of a build that loads no adapter library: both rows boot code linked in, so
// the start loads nothing and the teardown has no library to free. The table stays inside the
// library that links it.

#include <cstdint>

#include "vxlink/naming.h"
#include "vxlink/naming/adapter_loader.h"
#include "vxlink/naming/adapters.h"

extern "C" const nnf_table_row _NNFGTABLE[] = {
    {"KTPNAMES", nnftboot, "_nnftboot", "nnft"},
    {"ZNAMES", nnfoboot, "_nnfoboot", "nnfo"},
    {nullptr, nullptr, nullptr, nullptr},
};

extern "C" const std::uint16_t _NNFGTENT = 2;

namespace nnf {

bool adapter_present(const nnf_table_row& row) { return row.boot != nullptr; }

bool load_adapter_library(vxutil_global_context& /*context*/, const nnf_table_row& row,
                          nnf_adapter& /*adapter*/, std::optional<sys::Module>& /*library*/) {
  return row.boot != nullptr;
}

}  // namespace nnf
