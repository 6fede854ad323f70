#include "vxutil/stream.h"

#include <unistd.h>

#include <cstdio>

#include "platform/vxutil/printing.h"
#include "system/files.h"
#include "vxutil/name_value.h"

namespace vxutil {

std::string printed(const char* format, std::va_list arguments) {
  std::va_list measured;
  va_copy(measured, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measured);
  va_end(measured);
  std::string text(length > 0 ? length : 0, '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}

Stream::~Stream() { close(); }

void Stream::open(std::string name, std::string heading) {
  if (name != name_) close();
  name_ = std::move(name);
  heading_ = std::move(heading);
}

void Stream::close() noexcept { const sys::Descriptor closed(descriptor_.exchange(-1)); }

int Stream::descriptor() {
  if (name_ == console) return STDERR_FILENO;
  int current = descriptor_;
  if (current >= 0 || name_.empty()) return current;

  sys::Descriptor file = sys::open_for_appending(name_);
  if (!file || !descriptor_.compare_exchange_strong(current, file.get())) return current;
  static_cast<void>(sys::write_all(file.get(), heading_));
  return file.release();
}

void Stream::write(std::string_view text) noexcept {
  try {
    const int output = descriptor();
    if (output >= 0) static_cast<void>(sys::write_all(output, vxutil_nv_mask_secrets(text)));
  } catch (const std::bad_alloc&) {
    // A lost line must not change what the traced code does.
  }
}

}  // namespace vxutil

void vxutil_stream_printf(vxutil::Stream& stream, const char* format, ...) noexcept {
  std::va_list arguments;
  va_start(arguments, format);
  try {
    stream.write(vxutil::printed(format, arguments));
  } catch (const std::bad_alloc&) {
    // As in Stream::write.
  }
  va_end(arguments);
}
