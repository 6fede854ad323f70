#include "vxutil/time.h"

#include <array>
#include <ctime>
#include <thread>

#include "vxutil/format.h"

using std::chrono::floor;
using std::chrono::steady_clock;
using std::chrono::system_clock;
using Hundredths = std::chrono::duration<std::int64_t, std::centi>;

std::int64_t vxutil_time_current() noexcept {
  static const auto offset =
      system_clock::now().time_since_epoch() - steady_clock::now().time_since_epoch();
  return floor<Hundredths>(steady_clock::now().time_since_epoch() + offset).count();
}

std::uint32_t vxutil_timer_lap(steady_clock::time_point& mark) noexcept {
  const auto previous = mark;
  mark = steady_clock::now();
  return static_cast<std::uint32_t>(std::chrono::round<Hundredths>(mark - previous).count());
}

std::string vxutil_time_text() {
  const auto now = system_clock::now();
  const auto second = floor<std::chrono::seconds>(now);
  const std::time_t time = system_clock::to_time_t(second);
  std::tm local{};
  ::localtime_r(&time, &local);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%F %T", &local);
  return vxutil::format("%s.%03d",
                        {text.data(), floor<std::chrono::milliseconds>(now - second).count()});
}

void vxutil_sleep(std::chrono::microseconds time) { std::this_thread::sleep_for(time); }
