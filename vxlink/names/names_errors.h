#pragma once

// The errors of the names client's facility (NNC) that the message layer reports.

#include <cstddef>
#include <new>

#include "vxutil/errors.h"
#include "vxutil/result.h"

namespace nnc {

inline constexpr int facility = 8;

namespace error {
using vxutil::ErrorCode;
inline constexpr ErrorCode stream_not_established{facility, 4};
inline constexpr ErrorCode message_malformed{facility, 50};
inline constexpr ErrorCode message_inconsistent{facility, 51};
inline constexpr ErrorCode version_unsupported{facility, 52};
inline constexpr ErrorCode element_unreadable{facility, 53};
inline constexpr ErrorCode no_memory_for_pool{facility, 1001};
inline constexpr ErrorCode message_not_in_use{facility, 1002};
inline constexpr ErrorCode bad_message_type{facility, 1003};
inline constexpr ErrorCode element_unwritable{facility, 1004};
inline constexpr ErrorCode no_memory_for_records{facility, 1010};
inline constexpr ErrorCode no_memory_for_more_records{facility, 1011};
inline constexpr ErrorCode no_memory_for_objects{facility, 1012};
inline constexpr ErrorCode no_memory_for_more_objects{facility, 1013};
inline constexpr ErrorCode no_memory_for_types{facility, 1014};
inline constexpr ErrorCode no_memory_for_more_types{facility, 1015};
inline constexpr ErrorCode bad_type_to_reuse{facility, 1016};
inline constexpr ErrorCode bad_type_to_free{facility, 1017};
inline constexpr ErrorCode no_memory_for_pool_block{facility, 1018};
inline constexpr ErrorCode value_type_unwritable{facility, 1132};
inline constexpr ErrorCode value_type_unreadable{facility, 1133};
inline constexpr ErrorCode value_type_untraceable{facility, 1134};
inline constexpr ErrorCode no_memory_for_name{facility, 1137};
inline constexpr ErrorCode no_memory_for_value{facility, 1138};
}  // namespace error

/// Runs `body`, and raises `code` with the byte count should memory run out inside it.
template <class Body>
void raising_on_no_memory(vxutil_global_context& context, vxutil::ErrorCode code, std::size_t bytes,
                          Body&& body) {
  try {
    body();
  } catch (const std::bad_alloc&) {
    vxutil_err_raise(context, code, {bytes});
  }
}

}  // namespace nnc
