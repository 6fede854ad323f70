#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/descriptor.h"

namespace sys {

/// The program that a local client may start: server/NAME in the product home. Nothing for a name
/// with a path in it, an empty one, "." or "..".
[[nodiscard]] std::optional<std::string> server_program(std::string_view name);

/// The words of a command line, split at blanks and tabs. No quoting: no shell is involved.
[[nodiscard]] std::vector<std::string> command_words(std::string_view line);

/// Starts `program` (a path, not searched for) with `arguments`, the first of which is its own
/// name, and the environment of this process. The child gets no descriptor of this process beyond
/// the three standard ones, and it is reaped when it ends, so it never stays a zombie. Nothing,
/// with last_error() set, when it cannot be started.
[[nodiscard]] std::optional<pid_t> start_process(const std::string& program,
                                                 const std::vector<std::string>& arguments);

/// A process that a wait can watch: readable once it has ended.
class Process {
 public:
  /// Starts a program as start_process does, and holds the child before anything can reap it, so
  /// that a child which ends at once is still watched to its end. (Process::open after
  /// start_process can come too late for that.)
  [[nodiscard]] static std::optional<Process> start(const std::string& program,
                                                    const std::vector<std::string>& arguments);
  /// Nothing when no such process exists.
  [[nodiscard]] static std::optional<Process> open(pid_t id);
  /// Takes over a descriptor that Process::open made for `id`, as a starter hands it back.
  [[nodiscard]] static std::optional<Process> adopt(Descriptor handle, pid_t id) {
    if (!handle) return std::nullopt;
    return Process(std::move(handle), id);
  }

  [[nodiscard]] pid_t id() const { return id_; }
  [[nodiscard]] int descriptor() const { return handle_.get(); }
  [[nodiscard]] bool ended() const;
  /// Asks the process to end, with SIGTERM.
  void end() const;
  /// Hands the descriptor over to the caller.
  [[nodiscard]] int release() { return handle_.release(); }

 private:
  Process(Descriptor handle, pid_t id) : handle_(std::move(handle)), id_(id) {}

  Descriptor handle_;
  pid_t id_;
};

}  // namespace sys
