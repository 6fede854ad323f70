/*
 * Waits with ppoll until a descriptor is ready, a deadline passes or a signal asks for an
 * interruption. wait_for_any copies the watches into poll entries, repeats the poll after harmless
 * signals and writes the results back into the watches. These are left as they were when it fails
 * or is interrupted.
 */
#include "system/wait.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>

namespace sys {
namespace {

constexpr std::size_t max_watches = 8;

}  // namespace

// The kernel ends a poll for every handled signal and does not say which one came. So the wait goes
// on when every handler that could have run asks for restarts.
bool interrupt_requested() {
  constexpr std::array faults = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction action {};
    if (std::ranges::count(faults, signal) != 0) continue;
    if (::sigaction(signal, nullptr, &action) != 0 || (action.sa_flags & SA_RESTART) != 0) continue;
    // The kernel puts a one-shot handler back to the default before it runs, so the handler field
    // no longer shows it; the flag still does.
    const bool just_ran_once = (action.sa_flags & SA_RESETHAND) != 0;
    if (just_ran_once || (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN))
      return true;
  }
  return false;
}

namespace {

int poll_until(std::span<pollfd> polls, Deadline deadline) {
  if (deadline.is_never()) return ::ppoll(polls.data(), polls.size(), nullptr, nullptr);
  const auto left = deadline.left();
  const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
  // With 1.5 seconds left this is 1 second and 500000000 nanoseconds, as the nanosecond part must
  // stay below one second.
  const timespec limit{seconds.count(), std::chrono::nanoseconds(left - seconds).count()};
  return ::ppoll(polls.data(), polls.size(), &limit, nullptr);
}

}  // namespace

Deadline::Clock::duration Deadline::left() const {
  return std::max(moment_ - Clock::now(), Clock::duration::zero());
}

Waited wait_for_any(std::span<Watch> watches, Deadline deadline) {
  if (watches.size() > max_watches) return Waited::failed;
  std::array<pollfd, max_watches> polls{};
  std::ranges::transform(watches, polls.begin(), [](const Watch& watch) {
    const int events = (watch.for_reading ? POLLIN : 0) | (watch.for_writing ? POLLOUT : 0);
    return pollfd{watch.descriptor, static_cast<short>(events), 0};
  });

  int ready = 0;
  // The time left is worked out anew on each pass, so repeated signals do not push the deadline
  // back.
  while ((ready = poll_until({polls.data(), watches.size()}, deadline)) < 0) {
    if (errno != EINTR) return Waited::failed;
    if (interrupt_requested()) return Waited::interrupted;
  }
  // Errors and hang-ups count as ready, so that the caller goes on to read or write and meets the
  // condition there.
  constexpr int ended = POLLERR | POLLHUP | POLLNVAL;
  for (std::size_t i = 0; i < watches.size(); ++i) {
    watches[i].readable = watches[i].for_reading && (polls[i].revents & (POLLIN | ended)) != 0;
    watches[i].writable = watches[i].for_writing && (polls[i].revents & (POLLOUT | ended)) != 0;
  }
  return ready > 0 ? Waited::ready : Waited::timed_out;
}

Waited wait_until_readable(int descriptor, Deadline deadline) {
  Watch watch{.descriptor = descriptor, .for_reading = true};
  return wait_for_any({&watch, 1}, deadline);
}

}  // namespace sys
