#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "vxutil/vxutil.h"

// Inside the product, running out of memory is always a std::bad_alloc. An exported function turns
// it into its own error number, see vxutil::protect.
namespace vxutil {

/// A standard allocator over vxutil_malloc.
template <class T>
struct Allocator {
  using value_type = T;

  Allocator() = default;
  template <class U>
  constexpr Allocator(const Allocator<U>& /*other*/) noexcept {}

  [[nodiscard]] T* allocate(std::size_t count) {
    void* block = vxutil_malloc(count * sizeof(T));  // NOLINT(bugprone-sizeof-expression)
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t /*count*/) noexcept { vxutil_free(block); }

  friend bool operator==(Allocator, Allocator) { return true; }
};

template <class T>
using Vector = std::vector<T, Allocator<T>>;

/// Carries the destructor along, so that an owner need not know what T is.
template <class T>
struct Deleter {
  void (*destroy)(T*) = nullptr;
  void operator()(T* object) const noexcept { destroy(object); }
};

/// Owns a record in memory of the utility layer.
template <class T>
using Owned = std::unique_ptr<T, Deleter<T>>;

template <class T>
void destroy_owned(T* object) noexcept {
  object->~T();
  vxutil_free(object);
}

template <class T, class... Arguments>
[[nodiscard]] Owned<T> make_owned(Arguments&&... arguments) {
  std::unique_ptr<void, void (*)(void*)> block(Allocator<T>().allocate(1), vxutil_free);
  new (block.get()) T(std::forward<Arguments>(arguments)...);
  return Owned<T>(static_cast<T*>(block.release()), {destroy_owned<T>});
}

/// Takes back a record whose owner released it to a C caller.
template <class T>
[[nodiscard]] Owned<T> reclaim(T* object) noexcept {
  return Owned<T>(object, {destroy_owned<T>});
}

/// For tests: the calling thread's `nth` allocation from now fails, counting from 1; 0 calls that
/// off. Gives how far off the previous failure still was, so 0 when it has happened.
std::size_t fail_allocation(std::size_t nth) noexcept;

}  // namespace vxutil
