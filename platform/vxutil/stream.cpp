#include "vxutil/stream.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/vxutil/printing.h"
#include "system/files.h"
#include "vxutil/name_value.h"

namespace vxutil {

namespace {

// A trace or log may go to a pipe, the console among them. When its reader has gone, the write
// fails as it would on a full disk, instead of raising SIGPIPE and ending the program.
class BrokenPipeSignalHeld {
 public:
  BrokenPipeSignalHeld() noexcept {
    ::sigemptyset(&pipe_signal_);
    ::sigaddset(&pipe_signal_, SIGPIPE);
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal_, &previous);
    held_here_ = ::sigismember(&previous, SIGPIPE) == 0;
  }
  BrokenPipeSignalHeld(const BrokenPipeSignalHeld&) = delete;
  BrokenPipeSignalHeld& operator=(const BrokenPipeSignalHeld&) = delete;
  ~BrokenPipeSignalHeld() {
    if (held_here_) ::pthread_sigmask(SIG_UNBLOCK, &pipe_signal_, nullptr);
  }

  /// Takes back the signal that a write to a pipe without a reader raised on this thread.
  void discard() noexcept {
    constexpr timespec no_wait{};
    if (held_here_) static_cast<void>(::sigtimedwait(&pipe_signal_, nullptr, &no_wait));
  }

 private:
  sigset_t pipe_signal_{};
  bool held_here_ = false;
};

bool write_to(int descriptor, std::string_view text) noexcept {
  BrokenPipeSignalHeld signal;
  const bool written = sys::write_all(descriptor, text);
  if (!written && errno == EPIPE) signal.discard();
  return written;
}

}  // namespace

std::string printed(const char* format, std::va_list arguments) {
  std::va_list measured;
  va_copy(measured, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measured);
  va_end(measured);
  std::string text(length > 0 ? length : 0, '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}

Stream::~Stream() { close(); }

void Stream::open(std::string name, std::string heading) {
  if (name != name_) close();
  name_ = std::move(name);
  heading_ = std::move(heading);
}

void Stream::close() noexcept { const sys::Descriptor closed(descriptor_.exchange(-1)); }

int Stream::descriptor() {
  if (name_ == console) return STDERR_FILENO;
  int current = descriptor_;
  if (current >= 0 || name_.empty()) return current;

  sys::Descriptor file = sys::open_for_appending(name_);
  if (!file || !descriptor_.compare_exchange_strong(current, file.get())) return current;
  static_cast<void>(write_to(file.get(), heading_));
  return file.release();
}

void Stream::write(std::string_view text) noexcept {
  try {
    const int output = descriptor();
    if (output >= 0) static_cast<void>(write_to(output, vxutil_nv_mask_secrets(text)));
  } catch (const std::bad_alloc&) {
    // A lost line must not change what the traced code does.
  }
}

}  // namespace vxutil

void vxutil_stream_printf(vxutil::Stream& stream, const char* format, ...) noexcept {
  std::va_list arguments;
  va_start(arguments, format);
  try {
    stream.write(vxutil::printed(format, arguments));
  } catch (const std::bad_alloc&) {
    // As in Stream::write.
  }
  va_end(arguments);
}
