#pragma once

// The table of names-server statistics, and the MIB that the names control builds from it.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "vxctl/snmp/snmp.h"

namespace nncc {

inline constexpr int table_facility = 5;

namespace error {
using vxutil::ErrorCode;
inline constexpr ErrorCode no_memory_for_slots{table_facility, 1342};
inline constexpr ErrorCode bad_row_name{table_facility, 1343};
}  // namespace error

}  // namespace nncc

inline constexpr std::size_t nncc_mib_size = 168;

/// One row of the table of statistics.
struct nmp_mib_row {
  nmp_syntax syntax;
  std::array<std::uint8_t, 2> unused;
  std::uint8_t flags;
  std::uint16_t statistic_id;  ///< the message of the names control that labels it, or 0
  char name[30];               ///< dotted decimal
};

[[nodiscard]] std::span<const nmp_mib_row> nmp_mib_rows();

/// Slot i is row i, its name parsed. Raises nncc::error on failure.
[[nodiscard]] nmp_mib nncc_make_mib(vxutil_global_context& context);
