#include "system/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "system/places.h"
#include "system/wait.h"

extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace sys {
namespace {

/// Waits for the child in a thread of its own, so that it is reaped whenever it ends.
void reap_later(pid_t child) {
  try {
    std::thread([child] {
      while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread to spare, the child is reaped with this process.
  }
}

/// Starts the child, which nothing reaps yet.
std::optional<pid_t> spawn(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  if (::posix_spawnattr_init(&attributes) != 0) return std::nullopt;
  sigset_t none;
  sigset_t all;
  ::sigemptyset(&none);
  ::sigfillset(&all);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &all);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t child = -1;
  // Every descriptor of the product is opened close-on-exec, so the child inherits none of them.
  const int failure =
      ::posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  if (failure != 0) {
    errno = failure;
    return std::nullopt;
  }
  return child;
}

}  // namespace

std::optional<std::string> server_program(std::string_view name) {
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    return std::nullopt;
  }
  return product_home() + "/server/" + std::string(name);
}

std::vector<std::string> command_words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while ((start = line.find_first_not_of(" \t", start)) != std::string_view::npos) {
    const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
    words.emplace_back(line.substr(start, end - start));
    start = end;
  }
  return words;
}

std::optional<pid_t> start_process(const std::string& program,
                                   const std::vector<std::string>& arguments) {
  const auto child = spawn(program, arguments);
  if (child) reap_later(*child);
  return child;
}

std::optional<Process> Process::start(const std::string& program,
                                      const std::vector<std::string>& arguments) {
  const auto child = spawn(program, arguments);
  if (!child) return std::nullopt;
  // An ended child that is not reaped yet can still be opened.
  auto process = open(*child);
  reap_later(*child);
  return process;
}

std::optional<Process> Process::open(pid_t id) {
  if (id <= 0) return std::nullopt;
  Descriptor handle(static_cast<int>(::syscall(SYS_pidfd_open, id, 0)));
  if (!handle) return std::nullopt;
  return Process(std::move(handle), id);
}

void Process::end() const { ::syscall(SYS_pidfd_send_signal, handle_.get(), SIGTERM, nullptr, 0); }

bool Process::ended() const {
  return wait_until_readable(handle_.get(), Deadline::after({})) == Waited::ready;
}

}  // namespace sys
