#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vxprobe/stdio_window.h"

namespace vxprobe {

/// What stands in for standard input and output: the window, or the terminal on a machine without
/// a display. Results are 0 or a WindowResult.
class Console {
 public:
  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  virtual ~Console() = default;

  [[nodiscard]] virtual int write(std::string_view text) = 0;
  /// Gives a whole line with its line end, at most the editor's limit of characters before it.
  [[nodiscard]] virtual int read(std::string& line) = 0;
  virtual void close() = 0;
};

/// Whether the program can show a window: some display, or a platform named for Qt.
[[nodiscard]] bool display_available();

[[nodiscard]] std::unique_ptr<Console> open_terminal();
/// Null when no window could be made; `failure` then says why.
[[nodiscard]] std::unique_ptr<Console> open_window(const snlfiw_block& block, int& failure);

}  // namespace vxprobe
