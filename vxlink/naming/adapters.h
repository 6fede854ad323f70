#pragma once

// The boot functions of the adapters that are linked into the framework.

#include "vxlink/naming.h"

/// The names-file adapter, KTPNAMES.
int nnftboot(vxutil_global_context* context, nnf_adapter* adapter);
/// The names-server adapter, ZNAMES.
int nnfoboot(vxutil_global_context* context, nnf_adapter* adapter);
