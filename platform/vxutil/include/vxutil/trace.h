#pragma once

#include <optional>
#include <string_view>

#include "vxutil/context.h"
#include "vxutil/stream.h"

namespace vxutil {

enum class Level {
  severe = 1,
  failure = 2,
  notable = 4,
  user = 6,
  detail = 9,
  internal = 12,
  dump = 15,
};

/// Which of the lines "entry" and "exit" a traced function writes.
enum class Marks { none, entry, entry_and_exit };

}  // namespace vxutil

/// Writes one line under the name of `function`, if the trace settings let it through.
[[gnu::format(printf, 4, 5)]] void vxutil_trace(vxutil::Tracer& tracer, vxutil::Level level,
                                                const char* function, const char* format,
                                                ...) noexcept;

/// 0 to 16, OFF, USER or ADMIN.
[[nodiscard]] std::optional<int> vxutil_trace_level_parse(std::string_view text) noexcept;

namespace vxutil {

/// The trace of one call of a function. While tracing is off it costs a branch for each line, but
/// the line's arguments are still worked out: put a costly one behind `if (trace.on())`.
class TraceScope {
 public:
  /// A null context traces nothing.
  TraceScope(vxutil_global_context* context, const char* function,
             Marks marks = Marks::entry_and_exit) noexcept
      : tracer_(context != nullptr && context->trace.level > 0 ? &context->trace : nullptr),
        function_(function),
        marks_(marks) {
    if (on() && marks_ != Marks::none) vxutil_trace(*tracer_, Level::detail, function_, "entry\n");
  }
  TraceScope(vxutil_global_context& context, const char* function,
             Marks marks = Marks::entry_and_exit) noexcept
      : TraceScope(&context, function, marks) {}
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;
  ~TraceScope() {
    if (on() && marks_ == Marks::entry_and_exit) {
      vxutil_trace(*tracer_, Level::detail, function_, "exit\n");
    }
  }

  [[nodiscard]] bool on() const noexcept { return tracer_ != nullptr; }
  [[nodiscard]] bool on(Level level) const noexcept {
    return on() && tracer_->level >= static_cast<int>(level);
  }

  [[gnu::format(printf, 3, 4)]] void operator()(Level level, const char* format,
                                                ...) const noexcept;

  /// For a way out that writes no exit line.
  void omit_exit() noexcept { marks_ = Marks::none; }

 private:
  Tracer* tracer_;
  const char* function_;
  Marks marks_;
};

}  // namespace vxutil
