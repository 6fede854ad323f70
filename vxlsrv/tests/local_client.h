#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "system/module.h"
#include "vxxport/local_adapter.h"

// The adapter as the transport layer reaches it: loaded from the home and called through the
// vector that its entry hands out.
namespace test {

class LoadedAdapter {
 public:
  /// Loads lib/libvxlsrv.so of the current home and calls its entry.
  LoadedAdapter();

  [[nodiscard]] const vxlsrv_op_vector& vector() const { return descriptor.operations; }

  vxxport_adapter_descriptor descriptor{};
  int entry_result = -1;

 private:
  std::optional<sys::Module> module_;
};

/// The transport layer's address record of a kvq address: a program and its arguments, which start
/// with the program's own name.
class Address {
 public:
  /// With `name_first` false the arguments are the whole list, without the program's name.
  explicit Address(std::string program, const std::vector<std::string>& arguments = {},
                   bool name_first = true);
  Address(const Address&) = delete;
  Address& operator=(const Address&) = delete;

  vxxport_address record{};

 private:
  std::string program_;
  std::vector<char> arguments_;
};

/// One connection as the transport layer keeps it.
struct LocalCall {
  LocalCall() { handle.error = &error; }
  LocalCall(const LocalCall&) = delete;
  LocalCall& operator=(const LocalCall&) = delete;

  int connect(const LoadedAdapter& adapter, Address& address,
              std::uint16_t type = vxlsrv_connect_start, std::uint16_t flags = 0);
  int write(std::string_view data);
  /// The bytes of one read into a buffer of `size`; `result` receives the slot's result.
  std::string read(std::size_t size, int& result);
  int disconnect();

  vxxport_error error{};
  vxxport_connection handle{};
  vxxport_connect_info info{};
  const vxlsrv_op_vector* vector = nullptr;
};

/// ZELKOR_SYSTEM for the adapter's entries while this lives. A Home clears the variable, so this
/// comes after it.
class ChosenSystem {
 public:
  explicit ChosenSystem(const char* system);
  ChosenSystem(const ChosenSystem&) = delete;
  ChosenSystem& operator=(const ChosenSystem&) = delete;
  ~ChosenSystem();
};

/// The processes that this process started and that have not been reaped yet.
[[nodiscard]] std::vector<pid_t> child_processes();

/// Whether the process has ended; a zombie that another process has to reap counts as ended.
[[nodiscard]] bool process_ended(pid_t id);

/// The entries of the runtime directory's folders of named objects.
[[nodiscard]] std::vector<std::string> named_objects();

}  // namespace test
