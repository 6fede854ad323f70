// Starting the server of a shared-memory connection: a program of the server folder, or the
// database server through the server starter, with the database itself started first when the
// configuration asks for it.
#include "vxlsrv/bridge95/start.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "system/identity.h"
#include "system/module.h"
#include "system/process.h"
#include "system/shared_memory.h"
#include "system/wait.h"
#include "vxbas35w/vxbas35w.h"
#include "vxbase35/vxbase35.h"
#include "vxlsrv/bridge95/shared_area.h"
#include "zlkspawn/zlkspawn.h"

namespace vxlsrv::bridge95 {
namespace {

constexpr std::string_view database_program = "zelkor73";
constexpr std::size_t name_limit = 512;
constexpr std::size_t instance_limit = 512;
constexpr std::string_view starting = "Starting...";
constexpr std::size_t database_state_size = 16;
// Behind "Starting..." and its NUL: the id of the process that runs the starter, so that another
// client can tell a start in progress from one whose client died.
constexpr std::size_t starter_offset = 12;

std::optional<sys::Module> load_starter() {
  return sys::Module::load(sys::module_path("zlkspawn"));
}

/// Takes the instance name out of the first argument string: what follows the program's name.
/// Nothing when it is too long for the starter, which would otherwise start another instance.
std::optional<std::string> take_instance(char* arguments) {
  if (arguments == nullptr) return std::string();
  char* found = std::strstr(arguments, database_program.data());
  if (found == nullptr) return std::string();
  char* instance = found + database_program.size();
  const std::size_t length = std::strlen(instance);
  if (length >= instance_limit) return std::nullopt;
  std::string name(instance, length);
  std::memset(instance, ' ', length);
  return name;
}

bool database_start_wanted() {
  int status = -1;
  char value[64] = {};
  const std::size_t length = vxbase35_config_value(&status, "database_startup",
                                                   vxbase35_product_store, value, sizeof(value), 0);
  return status == 0 && length == 4 && vxbas35w::equal_nocase(std::string_view(value, 4), "AUTO");
}

void store_state(std::byte* state, std::string_view text, std::uint32_t starter) {
  std::memset(state, 0, database_state_size);
  std::memcpy(state, text.data(), text.size());
  std::memcpy(state + starter_offset, &starter, sizeof(starter));
}

bool start_in_progress(const std::byte* state) {
  if (std::memcmp(state, starting.data(), starting.size() + 1) != 0) return false;
  std::uint32_t starter = 0;
  std::memcpy(&starter, state + starter_offset, sizeof(starter));
  return starter != 0 && sys::Process::open(static_cast<pid_t>(starter)).has_value();
}

/// Starts the database when it is down and no other client is starting it already.
int start_database(const std::string& instance, std::optional<sys::Module>& starter) {
  auto state_memory = sys::SharedMemory::create("IS_DB_UP", database_state_size);
  if (!state_memory) return error_system_call;
  std::byte* state = state_memory->bytes().data();
  if (state_memory->made()) store_state(state, "", 0);
  starter = load_starter();
  auto* const is_up =
      starter ? starter->find<std::remove_pointer_t<zlkspawn_is_up_function>>("SpawnDBIsUp")
              : nullptr;
  if (is_up == nullptr) return error_system_call;
  if (start_in_progress(state) || is_up(instance.c_str()) != 0) return 0;

  store_state(state, starting, sys::process_id());
  const auto program = sys::server_program("zstart73");
  const auto process =
      program ? sys::Process::start(*program, {"zstart73", "2task"}) : std::nullopt;
  if (process) (void)sys::wait_until_readable(process->descriptor(), sys::Deadline::never());
  store_state(state, "", 0);
  return process ? 0 : error_system_call;
}

/// The NULs between the strings of the list become blanks.
void join_arguments(char* arguments) {
  char* end = arguments + std::strlen(arguments);
  while (end[1] != '\0') {
    *end = ' ';
    end += 1 + std::strlen(end + 1);
  }
}

/// Whether the calling thread's "tmem" memory asks for a server of this machine.
std::optional<bool> asks_for_local() {
  const auto memory = sys::SharedMemory::open("tmem" + area::hexadecimal(sys::thread_id()));
  if (!memory) return std::nullopt;
  const auto bytes = memory->bytes();
  const auto* const begin = reinterpret_cast<const char*>(bytes.data());
  const std::string_view text(begin, std::find(begin, begin + bytes.size(), '\0') - begin);
  return text == "LOCAL";
}

int start_database_server(const char* command, const char* second_argument,
                          const std::string& instance, std::optional<sys::Module>& starter,
                          Started& started) {
  if (!starter) starter = load_starter();
  if (!starter) return error_system_call;
  bool local = second_argument != nullptr && std::strstr(second_argument, "LOCAL=YES") != nullptr;
  if (!local) {
    const auto asked = asks_for_local();
    if (!asked) return error_system_call;
    local = *asked;
  }
  auto* const start = starter->find<std::remove_pointer_t<zlkspawn_start_function>>(
      local ? "SpawnZelkor" : "ListenerSpawn");
  if (start == nullptr) return error_system_call;
  zlkspawn_process_info info{-1, -1, 0, 0};
  const std::uint32_t refusal = start(&info, command, instance.c_str());
  const sys::Descriptor process_handle(info.process_handle);
  sys::Descriptor thread_handle(info.thread_handle);
  if (refusal != 0) return refusal == zlkspawn_bad_command ? error_system_call : error_refused;
  started.server =
      sys::Process::adopt(std::move(thread_handle), static_cast<pid_t>(info.process_id));
  started.process_id = info.process_id;
  started.thread_id = info.thread_id;
  return 0;
}

}  // namespace

int start_server(const char* program, std::uint32_t program_length, char* arguments,
                 const char* second_argument, Started& started) {
  if (program == nullptr || program_length >= name_limit) return error_name_too_long;
  const std::string name(program, program_length);
  const bool database = vxbas35w::equal_nocase(name, database_program);

  std::optional<sys::Module> starter;
  std::string instance;
  if (database) {
    auto taken = take_instance(arguments);
    if (!taken) return error_name_too_long;
    instance = std::move(*taken);
    if (database_start_wanted()) {
      if (const int failure = start_database(instance, starter); failure != 0) return failure;
    }
  }
  if (arguments != nullptr && second_argument != nullptr) join_arguments(arguments);
  const char* command = arguments != nullptr ? arguments : name.c_str();

  if (database) return start_database_server(command, second_argument, instance, starter, started);

  const auto path = sys::server_program(name);
  auto words = sys::command_words(command);
  if (words.empty()) words.push_back(name);
  // Held from its start, the server is watched to its end even when it ends at once.
  started.server = path ? sys::Process::start(*path, words) : std::nullopt;
  if (!started.server) return error_system_call;
  started.process_id = static_cast<std::uint32_t>(started.server->id());
  started.thread_id = started.process_id;  // the id of a process's first thread
  return 0;
}

}  // namespace vxlsrv::bridge95
