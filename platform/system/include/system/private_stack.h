#pragma once

#include <cstddef>

namespace sys {

/// Runs `body(argument)` on a guarded stack of its own, with `size` bytes for the body and an
/// allowance for the C library. False, with nothing run, when there is no memory for the stack.
[[nodiscard]] bool run_on_private_stack(std::size_t size, void (*body)(void*) noexcept,
                                        void* argument) noexcept;

/// The same for a lambda, which must let no exception out.
template <class Body>
[[nodiscard]] bool run_on_private_stack(std::size_t size, Body body) noexcept {
  return run_on_private_stack(
      size, [](void* callable) noexcept { (*static_cast<Body*>(callable))(); }, &body);
}

}  // namespace sys
