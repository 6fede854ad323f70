// Reading a secret from the console.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "vxutil/password.h"

namespace {
constexpr std::size_t max_hidden_line = 256;
}  // namespace

namespace {

vxutil::Result<std::string> read_line(std::string_view prompt, bool hidden) {
  std::fwrite(prompt.data(), 1, prompt.size(), stderr);
  std::fflush(stderr);
  termios saved{};
  const bool terminal =
      hidden && ::isatty(STDIN_FILENO) != 0 && ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  bool ended = false;
  for (char c = 0;;) {
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got <= 0) {
      ended = line.empty();
      break;
    }
    if (c == '\n') break;
    if (line.size() < max_hidden_line) line += c;
  }
  if (terminal) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputc('\n', stderr);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (ended) return vxutil_error_record{vxutil::error::no_console_line};
  return line;
}

}  // namespace

vxutil::Result<std::string> vxutil_read_hidden(std::string_view prompt) {
  return read_line(prompt, true);
}

vxutil::Result<std::string> vxutil_read_line(std::string_view prompt) {
  return read_line(prompt, false);
}
