// The terminal in place of the window: output goes to standard output as it is, and lines are read
// from standard input. The end of input counts as the Enter that completes a line.

#include "system/files.h"
#include "system/pipe.h"
#include "vxprobe/console.h"
#include "vxprobe/line_editor.h"

namespace vxprobe {
namespace {

class TerminalConsole final : public Console {
 public:
  TerminalConsole() {
    // A reader that went away must fail the write, as a closed window does, not end the program.
    sys::fail_writes_to_broken_pipes();
  }

  int write(std::string_view text) override {
    return sys::write_all(sys::standard_output, text) ? window_done : window_gone;
  }

  int read(std::string& line) override {
    std::size_t end = pending_.find('\n');
    while (end == std::string::npos && !at_end_) {
      char chunk[512];
      const long got = sys::read_some(sys::standard_input, chunk, sizeof chunk);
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
