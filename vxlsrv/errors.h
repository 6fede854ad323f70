#pragma once

#include <cstdint>

// The local-server adapter's error numbers, which the adapter and its bridges put into the
// transport layer's error record.
namespace vxlsrv::error {

inline constexpr std::uint16_t no_memory = 501;
inline constexpr std::uint16_t bad_request = 502;
inline constexpr std::uint16_t no_program = 503;
inline constexpr std::uint16_t unsupported = 504;
inline constexpr std::uint16_t not_now = 506;
inline constexpr std::uint16_t end_of_file = 507;
inline constexpr std::uint16_t type_six = 516;
inline constexpr std::uint16_t no_channel = 517;
inline constexpr std::uint16_t start_refused = 519;
inline constexpr std::uint16_t failed = 530;
inline constexpr std::uint16_t start_call_failed = 102;

}  // namespace vxlsrv::error
