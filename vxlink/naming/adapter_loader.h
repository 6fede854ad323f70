#pragma once

#include <optional>

#include "system/module.h"
#include "vxlink/naming.h"

namespace nnf {

/// Whether a row's adapter is there: linked in, or with its library's file in the home. Opens
/// nothing.
[[nodiscard]] bool adapter_present(const nnf_table_row& row);

/// Loads the library of a row that has no linked boot function and finds its boot export. False
/// when the library is missing, is no library, or lacks the export; nothing is recorded then.
[[nodiscard]] bool load_adapter_library(vxutil_global_context& context, const nnf_table_row& row,
                                        nnf_adapter& adapter, std::optional<sys::Module>& library);

}  // namespace nnf
