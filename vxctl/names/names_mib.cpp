// Building the MIB of the names control from its table of statistics.
#include "vxctl/names/names_mib.h"

#include "vxutil/errors.h"

nmp_mib nncc_make_mib(vxutil_global_context& context) {
  const std::span<const nmp_mib_row> rows = nmp_mib_rows();
  nmp_mib mib;
  vxutil::raising_on_no_memory(context, nncc::error::no_memory_for_slots,
                               [&] { mib.slots.resize(rows.size()); });
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const nmp_mib_row& row = rows[index];
    nmp_variable& slot = mib.slots[index];
    slot.syntax = row.syntax;
    slot.flags = row.flags;
    slot.statistic_id = row.statistic_id;
    if (!nmp_text_to_oid(context, row.name, false, slot.name)) {
      vxutil_err_raise(context, nncc::error::bad_row_name, {index});
    }
  }
  return mib;
}
