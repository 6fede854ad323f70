// Opens the standard-I/O window, or the terminal where there is no display, and answers each line
// that the user types with its length, until an empty line.

#include <cstdio>
#include <cstring>

#include "vxprobe/stdio_stream.h"

namespace {

/// Gives 0 after an empty line, or 1 when the window went away.
int answer_lines(snlfi_stream* stream) {
  for (;;) {
    const char prompt[] = "Line =>";
    if (snlfi_write(nullptr, stream, prompt, std::strlen(prompt)) != snlfi_done) return 1;
    char line[128];
    std::size_t length = 0;
    if (snlfi_gets(nullptr, stream, line, sizeof line, &length) != snlfi_done) return 1;
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    if (length == 0) return 0;
    if (snlfi_printf(nullptr, stream, "%ld characters: \"%s\"\n", length, line) <= 0) return 1;
  }
}

}  // namespace

int main() {
  snlfiw_block block;
  block.class_base_name = "STDIOLINES";
  block.title = "Standard I/O lines";

  snlfi_stream* stream = nullptr;
  if (snlfi_open(nullptr, &stream, snlfi_window, &block) != snlfi_done) {
    std::fputs("The window cannot be opened.\n", stderr);
    return 1;
  }
  const int status = answer_lines(stream);
  snlfi_close(nullptr, &stream);
  return status;
}
