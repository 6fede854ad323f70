#include "system/event.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>

#include "system/places.h"

namespace sys {
namespace {

std::optional<std::string> event_path(std::string_view entry) {
  auto folder = runtime_directory("event");
  if (!folder) return std::nullopt;
  return *folder + "/" + std::string(entry);
}

std::string unnamed_entry(std::uint32_t owner, std::uint32_t number) {
  return std::to_string(owner) + "." + std::to_string(number);
}

// Read and write, so that opening never waits for the other side and the FIFO outlives a writer.
Descriptor open_fifo(const std::string& path) {
  return Descriptor(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
}

/// Makes the FIFO; true when this call made it.
std::optional<bool> make_fifo(const std::string& path) {
  if (::mkfifo(path.c_str(), S_IRUSR | S_IWUSR) == 0) return true;
  if (errno == EEXIST) return false;
  return std::nullopt;
}

}  // namespace

std::optional<Event> Event::create() {
  static std::atomic<std::uint32_t> last_number{0};
  const std::uint32_t number = ++last_number;
  auto path = event_path(unnamed_entry(static_cast<std::uint32_t>(::getpid()), number));
  if (!path) return std::nullopt;
  // A name that a process of the same id left behind is stale.
  ::unlink(path->c_str());
  if (make_fifo(*path) != true) return std::nullopt;
  Descriptor fifo = open_fifo(*path);
  if (!fifo) {
    ::unlink(path->c_str());
    return std::nullopt;
  }
  return Event(std::move(fifo), std::move(*path), number);
}

std::optional<Event> Event::create_named(std::string_view name) {
  auto path = event_path("n-" + entry_name(name));
  if (!path) return std::nullopt;
  const auto made = make_fifo(*path);
  if (!made) return std::nullopt;
  Descriptor fifo = open_fifo(*path);
  if (!fifo) return std::nullopt;
  return Event(std::move(fifo), *made ? std::move(*path) : std::string(), 0);
}

std::optional<Event> Event::open(std::uint32_t owner, std::uint32_t number, Use use) {
  const auto path = event_path(unnamed_entry(owner, number));
  if (!path) return std::nullopt;
  struct stat status {};
  if (::lstat(path->c_str(), &status) != 0 || !S_ISFIFO(status.st_mode)) return std::nullopt;
  Descriptor fifo = use == Use::wait_only
                        ? Descriptor(::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
                        : open_fifo(*path);
  if (!fifo) return std::nullopt;
  return Event(std::move(fifo), {}, number);
}

Event::Event(Descriptor fifo, std::string path, std::uint32_t number)
    : fifo_(std::move(fifo)), path_(std::move(path)), number_(number) {
  struct stat status {};
  if (!path_.empty() && ::fstat(fifo_.get(), &status) == 0) made_inode_ = status.st_ino;
}

Event::~Event() { forget_name(); }

void Event::forget_name() {
  struct stat status {};
  if (!path_.empty() && ::lstat(path_.c_str(), &status) == 0 && status.st_ino == made_inode_) {
    ::unlink(path_.c_str());
  }
  path_.clear();
}

bool Event::set() const {
  const char signal = 1;
  // A full FIFO is a signalled event already.
  return ::write(fifo_.get(), &signal, 1) == 1 || errno == EAGAIN;
}

void Event::reset() const { (void)try_take(); }

bool Event::try_take() const { return take() == Taken::signal; }

Event::Taken Event::take() const {
  // One read takes every signal that is there: sets never pile up beyond a few bytes.
  std::array<char, 256> signals{};
  const long count = ::read(fifo_.get(), signals.data(), signals.size());
  if (count > 0) return Taken::signal;
  // The end of a FIFO: no writer is left, which only a side that just waits can see.
  return count == 0 ? Taken::abandoned : Taken::nothing;
}

bool Event::set_only() {
  const std::string self = "/proc/self/fd/" + std::to_string(fifo_.get());
  Descriptor writer(::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (!writer) return false;
  fifo_ = std::move(writer);
  return true;
}

Signalled wait_for_event(const Event& event, int process, Deadline deadline) {
  for (;;) {
    switch (event.take()) {
      case Event::Taken::signal: return Signalled::event;
      case Event::Taken::abandoned: return Signalled::process_ended;
      case Event::Taken::nothing: break;
    }
    std::array<Watch, 2> watches{Watch{.descriptor = event.descriptor(), .for_reading = true},
                                 Watch{.descriptor = process, .for_reading = true}};
    const std::size_t count = process >= 0 ? 2 : 1;
    switch (wait_for_any({watches.data(), count}, deadline)) {
      case Waited::ready:
        if (count == 2 && watches[1].readable && !event.try_take()) return Signalled::process_ended;
        if (count == 2 && watches[1].readable) return Signalled::event;
        break;
      case Waited::timed_out: return Signalled::timed_out;
      case Waited::interrupted: break;  // these waits do not give way to signals
      case Waited::failed: return Signalled::failed;
    }
  }
}

}  // namespace sys
