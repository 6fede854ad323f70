// The terminal in place of the window: output goes to standard output as it is, and lines are read
// from standard input. The end of input counts as the Enter that completes a line.

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "vxprobe/console.h"
#include "vxprobe/line_editor.h"

namespace vxprobe {
namespace {

class TerminalConsole final : public Console {
 public:
  TerminalConsole() {
    // A reader that went away must fail the write, as a closed window does, not end the program.
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      std::signal(SIGPIPE, SIG_IGN);
    }
  }

  int write(std::string_view text) override {
    while (!text.empty()) {
      const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return window_gone;
      text.remove_prefix(static_cast<std::size_t>(written));
    }
    return window_done;
  }

  int read(std::string& line) override {
    std::size_t end = pending_.find('\n');
    while (end == std::string::npos && !at_end_) {
      char chunk[512];
      const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return window_gone;
      if (got == 0) at_end_ = true;
      pending_.append(chunk, static_cast<std::size_t>(got));
      end = pending_.find('\n');
    }
    const std::size_t length = end == std::string::npos ? pending_.size() : end;
    line.assign(pending_, 0, std::min(length, LineEditor::input_limit));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line += '\n';
    pending_.erase(0, end == std::string::npos ? length : end + 1);
    return window_done;
  }

  void close() override {}

 private:
  std::string pending_;  // what was read beyond the last line
  bool at_end_ = false;
};

}  // namespace

std::unique_ptr<Console> open_terminal() { return std::make_unique<TerminalConsole>(); }

}  // namespace vxprobe
