#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <string>

#include "vxutil/format.h"
#include "vxutil/result.h"
#include "vxutil/vxutil.h"

namespace vxutil {

class Stream;

/// The errors of a task, the latest on top. They stay until somebody takes them off, also when a
/// protected region has caught them. A full stack forgets its oldest entry.
class ErrorStack {
 public:
  void push(vxutil_error_record record) noexcept;
  /// Takes the top entry off, if there is one.
  void drop() noexcept { truncate(depth_ > 0 ? depth_ - 1 : 0); }
  /// Goes back to an earlier depth.
  void truncate(std::size_t depth) noexcept;
  void clear() noexcept { truncate(0); }

  [[nodiscard]] std::size_t depth() const noexcept { return depth_; }
  /// Counted from 0 for the latest; `index` must be below the depth.
  [[nodiscard]] const vxutil_error_record& at(std::size_t index) const noexcept {
    return entries_[depth_ - 1 - index];
  }
  /// All zero when the stack is empty.
  [[nodiscard]] ErrorCode top() const noexcept { return depth_ > 0 ? at(0).code : ErrorCode{}; }

 private:
  static constexpr std::size_t capacity = 16;

  std::array<vxutil_error_record, capacity> entries_;
  std::size_t depth_ = 0;
};

/// What a raise throws. The error lies on the stack by then.
struct Raised {
  ErrorCode code;
};

}  // namespace vxutil

/// Records an error and gives its number.
int vxutil_err_push(vxutil_global_context& context, vxutil::ErrorCode code,
                    vxutil::Arguments arguments = {}) noexcept;

/// Records the failure of a call and gives its number.
int vxutil_err_merge(vxutil_global_context& context, const vxutil_error_record& failure) noexcept;

/// Records an error and leaves for the innermost protected region.
[[noreturn]] void vxutil_err_raise(vxutil_global_context& context, vxutil::ErrorCode code,
                                   vxutil::Arguments arguments = {});

/// Leaves for the innermost protected region with the error that is on top of the stack.
[[noreturn]] void vxutil_err_rethrow(vxutil_global_context& context);

/// One failure as a line without its line end: facility, number and text.
[[nodiscard]] std::string vxutil_errrec_text(vxutil_global_context& context,
                                             const vxutil_error_record& failure);

/// The stack as text, a line for each entry and the latest first.
[[nodiscard]] std::string vxutil_err_format(vxutil_global_context& context);
void vxutil_err_print(vxutil_global_context& context, vxutil::Stream& stream) noexcept;

namespace vxutil {

/// A protected region: gives what `body` returns, or the number raised inside it. Running out of
/// memory is recorded and reported as `no_memory`.
template <class Body>
[[nodiscard]] int protect(vxutil_global_context& context, ErrorCode no_memory, Body&& body) {
  try {
    return body();
  } catch (const Raised& raised) {
    return raised.code;
  } catch (const std::bad_alloc&) {
    return vxutil_err_push(context, no_memory);
  }
}

/// Runs `body` and raises `no_memory` should memory run out inside it.
template <class Body>
decltype(auto) raising_on_no_memory(vxutil_global_context& context, ErrorCode no_memory,
                                    Body&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    vxutil_err_raise(context, no_memory);
  }
}

}  // namespace vxutil
