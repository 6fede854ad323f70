#include <cstdint>

#include "vxlink/naming.h"
#include "vxlink/naming/adapters.h"

// The naming methods that a naming path can name. Other libraries read this table by address, so
// the rows keep their order.
extern "C" const nnf_table_row _NNFGTABLE[] = {
    {"KTPNAMES", nnftboot, "_nnftboot", "nnft"},
    {"ZNAMES", nnfoboot, "_nnfoboot", "nnfo"},
    {"NOVELL", nullptr, "_vxndsboot", "vxnds"},
    {nullptr, nullptr, nullptr, nullptr},
};

extern "C" const std::uint16_t _NNFGTENT = 3;
