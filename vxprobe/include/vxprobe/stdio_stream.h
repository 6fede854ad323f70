#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "vxprobe/print_argument.h"
#include "vxprobe/stdio_window.h"
#include "vxutil/vxutil.h"

/// Kinds of standard-I/O stream.
enum snlfi_kind : std::uint16_t { snlfi_window = 1 };

/// An open standard-I/O stream; the window that it reaches is the program's one window.
struct snlfi_stream {
  std::uint16_t kind = 0;
};

/// Results of the stream operations.
enum snlfi_result : int {
  snlfi_done = 0,
  snlfi_write_failed = -1,
  snlfi_write_interrupted = -2,  ///< the user pressed Ctrl+C during output
  snlfi_open_failed = 203,
  snlfi_read_failed = 239,
};

/// Opens a stream of `kind` on the window that `block` describes and stores it in `*stream`, which
/// is left alone on failure. Gives 0 or 203. The context is not used by the window kind.
[[nodiscard]] int snlfi_open(vxutil_global_context* context, snlfi_stream** stream,
                             std::uint16_t kind, const snlfiw_block* block);
/// Closes the stream and sets `*stream` to null. Gives 0.
int snlfi_close(vxutil_global_context* context, snlfi_stream** stream);
/// Reads a line into `buffer`; `*length` counts its characters up to and including the line end,
/// or is size - 1 when the line was longer and was cut. Gives 0, or 239 with a length of 0.
[[nodiscard]] int snlfi_gets(vxutil_global_context* context, snlfi_stream* stream, char* buffer,
                             std::size_t size, std::size_t* length);
/// Gives 0, -1, or -2 when the user interrupted the output.
[[nodiscard]] int snlfi_write(vxutil_global_context* context, snlfi_stream* stream,
                              const char* text, std::size_t length);

/// Formats in the manner of printf, where integers are 16 bits unless "l" asks for 32, and writes
/// the text in pieces of at most 255 characters. Gives the count of characters produced, or the
/// negative result of the first write that failed.
[[nodiscard]] std::int32_t snlfi_vprintf(vxutil_global_context* context, snlfi_stream* stream,
                                         std::string_view format,
                                         std::span<const vxprobe::PrintArgument> arguments);

template <class... Values>
[[nodiscard]] std::int32_t snlfi_printf(vxutil_global_context* context, snlfi_stream* stream,
                                        std::string_view format, const Values&... values) {
  const std::array<vxprobe::PrintArgument, sizeof...(Values)> arguments{values...};
  return snlfi_vprintf(context, stream, format, arguments);
}
