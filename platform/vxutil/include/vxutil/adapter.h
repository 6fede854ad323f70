#pragma once

#include <cstddef>
#include <cstdint>

#include "vxutil/vxutil.h"

// What a protocol adapter that starts a local server asks of the utility layer. The spawn word of
// an address names the server that a connection started; 0 names none.

/// 0 when an adapter may take the address whose spawn word is `spawn`. `protocol` is the keyword
/// that the transport layer found in the address, `options` is the transport layer's own.
[[nodiscard]] int vxutil_adapter_check(const void* protocol, const void* options,
                                       const std::uint16_t* spawn) noexcept;

/// Ends what the utility layer holds for the spawn word and clears it. Accepts nulls.
void vxutil_adapter_release(vxutil_global_context* context, std::uint16_t* spawn) noexcept;

/// What the utility layer knows of the spawn word `spawn` for the question `what` (1: the server as
/// decimal text), in a buffer of `*length` bytes. Gives the length written, which `*length` also
/// receives, or -1 when the question is unknown or the buffer too small.
[[nodiscard]] int vxutil_adapter_query(int* status, int what, std::uint16_t spawn, char* buffer,
                                       std::size_t* length) noexcept;

/// Puts the low 16 bits of this process's id into `*word`; 0, or -1 for a null word.
int vxutil_process_id(int* status, std::uint16_t* word) noexcept;
