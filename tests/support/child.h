#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "system/descriptor.h"

namespace test {

/// How long a test waits for anything before it gives up with an exception.
inline constexpr std::chrono::seconds patience{60};

/// What a program left behind.
struct Outcome {
  int status = 0;  ///< its exit status, or 128 plus the signal that ended it
  std::string output;
  std::string errors;
};

/// A process that a test started. It is killed with this object, and with the thread that made it.
class Child {
 public:
  /// `command` is a program, looked for along PATH, and its arguments.
  explicit Child(const std::vector<std::string>& command);
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { kill(); }

  [[nodiscard]] pid_t id() const { return id_; }

  void write(std::string_view input) const;
  /// The next line of standard output, without its line end.
  [[nodiscard]] std::string read_line();

  /// Sends `input`, ends the standard input and waits for the program to end.
  [[nodiscard]] Outcome finish(std::string_view input = {});
  /// Ends the process at once and waits until it is gone.
  void kill();

 private:
  pid_t id_ = -1;
  sys::Descriptor input_;
  sys::Descriptor output_;
  sys::Descriptor errors_;
  std::string unread_;
};

[[nodiscard]] Outcome run(const std::vector<std::string>& command, std::string_view input = {});

/// Whether `condition` comes true within the patience of a test.
[[nodiscard]] bool eventually(const std::function<bool()>& condition);

/// How many descriptors this process has open.
[[nodiscard]] std::size_t open_descriptors();

}  // namespace test
