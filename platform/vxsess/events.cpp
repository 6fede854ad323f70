// Waits for something to arrive on one or more connections.
#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "platform/vxsess/line.h"
#include "vxsess/vxsess.h"

namespace vxsess {
namespace {

sys::Deadline deadline_of(const vxsess_wait_params& params) {
  // A negative timeout waits without limit, while 0 only looks at what is there already.
  if (params.timeout_seconds < 0) return sys::Deadline::never();
  return sys::Deadline::after(std::chrono::seconds(params.timeout_seconds));
}

/// ppoll until the deadline; the kernel's own EINTR when a signal interrupts it.
int poll_until(std::span<pollfd> polls, sys::Deadline deadline) {
  for (;;) {
    int ready = 0;
    if (deadline.is_never()) {
      ready = ::ppoll(polls.data(), polls.size(), nullptr, nullptr);
    } else {
      // Worked out anew on each pass, so that signals which restart the wait do not extend it.
      // With 2.5 seconds left the limit is 2 seconds and 500000000 nanoseconds.
      const auto left = deadline.left();
      const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
      const timespec limit{seconds.count(), std::chrono::nanoseconds(left - seconds).count()};
      ready = ::ppoll(polls.data(), polls.size(), &limit, nullptr);
    }
    // A signal ends the wait only when an interrupt was requested; after any other the loop waits
    // again.
    if (ready >= 0 || errno != EINTR || sys::interrupt_requested()) return ready;
  }
}

}  // namespace
}  // namespace vxsess

int vxsess_event_setup(vxsess_context& session, std::span<vxsess_connection* const> connections,
                       const vxsess_wait_params& params, vxsess_error* result) {
  using namespace vxsess;
  // All connections are checked before any is added, so a bad one leaves the watch list as it was.
  for (vxsess_connection* connection : connections) {
    if (connection == nullptr || !connection->line) {
      return result != nullptr ? record(*result, {error::end_of_file, 0}) : -1;
    }
  }
  try {
    for (vxsess_connection* connection : connections) {
      Line* line = connection->line.get();
      // A line is on one session's list at most, and only once. Setup adds to the list: lines
      // watched earlier stay on it until they end or another session takes them.
      if (line->watcher == &session) continue;
      if (line->watcher != nullptr) std::erase(line->watcher->watched, line);
      session.watched.push_back(line);
      line->watcher = &session;
    }
  } catch (const std::bad_alloc&) {
    return result != nullptr ? record(*result, {error::transport_failed, ENOMEM}) : -1;
  }
  session.wait = params;
  return 0;
}

// With a connection, waits on that one alone, whether or not it is watched; without one, on every
// watched line. Results are left in each connection's event, so a return of 0 with all events none
// means that the time ran out.
int vxsess_event_wait(vxsess_context& session, vxsess_connection* connection) {
  using namespace vxsess;
  std::span<Line* const> lines = session.watched;
  Line* single = connection != nullptr ? connection->line.get() : nullptr;
  if (connection != nullptr)
    lines = single != nullptr ? std::span(&single, 1) : std::span<Line* const>();
  vxsess_connection* reporter = connection;
  // With no connection named, a failure goes to the record of the first watched line's owner.
  if (reporter == nullptr && !lines.empty()) reporter = lines.front()->owner;
  if (lines.empty()) {
    return reporter != nullptr ? record(reporter->error, {error::end_of_file, 0}) : -1;
  }
  for (Line* line : lines) line->owner->event = static_cast<std::uint8_t>(Event::none);

  // What was read ahead is there at once.
  bool any = false;
  // Bytes already in a line's buffer have left the socket, so ppoll would not see them and could
  // sleep while they wait.
  for (Line* line : lines) {
    if (line->has_unread()) {
      line->owner->event = static_cast<std::uint8_t>(Event::incoming);
      any = true;
    }
  }
  if (any) return 0;

  constexpr std::size_t few = 8;
  std::array<pollfd, few> some{};
  vxutil::Vector<pollfd> many;
  std::span<pollfd> polls(some.data(), std::min(lines.size(), few));
  // Up to 8 lines use the array on the stack; a ninth moves them all to an allocated one.
  if (lines.size() > few) {
    many.resize(lines.size());
    polls = many;
  }
  // Keeps the order of the lines, so that entry i below answers for line i.
  std::ranges::transform(lines, polls.begin(), [](const Line* line) {
    return pollfd{line->descriptor(), POLLIN, 0};
  });
  const int ready = poll_until(polls, deadline_of(session.wait));
  if (ready < 0) {
    // Taken before anything else can change errno.
    const bool interrupted = errno == EINTR;
    return record(reporter->error, {interrupted ? error::interrupted : error::transport_failed,
                                    interrupted ? 0 : errno});
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const short seen = polls[i].revents;
    // Input is looked at first: when POLLIN and POLLHUP come together, the event is incoming, so
    // what the far end sent before closing can still be received.
    if ((seen & POLLIN) != 0) {
      lines[i]->owner->event = static_cast<std::uint8_t>(Event::incoming);
    } else if ((seen & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      lines[i]->owner->event = static_cast<std::uint8_t>(Event::ended);
    }
  }
  return 0;
}
