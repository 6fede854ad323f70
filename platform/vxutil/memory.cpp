#include "vxutil/memory.h"

#include <algorithm>
#include <cstdlib>

namespace {

thread_local std::size_t allocations_until_failure = 0;

bool due_to_fail() { return allocations_until_failure != 0 && --allocations_until_failure == 0; }

// A block of no bytes is still a block, so that null always means failure.
std::size_t at_least_one(std::size_t size) { return std::max<std::size_t>(size, 1); }

}  // namespace

void* vxutil_malloc(size_t size) {
  return due_to_fail() ? nullptr : std::malloc(at_least_one(size));
}

void* vxutil_calloc(size_t count, size_t size) {
  return due_to_fail() ? nullptr : std::calloc(at_least_one(count), at_least_one(size));
}

void* vxutil_realloc(void* block, size_t size) {
  return due_to_fail() ? nullptr : std::realloc(block, at_least_one(size));
}

void vxutil_free(void* block) { std::free(block); }

std::size_t vxutil::fail_allocation(std::size_t nth) noexcept {
  return std::exchange(allocations_until_failure, nth);
}
