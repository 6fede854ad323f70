/*
 * Starts a program with its input on a socket, its output on a pipe and its errors in a memory
 * file, and talks to it under a deadline. Output that was read but not yet handed out stays in
 * unread_, which read_line and finish share, so finish returns only what read_line left. The
 * errors need no draining, since a memory file does not fill up as a pipe does. Once the process
 * is being reaped id_ is -1, and a later kill does nothing.
 */
#include "tests/support/child.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "system/files.h"
#include "system/wait.h"

namespace test {
namespace {

/// False at the end of the input.
bool read_more(const sys::Descriptor& from, std::string& text) {
  std::array<char, 65536> block;
  const ssize_t count = ::read(from.get(), block.data(), block.size());
  if (count > 0) text.append(block.data(), count);
  return count > 0;
}

std::string contents_of(const sys::Descriptor& file) {
  std::string text;
  ::lseek(file.get(), 0, SEEK_SET);
  while (read_more(file, text)) {
  }
  return text;
}

int wait_for_end(pid_t id) {
  int status = 0;
  while (::waitpid(id, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

Child::Child(const std::vector<std::string>& command)
    : errors_(::memfd_create("stderr", MFD_CLOEXEC)) {
  // Built before the fork, because the child of a process with several threads should not allocate
  // memory before it calls exec.
  std::vector<char*> arguments;
  for (const auto& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);

  // The input is a socket, so that writing to a program that has ended raises no SIGPIPE.
  std::array<int, 2> in{};
  std::array<int, 2> out{};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in.data()) != 0 ||
      ::pipe2(out.data(), O_CLOEXEC) != 0) {
    throw std::system_error(sys::last_error(), command.at(0));
  }
  input_ = sys::Descriptor(in[1]);
  output_ = sys::Descriptor(out[0]);
  // These close here when the constructor returns. If this process kept its_output open, reading
  // the output would never come to an end.
  const sys::Descriptor its_input(in[0]);
  const sys::Descriptor its_output(out[1]);

  id_ = ::fork();
  if (id_ < 0) throw std::system_error(sys::last_error(), command.at(0));
  if (id_ > 0) return;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  ::dup2(its_input.get(), STDIN_FILENO);
  ::dup2(its_output.get(), STDOUT_FILENO);
  ::dup2(errors_.get(), STDERR_FILENO);
  ::execvp(arguments[0], arguments.data());
  ::_exit(127);
}

void Child::write(std::string_view input) const {
  ::send(input_.get(), input.data(), input.size(), MSG_NOSIGNAL);
}

std::string Child::read_line() {
  const auto deadline = sys::Deadline::after(patience);
  // One read may bring several lines or part of one. After "a\nb\n" the first call returns "a",
  // and the next finds "b" without waiting.
  while (unread_.find('\n') == std::string::npos) {
    const auto waited = sys::wait_until_readable(output_.get(), deadline);
    if (waited == sys::Waited::interrupted) continue;
    if (waited != sys::Waited::ready || !read_more(output_, unread_)) {
      throw std::runtime_error("no line from the child: " + unread_ + contents_of(errors_));
    }
  }
  std::string line = unread_.substr(0, unread_.find('\n'));
  unread_.erase(0, line.size() + 1);
  return line;
}

Outcome Child::finish(std::string_view input) {
  const auto deadline = sys::Deadline::after(patience);
  for (bool open = true; open;) {
    // Closing this end tells the program that its input is over; with no input that happens on the
    // first pass.
    if (input.empty()) input_ = {};
    // Both directions are served in one loop: a program that echoes a large input would otherwise
    // block on a full output pipe while this side blocked on sending.
    std::array watches = {sys::Watch{.descriptor = output_.get(), .for_reading = true},
                          sys::Watch{.descriptor = input_.get(), .for_writing = true}};
    if (sys::wait_for_any(watches, deadline) == sys::Waited::timed_out) {
      throw std::runtime_error("the child does not end: " + unread_ + contents_of(errors_));
    }
    if (watches[0].readable) open = read_more(output_, unread_);
    if (watches[1].writable) {
      const ssize_t sent =
          ::send(input_.get(), input.data(), input.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      // EAGAIN keeps the input for another pass. Another error, such as EPIPE after the program
      // has ended, drops the rest, and the loop goes on just to collect output.
      if (sent >= 0 || errno != EAGAIN) input.remove_prefix(sent >= 0 ? sent : input.size());
    }
  }
  // Cleared before the wait, so that the destructor's kill cannot signal a process id that the
  // kernel has given to another process.
  const int status = wait_for_end(std::exchange(id_, -1));
  return {status, std::move(unread_), contents_of(errors_)};
}

void Child::kill() {
  if (id_ < 0) return;
  ::kill(id_, SIGKILL);
  wait_for_end(std::exchange(id_, -1));
}

Outcome run(const std::vector<std::string>& command, std::string_view input) {
  return Child(command).finish(input);
}

bool eventually(const std::function<bool()>& condition) {
  const auto deadline = sys::Deadline::after(patience);
  while (!condition()) {
    if (deadline.passed()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The count includes the descriptor that the iteration itself holds on /proc/self/fd, so compare
// two counts rather than rely on one.
std::size_t open_descriptors() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

}  // namespace test
