/*
 * Routes the global operator new and delete through vxutil, whose allocation countdown can make a
 * chosen allocation fail. Both helpers arm that countdown with vxutil::fail_allocation, run the
 * caller's work, then disarm it with 0 and judge by the remainder that this call returns.
 */
#include "tests/support/allocations.h"

#include <gmock/gmock.h>

#include <limits>
#include <new>

#include "vxutil/memory.h"

void* operator new(std::size_t size) { return vxutil::Allocator<char>().allocate(size); }
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return vxutil_malloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return vxutil_malloc(size);
}
void operator delete(void* block) noexcept { vxutil_free(block); }
void operator delete[](void* block) noexcept { vxutil_free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { vxutil_free(block); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { vxutil_free(block); }

namespace test {

std::size_t count_allocations(const std::function<void()>& work) {
  // Too large to run out, so nothing fails. Work that allocates three times leaves never - 3, and
  // the difference gives 3.
  constexpr std::size_t never = std::numeric_limits<std::size_t>::max();
  vxutil::fail_allocation(never);
  work();
  return never - vxutil::fail_allocation(0);
}

std::size_t fail_each_allocation(const std::function<int()>& attempt,
                                 std::initializer_list<int> allowed) {
  for (std::size_t nth = 1;; ++nth) {
    vxutil::fail_allocation(nth);
    const int result = attempt();
    // A remainder means that the attempt ended before its nth allocation. With two allocations,
    // nth = 3 leaves 1, so the loop ends and returns 2.
    if (vxutil::fail_allocation(0) != 0) {
      EXPECT_EQ(result, 0) << "although no allocation failed";
      testing::Test::RecordProperty("failed_allocations", static_cast<int>(nth - 1));
      return nth - 1;
    }
    if (allowed.size() != 0) {
      EXPECT_THAT(allowed, testing::Contains(result)) << "when allocation " << nth << " fails";
    }
  }
}

}  // namespace test
