#include "system/event.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "system/places.h"

namespace sys {
namespace {

using Word = std::atomic_ref<std::uint32_t>;

/// The event's shared memory: the word, then the count of sleepers.
constexpr std::size_t state_size = 2 * sizeof(std::uint32_t);
constexpr std::uint32_t signalled = 1;
constexpr std::uint32_t one_setter = 2;

/// How often a wait looks at the word before it sleeps: a quick answer then costs no system call.
constexpr int looks_before_sleeping = 64;
/// The longest sleep of a wait that watches a process, which it then looks at. A process cannot be
/// watched together with the word, so this bounds how late a wait learns of its end.
constexpr std::chrono::milliseconds process_look{20};

std::string unnamed_entry(std::uint32_t owner, std::uint32_t number) {
  return std::to_string(owner) + "." + std::to_string(number);
}

void pause_briefly() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

long futex(std::uint32_t& word, int operation, std::uint32_t value, const timespec* limit) {
  return ::syscall(SYS_futex, &word, operation, value, limit, nullptr, 0);
}

enum class Slept { woken, slice_over, failed };

/// Sleeps while the word holds `seen`, for at most `slice` unless that is never.
Slept sleep_on(std::uint32_t& word, std::uint32_t seen,
               std::optional<Deadline::Clock::duration> slice) {
  timespec limit{};
  if (slice) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(*slice);
    limit = {seconds.count(), std::chrono::nanoseconds(*slice - seconds).count()};
  }
  if (futex(word, FUTEX_WAIT, seen, slice ? &limit : nullptr) == 0) return Slept::woken;
  switch (errno) {
    case EAGAIN:
    case EINTR: return Slept::woken;  // the word changed, or a signal came: look again
    case ETIMEDOUT: return Slept::slice_over;
    default: return Slept::failed;
  }
}

bool has_ended(int process) {
  return wait_until_readable(process, Deadline::after({})) == Waited::ready;
}

}  // namespace

std::optional<Event> Event::create() {
  static std::atomic<std::uint32_t> last_number{0};
  const std::uint32_t number = ++last_number;
  // A name that a process of the same id left behind is stale.
  Descriptor file;
  auto memory = SharedMemory::create_entry(
      "event", unnamed_entry(static_cast<std::uint32_t>(::getpid()), number), state_size,
      SharedMemory::Found::replaced, &file);
  return held(std::move(memory), std::move(file), number, Use::set_and_wait);
}

std::optional<Event> Event::create_named(std::string_view name) {
  Descriptor file;
  auto memory = SharedMemory::create_entry("event", "n-" + entry_name(name), state_size,
                                           SharedMemory::Found::shared, &file);
  return held(std::move(memory), std::move(file), 0, Use::set_and_wait);
}

std::optional<Event> Event::open(std::uint32_t owner, std::uint32_t number, Use use) {
  Descriptor file;
  auto memory = SharedMemory::open_entry("event", unnamed_entry(owner, number), &file);
  if (memory && memory->bytes().size() < state_size) return std::nullopt;
  return held(std::move(memory), std::move(file), number, use);
}

// Every side holds a read lock on the file while it has the event open, and the kernel drops the
// locks of a process that dies. A side that can lock the file for writing first is alone with it,
// so whatever the state says was left by sides that are gone, and it starts afresh.
std::optional<Event> Event::held(std::optional<SharedMemory> memory, Descriptor file,
                                 std::uint32_t number, Use use) {
  if (!memory || !file) return std::nullopt;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(file.get(), F_OFD_SETLK, &lock) == 0) {
    std::memset(memory->bytes().data(), 0, state_size);
  } else if (errno != EAGAIN && errno != EACCES) {
    return std::nullopt;
  }
  // Turning the write lock into a read lock lets nobody in between.
  lock.l_type = F_RDLCK;
  while (::fcntl(file.get(), F_OFD_SETLKW, &lock) != 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return Event(std::move(*memory), std::move(file), number, use);
}

Event::Event(SharedMemory memory, Descriptor file, std::uint32_t number, Use use)
    : memory_(std::move(memory)), file_(std::move(file)), number_(number), use_(use) {
  if (use_ == Use::set_and_wait) Word(word()).fetch_add(one_setter);
}

Event::Event(Event&& other) noexcept
    : memory_(std::move(other.memory_)),
      file_(std::move(other.file_)),
      number_(other.number_),
      use_(other.use_) {}

Event& Event::operator=(Event&& other) noexcept {
  if (this != &other) {
    close();
    memory_ = std::move(other.memory_);
    file_ = std::move(other.file_);
    number_ = other.number_;
    use_ = other.use_;
  }
  return *this;
}

Event::~Event() { close(); }

std::uint32_t& Event::word() const {
  return *reinterpret_cast<std::uint32_t*>(memory_.bytes().data());
}

std::uint32_t& Event::sleepers() const {
  return *reinterpret_cast<std::uint32_t*>(memory_.bytes().data() + sizeof(std::uint32_t));
}

// The last side that can set the event wakes every wait, which then finds it abandoned.
void Event::close() {
  if (memory_.bytes().empty()) return;
  if (use_ == Use::set_and_wait) {
    const std::uint32_t before = Word(word()).fetch_sub(one_setter);
    if (before < 2 * one_setter && Word(sleepers()).load() != 0) {
      (void)futex(word(), FUTEX_WAKE, INT_MAX, nullptr);
    }
  }
  const SharedMemory closed(std::move(memory_));
  file_ = Descriptor();
}

void Event::forget_name() { memory_.forget_name(); }

bool Event::set() const {
  if (memory_.bytes().empty()) return false;
  const std::uint32_t before = Word(word()).fetch_or(signalled);
  if ((before & signalled) == 0 && Word(sleepers()).load() != 0) {
    (void)futex(word(), FUTEX_WAKE, 1, nullptr);
  }
  return true;
}

void Event::reset() const { (void)try_take(); }

bool Event::try_take() const { return take() == Taken::signal; }

Event::Taken Event::take() const {
  if (memory_.bytes().empty()) return Taken::nothing;
  const std::uint32_t before = Word(word()).fetch_and(~signalled);
  if ((before & signalled) != 0) return Taken::signal;
  // Nobody is left who could set it, which only a side that just waits can see.
  return before < one_setter ? Taken::abandoned : Taken::nothing;
}

bool Event::set_only() {
  if (memory_.bytes().empty()) return false;
  if (use_ == Use::wait_only) Word(word()).fetch_add(one_setter);
  use_ = Use::set_and_wait;
  return true;
}

// A set counts the sleepers after it changes the word, and a wait counts itself before it looks at
// the word, so that either the set sees the wait and wakes it or the wait sees the signal.
Signalled wait_for_event(const Event& event, int process, Deadline deadline) {
  if (event.memory_.bytes().empty()) return Signalled::failed;
  const bool may_wait = !deadline.passed();
  for (int look = 0;; ++look) {
    switch (event.take()) {
      case Event::Taken::signal: return Signalled::event;
      case Event::Taken::abandoned: return Signalled::process_ended;
      case Event::Taken::nothing: break;
    }
    if (!may_wait || look == looks_before_sleeping) break;
    pause_briefly();
  }
  if (!may_wait)
    return process >= 0 && has_ended(process) ? Signalled::process_ended : Signalled::timed_out;

  Word sleepers(event.sleepers());
  Word word(event.word());
  sleepers.fetch_add(1);
  Signalled outcome = Signalled::failed;
  for (;;) {
    const std::uint32_t before = word.fetch_and(~signalled);
    if ((before & signalled) != 0) {
      outcome = Signalled::event;
      break;
    }
    if (before < one_setter) {
      outcome = Signalled::process_ended;
      break;
    }
    std::optional<Deadline::Clock::duration> slice;
    if (!deadline.is_never()) slice = deadline.left();
    if (process >= 0)
      slice = std::min<Deadline::Clock::duration>(slice.value_or(process_look), process_look);
    const Slept slept = sleep_on(event.word(), before, slice);
    if (slept == Slept::failed) break;
    if (slept == Slept::woken) continue;
    if (process >= 0 && has_ended(process)) {
      outcome = event.try_take() ? Signalled::event : Signalled::process_ended;
      break;
    }
    if (deadline.passed()) {
      outcome = event.try_take() ? Signalled::event : Signalled::timed_out;
      break;
    }
  }
  sleepers.fetch_sub(1);
  return outcome;
}

}  // namespace sys
