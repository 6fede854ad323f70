/*
 * Checks that a callback really runs on another stack with room for real work, and does not run
 * when that stack cannot be had.
 */
#include "system/private_stack.h"

#include <gtest/gtest.h>
#include <netdb.h>

#include <stdexcept>

namespace {

constexpr std::size_t small_stack = 20000;

TEST(PrivateStack, HasRoomForNameLookupAndUnwinding) {
  const auto* outside = static_cast<char*>(__builtin_frame_address(0));
  std::ptrdiff_t distance = 0;
  bool caught = false;

  ASSERT_TRUE(sys::run_on_private_stack(small_stack, [&] {
    distance = outside - static_cast<char*>(__builtin_frame_address(0));
    addrinfo* found = nullptr;
    if (::getaddrinfo("localhost", nullptr, nullptr, &found) == 0) ::freeaddrinfo(found);
    try {
      throw std::runtime_error("raised");
    } catch (const std::runtime_error&) {
      caught = true;
    }
  }));

  // An ordinary call would put the two frames close together, so a distance above 100000 bytes, in
  // either direction, means another stack.
  EXPECT_GT(std::abs(distance), 100'000) << "still on the caller's stack";
  EXPECT_TRUE(caught);
}

TEST(PrivateStack, RunsNothingWhenThereIsNoMemoryForIt) {
  EXPECT_FALSE(sys::run_on_private_stack(std::size_t{1} << 60, [] { ADD_FAILURE(); }));
}

}  // namespace
