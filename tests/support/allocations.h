#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>

// In a test that uses these, operator new goes through vxutil_malloc, so they see every allocation
// of the calling thread but the C library's own.
namespace test {

[[nodiscard]] std::size_t count_allocations(const std::function<void()>& work);

/// Runs `attempt` with its first allocation failing, then with its second, and so on, until it gets
/// through untouched, when it must give 0. Every other run must give one of `allowed`, or anything
/// when that list is empty. Leaks are the sanitizer's to find. Gives the number of failures tried.
std::size_t fail_each_allocation(const std::function<int()>& attempt,
                                 std::initializer_list<int> allowed = {});

}  // namespace test
