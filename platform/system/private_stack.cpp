#include "system/private_stack.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

// Null unless the process runs under AddressSanitizer, which must be told of every switch.
extern "C" {
[[gnu::weak]] void __sanitizer_start_switch_fiber(void** fake_stack, const void* bottom,
                                                  std::size_t size);
[[gnu::weak]] void __sanitizer_finish_switch_fiber(void* fake_stack, const void** old_bottom,
                                                   std::size_t* old_size);
}

namespace sys {
namespace {

// Name lookup, the loader, unwinding and signal handlers all run on whatever stack they find.
// Pages that are never touched cost nothing.
constexpr std::size_t library_allowance = 512 * 1024;

struct Visit {
  void (*body)(void*) noexcept;
  void* argument;
};

// makecontext hands only integers to the function that it starts.
thread_local const Visit* next_visit = nullptr;

void run_visit() {
  const bool sanitized = __sanitizer_start_switch_fiber != nullptr;
  const void* home_bottom = nullptr;
  std::size_t home_size = 0;
  if (sanitized) __sanitizer_finish_switch_fiber(nullptr, &home_bottom, &home_size);
  next_visit->body(next_visit->argument);
  if (sanitized) __sanitizer_start_switch_fiber(nullptr, home_bottom, home_size);
}

// swapcontext would do, but AddressSanitizer greets its first use with a warning.
void visit_stack(char* bottom, std::size_t size) {
  const bool sanitized = __sanitizer_start_switch_fiber != nullptr;
  ucontext_t home;
  ucontext_t away;
  ::getcontext(&away);
  away.uc_stack = {.ss_sp = bottom, .ss_flags = 0, .ss_size = size};
  away.uc_link = &home;
  ::makecontext(&away, run_visit, 0);

  void* fake_stack = nullptr;
  volatile bool back = false;
  ::getcontext(&home);
  if (!back) {
    back = true;
    if (sanitized) __sanitizer_start_switch_fiber(&fake_stack, bottom, size);
    ::setcontext(&away);
  }
  if (sanitized) __sanitizer_finish_switch_fiber(fake_stack, nullptr, nullptr);
}

}  // namespace

bool run_on_private_stack(std::size_t size, void (*body)(void*) noexcept, void* argument) noexcept {
  const auto page = static_cast<std::size_t>(::getpagesize());
  const std::size_t usable = (size + library_allowance + page - 1) / page * page;
  void* mapping =
      ::mmap(nullptr, page + usable, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return false;

  char* bottom = static_cast<char*>(mapping) + page;  // the page below stays as the guard
  const bool ready = ::mprotect(bottom, usable, PROT_READ | PROT_WRITE) == 0;
  if (ready) {
    const Visit visit{body, argument};
    next_visit = &visit;
    visit_stack(bottom, usable);
    next_visit = nullptr;
  }
  ::munmap(mapping, page + usable);
  return ready;
}

}  // namespace sys
