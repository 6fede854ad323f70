#pragma once

#include <chrono>
#include <cstdint>
#include <string>

/// Hundredths of a second since 1970. It never goes back, even when the system's clock is set.
[[nodiscard]] std::int64_t vxutil_time_current() noexcept;

/// The hundredths of a second since `mark`, which becomes the present.
std::uint32_t vxutil_timer_lap(std::chrono::steady_clock::time_point& mark) noexcept;

/// The local date and time, as 1999-12-31 23:59:59.999.
[[nodiscard]] std::string vxutil_time_text();

void vxutil_sleep(std::chrono::microseconds time);
