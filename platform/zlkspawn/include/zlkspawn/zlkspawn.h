#pragma once

#include <cstdint>

// The starter of the database server and of servers that its listener hands out, loaded at run
// time as lib/libzlkspawn.so. A server is a bare program name of the home's server/ folder, given
// as the first word of a command line; no shell is involved.

extern "C" {

/// What a start hands back. The handles are descriptors that a wait can watch until the server
/// ends; whoever receives them closes them. The first thread of a Linux process has the process's
/// id, so the thread id is the process id: like every thread id, unique on the machine.
struct zlkspawn_process_info {
  int process_handle;
  int thread_handle;
  std::uint32_t process_id;
  std::uint32_t thread_id;
};

/// Refusal codes of the starts.
enum : std::uint32_t {
  zlkspawn_bad_command = 0x20000000,  ///< the command line names no program that may be started
  zlkspawn_not_started = 0x20000001,  ///< the program could not be started
};

/// 1 when the database instance runs: its starter has made the named object DBUP.<instance>.
int SpawnDBIsUp(const char* instance);

/// Start a server for a client on this machine, or one that the listener of the instance hands
/// out. 0, with `info` filled, or a refusal code.
std::uint32_t SpawnZelkor(zlkspawn_process_info* info, const char* command, const char* instance);
std::uint32_t ListenerSpawn(zlkspawn_process_info* info, const char* command, const char* instance);

using zlkspawn_is_up_function = int (*)(const char* instance);
using zlkspawn_start_function = std::uint32_t (*)(zlkspawn_process_info* info, const char* command,
                                                  const char* instance);
}
