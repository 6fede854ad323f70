// The program's one standard-I/O window, or the terminal in its place.

#include <cstdlib>
#include <string>

#include "vxprobe/console.h"
#include "vxprobe/stdio_window.h"
#include "vxutil/format.h"

namespace vxprobe {
namespace {

/// Room for the window's class name and its NUL.
constexpr std::size_t class_name_room = 128;

// Before opening, neither member is set; while open, only `console` is; after closing, only
// `closed` is, and that state is final.
struct Layer {
  std::unique_ptr<Console> console;
  bool closed = false;
};

Layer& layer() {
  static Layer state;
  return state;
}

// A variable that is set but empty counts as not set.
bool set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

// Looks only at the environment and does not try the display. QT_QPA_PLATFORM counts because it
// can select a Qt platform that needs no display server.
bool display_available() {
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

}  // namespace vxprobe

using vxprobe::layer;

int snlfiw_open(const snlfiw_block& block) {
  if (layer().console) return vxprobe::window_done;
  if (layer().closed) return vxprobe::window_closed_already;
  const std::string base = block.class_base_name != nullptr ? block.class_base_name : "";
  // With "Class" and the NUL, a base of 122 characters fills the 128 exactly; 123 are refused.
  if (base.size() + std::string_view("Class").size() + 1 > vxprobe::class_name_room) {
    return vxprobe::window_class_failed;
  }
  // Remains the answer for a null console unless open_window() sets a reason of its own.
  int failure = vxprobe::window_create_failed;
  layer().console = vxprobe::display_available() ? vxprobe::open_window(block, failure)
                                                 : vxprobe::open_terminal();
  return layer().console ? vxprobe::window_done : failure;
}

int snlfiw_close() {
  // Tested first, so a second close succeeds, while a close before any open is an error.
  if (layer().closed) return vxprobe::window_done;
  if (!layer().console) return vxprobe::window_not_open;
  layer().console->close();
  layer().console.reset();
  layer().closed = true;
  return vxprobe::window_done;
}

int snlfiw_write(const char* text, std::uint16_t length) {
  if (!layer().console) return vxprobe::window_not_open;
  // A null pointer is only valid in a string_view of length 0.
  if (text == nullptr) length = 0;
  return layer().console->write(std::string_view(text, length));
}

int snlfiw_read(char* buffer, std::uint16_t size) {
  if (!layer().console) return vxprobe::window_not_open;
  std::string line;
  const int result = layer().console->read(line);
  // The caller's buffer is left untouched unless a line was read.
  if (result == vxprobe::window_done) vxutil::copy_cut(line, buffer, size);
  return result;
}
