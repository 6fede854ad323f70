#include "zlkspawn/zlkspawn.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "system/places.h"
#include "system/process.h"

namespace {

std::uint32_t start(zlkspawn_process_info* info, const char* command) {
  if (info == nullptr || command == nullptr) return zlkspawn_bad_command;
  const auto words = sys::command_words(command);
  const auto program = words.empty() ? std::nullopt : sys::server_program(words.front());
  if (!program) return zlkspawn_bad_command;
  auto process = sys::Process::start(*program, words);
  if (!process) return zlkspawn_not_started;
  // The thread's handle is a second descriptor of the same process: the process may be gone and
  // reaped by now, so it cannot be opened again.
  const int thread = ::fcntl(process->descriptor(), F_DUPFD_CLOEXEC, 0);
  if (thread < 0) return zlkspawn_not_started;
  *info = {process->release(), thread, static_cast<std::uint32_t>(process->id()),
           static_cast<std::uint32_t>(process->id())};
  return 0;
}

}  // namespace

int SpawnDBIsUp(const char* instance) {
  const auto folder = sys::runtime_directory("memory");
  if (!folder || instance == nullptr) return 0;
  return ::access((*folder + "/" + sys::entry_name(std::string("DBUP.") + instance)).c_str(),
                  F_OK) == 0
             ? 1
             : 0;
}

std::uint32_t SpawnZelkor(zlkspawn_process_info* info, const char* command,
                          const char* /*instance*/) {
  return start(info, command);
}

std::uint32_t ListenerSpawn(zlkspawn_process_info* info, const char* command,
                            const char* /*instance*/) {
  return start(info, command);
}
