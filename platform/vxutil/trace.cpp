#include "vxutil/trace.h"

#include <algorithm>
#include <cstdarg>

#include "platform/vxutil/printing.h"
#include "vxbas35w/vxbas35w.h"
#include "vxutil/time.h"

using vxutil::Level;
using vxutil::Tracer;

namespace {

bool lets_through(const Tracer& tracer, Level level, std::string_view function) {
  const auto number = static_cast<int>(level);
  if (number > tracer.level || (tracer.mask >> number & 1) == 0) return false;
  return tracer.functions.empty() ||
         std::ranges::any_of(tracer.functions, [&](const std::string& wanted) {
           return vxbas35w::equal_nocase(wanted, function);
         });
}

[[gnu::format(printf, 4, 0)]] void write_line(Tracer& tracer, Level level, const char* function,
                                              const char* format, std::va_list arguments) noexcept {
  if (!lets_through(tracer, level, function)) return;
  try {
    tracer.stream.write(vxutil::format(
        "%s %s: %s", {vxutil_time_text(), function, vxutil::printed(format, arguments)}));
  } catch (const std::bad_alloc&) {
    // A lost line must not change what the traced code does.
  }
}

}  // namespace

void vxutil_trace(Tracer& tracer, Level level, const char* function, const char* format,
                  ...) noexcept {
  std::va_list arguments;
  va_start(arguments, format);
  write_line(tracer, level, function, format, arguments);
  va_end(arguments);
}

void vxutil::TraceScope::operator()(Level level, const char* format, ...) const noexcept {
  if (!on()) return;
  std::va_list arguments;
  va_start(arguments, format);
  write_line(*tracer_, level, function_, format, arguments);
  va_end(arguments);
}

std::optional<int> vxutil_trace_level_parse(std::string_view text) noexcept {
  constexpr std::pair<std::string_view, int> named[] = {{"OFF", 0}, {"USER", 4}, {"ADMIN", 6}};
  for (const auto& [name, level] : named) {
    if (vxbas35w::equal_nocase(text, name)) return level;
  }
  const auto level = vxbas35w_text_to_long(text);
  if (!level || *level < 0 || *level > Tracer::max_level) return std::nullopt;
  return *level;
}
