#include "vxprobe/stdio_stream.h"

#include <cstring>
#include <limits>
#include <new>

#include "vxprobe/print_format.h"

namespace {

bool usable(const snlfi_stream* stream) {
  return stream != nullptr && stream->kind == snlfi_window;
}

}  // namespace

int snlfi_open(vxutil_global_context* /*context*/, snlfi_stream** stream, std::uint16_t kind,
               const snlfiw_block* block) {
  if (stream == nullptr || kind != snlfi_window || block == nullptr) return snlfi_open_failed;
  if (snlfiw_open(*block) != vxprobe::window_done) return snlfi_open_failed;
  void* memory = vxutil_malloc(sizeof(snlfi_stream));
  if (memory == nullptr) return snlfi_open_failed;
  *stream = new (memory) snlfi_stream{kind};
  return snlfi_done;
}

int snlfi_close(vxutil_global_context* /*context*/, snlfi_stream** stream) {
  if (stream == nullptr || *stream == nullptr) return snlfi_done;
  if ((*stream)->kind == snlfi_window) snlfiw_close();
  vxutil_free(*stream);
  *stream = nullptr;
  return snlfi_done;
}

int snlfi_gets(vxutil_global_context* /*context*/, snlfi_stream* stream, char* buffer,
               std::size_t size, std::size_t* length) {
  if (length != nullptr) *length = 0;
  if (!usable(stream) || buffer == nullptr || size == 0) return snlfi_read_failed;
  const auto window_size = static_cast<std::uint16_t>(
      std::min<std::size_t>(size, std::numeric_limits<std::uint16_t>::max()));
  if (snlfiw_read(buffer, window_size) != vxprobe::window_done) return snlfi_read_failed;
  const std::size_t held = strnlen(buffer, window_size);
  const char* line_end = static_cast<const char*>(std::memchr(buffer, '\n', held));
  if (length != nullptr) {
    *length = line_end != nullptr ? static_cast<std::size_t>(line_end - buffer) + 1 : held;
  }
  return snlfi_done;
}

int snlfi_write(vxutil_global_context* /*context*/, snlfi_stream* stream, const char* text,
                std::size_t length) {
  if (!usable(stream)) return snlfi_write_failed;
  // The window takes at most a 16-bit count at a time.
  while (length > 0) {
    const auto piece = static_cast<std::uint16_t>(
        std::min<std::size_t>(length, std::numeric_limits<std::uint16_t>::max()));
    const int result = snlfiw_write(text, piece);
    if (result == vxprobe::window_interrupted) return snlfi_write_interrupted;
    if (result != vxprobe::window_done) return snlfi_write_failed;
    text += piece;
    length -= piece;
  }
  return snlfi_done;
}

std::int32_t snlfi_vprintf(vxutil_global_context* context, snlfi_stream* stream,
                           std::string_view format,
                           std::span<const vxprobe::PrintArgument> arguments) {
  return vxprobe::print_formatted(format, arguments, [&](std::string_view piece) {
    return snlfi_write(context, stream, piece.data(), piece.size());
  });
}
