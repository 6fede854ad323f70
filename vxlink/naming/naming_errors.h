#pragma once

// The error numbers that the naming framework and its adapters report.

#include "vxlink/names/names_errors.h"
#include "vxlink/naming.h"
#include "vxutil/result.h"

namespace nnf {

using vxutil::ErrorCode;

inline constexpr ErrorCode not_an_address{NNF_FACILITY, NNF_NOT_AN_ADDRESS};
inline constexpr ErrorCode no_adapter{NNF_FACILITY, NNF_NO_ADAPTER};
inline constexpr ErrorCode unknown_adapter{NNF_FACILITY, NNF_UNKNOWN_ADAPTER};
inline constexpr ErrorCode unsupported{NNF_FACILITY, NNF_UNSUPPORTED};

/// The names client's numbers that the framework shares with it.
namespace nnc_error {
inline constexpr ErrorCode no_memory{nnc::facility, 400};
inline constexpr ErrorCode start_failed{nnc::facility, 401};
inline constexpr ErrorCode release_failed{nnc::facility, 402};
inline constexpr ErrorCode no_context{nnc::facility, 403};
inline constexpr ErrorCode buffer_too_small{nnc::facility, 404};
inline constexpr ErrorCode not_found{nnc::facility, 406};
inline constexpr ErrorCode no_record_of_type{nnc::facility, 408};
inline constexpr ErrorCode no_server_answered{nnc::facility, 409};
inline constexpr ErrorCode bad_default_domain{nnc::facility, 411};
inline constexpr ErrorCode bad_name{nnc::facility, 412};
inline constexpr ErrorCode names_file_failure{nnc::facility, 413};
inline constexpr ErrorCode bad_text_value{nnc::facility, 414};
inline constexpr ErrorCode bad_data_type{nnc::facility, 423};
inline constexpr ErrorCode bad_address_value{nnc::facility, 424};
inline constexpr ErrorCode unknown_type{nnc::facility, 426};
inline constexpr ErrorCode bad_meta_value{nnc::facility, 428};
}  // namespace nnc_error

/// The number that a null context gives where nothing can be recorded.
inline constexpr int no_context_result = 2;

}  // namespace nnf
