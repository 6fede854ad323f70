#pragma once

#include <chrono>
#include <span>

namespace sys {

/// The moment at which a wait gives up, on the monotonic clock.
class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  [[nodiscard]] static Deadline never() { return Deadline(Clock::time_point::max()); }
  [[nodiscard]] static Deadline after(Clock::duration time) {
    return Deadline(Clock::now() + time);
  }

  [[nodiscard]] bool is_never() const { return moment_ == Clock::time_point::max(); }
  [[nodiscard]] bool passed() const { return !is_never() && Clock::now() >= moment_; }
  /// Never negative.
  [[nodiscard]] Clock::duration left() const;

 private:
  explicit Deadline(Clock::time_point moment) : moment_(moment) {}

  Clock::time_point moment_;
};

/// One descriptor of a wait. A descriptor in error or at its end counts as ready.
struct Watch {
  int descriptor = -1;
  bool for_reading = false;
  bool for_writing = false;
  bool readable = false;  ///< set by the wait
  bool writable = false;  ///< set by the wait
};

enum class Waited { ready, timed_out, interrupted, failed };

/// Waits until one of at most eight descriptors is ready. An interrupt is a signal whose handler
/// was installed without SA_RESTART.
[[nodiscard]] Waited wait_for_any(std::span<Watch> watches, Deadline deadline);

[[nodiscard]] Waited wait_until_readable(int descriptor, Deadline deadline);

/// After a system call gave EINTR: whether that counts as an interrupt, that is, whether a handler
/// that was installed without SA_RESTART could have run. Otherwise the call is simply made again.
[[nodiscard]] bool interrupt_requested();

}  // namespace sys
