#pragma once

#include <cstdint>

namespace vxprobe {

/// Results of the window operations.
enum WindowResult : int {
  window_done = 0,
  window_gone = -1000,         ///< the user closed the window
  window_interrupted = -1001,  ///< the user pressed Ctrl+C during output
  window_class_failed = -1002,
  window_create_failed = -1003,
  window_not_open = -1004,
  window_closed_already = -1005,
};

/// The lines of the About box; a null line shows the window's own text.
struct WindowAbout {
  const char* lines[4] = {};
};

}  // namespace vxprobe

/// What a program says about the window that stands in for its standard input and output.
struct snlfiw_block {
  /// The window's class name is this followed by "Class"; it names the window object.
  const char* class_base_name = nullptr;
  /// The window's title and the caption of its message boxes.
  const char* title = nullptr;
  vxprobe::WindowAbout about;
};

/// Opens the program's one window, or, on a machine without a display, takes the terminal in its
/// place. Gives 0 when it is open already.
[[nodiscard]] int snlfiw_open(const snlfiw_block& block);
/// Closes the window; gives 0, also when it was closed already, or -1004 when it was never open.
int snlfiw_close();
/// Puts out `length` characters of `text`; gives 0 or a WindowResult.
[[nodiscard]] int snlfiw_write(const char* text, std::uint16_t length);
/// Waits for the user to type a line and Enter, and gives 0 or a WindowResult. The buffer then
/// holds the line with its line end, cut to size - 1 characters, and a NUL.
[[nodiscard]] int snlfiw_read(char* buffer, std::uint16_t size);

/// The window's texts by their number; an unknown number gives a text that says so.
[[nodiscard]] const char* snlfixtb_text(std::int16_t id) noexcept;
