// A small exchange with a local server through the local-server adapter's vector, on each of its
// two paths, against the same exchange over a bare Unix socket with an echo process. Each side
// writes 64 bytes and reads them back.

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include "bench/figure.h"
#include "system/module.h"
#include "system/pipe.h"
#include "tests/support/home.h"
#include "vxxport/local_adapter.h"

namespace {

constexpr std::size_t exchange_size = 64;
constexpr std::string_view text =
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// The buffers are sized by `exchange_size` and filled from or compared with `text`, so the two
// must change together.
static_assert(text.size() == exchange_size);

/// The built home and a runtime directory of the measurement's own, for the system given.
class LocalHome {
 public:
  // `mkdtemp` replaces the six X characters inside `runtime_` itself, so the variable set below
  // and the removal in the destructor both use the real name. `setenv` copies its strings, which
  // lets the path from `test::built` be a temporary.
  explicit LocalHome(const char* system) : runtime_("/tmp/tarvix-bench-XXXXXX") {
    bench::expect(::mkdtemp(runtime_.data()) != nullptr, "a runtime directory is made");
    ::setenv("ZELKOR_HOME", test::built("home").c_str(), 1);
    ::setenv("ZELKOR_RUNTIME", runtime_.c_str(), 1);
    ::setenv("ZELKOR_SYSTEM", system, 1);
  }
  LocalHome(const LocalHome&) = delete;
  LocalHome& operator=(const LocalHome&) = delete;
  ~LocalHome() {
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
  }

 private:
  std::string runtime_;
};

/// A connection to the echo server, started through the adapter as the transport layer starts it.
class LocalConnection {
 public:
  LocalConnection() : module_(sys::Module::load(sys::module_path("vxlsrv"))) {
    bench::expect(module_.has_value(), "the adapter loads");
    // `vxlsrv_entry_function` is a pointer type while `find` wants the function type it points to,
    // hence the removed pointer.
    auto* entry = module_->find<std::remove_pointer_t<vxlsrv_entry_function>>(vxlsrv_entry_name);
    bench::expect(entry != nullptr && entry(nullptr, &descriptor_) == 0, "the adapter starts");
    address_.program = program_.c_str();
    address_.program_length = static_cast<std::uint16_t>(program_.size());
    address_.arguments[0] = arguments_.data();
    // Both arguments lie in one buffer, split by a NUL. "echo_server" takes 11 characters, so the
    // second argument starts at offset 12, at "raw".
    address_.arguments[1] = arguments_.data() + program_.size() + 1;
    handle_.error = &error_;
    vxxport_connect_info info{};
    bench::expect(descriptor_.operations.connect(vxlsrv_connect_start, &address_, &vector_,
                                                 &handle_, &info, &error_) == 0,
                  "the echo server starts");
  }
  // `address_` and `handle_` hold pointers to other members of this object, so a copy would still
  // point into the one it was made from.
  LocalConnection(const LocalConnection&) = delete;
  LocalConnection& operator=(const LocalConnection&) = delete;
  // The body runs before any member is destroyed, so the adapter module is still loaded while its
  // vector makes this last call.
  ~LocalConnection() { (void)vector_->disconnect(&handle_); }

  bool exchange(std::array<char, exchange_size>& back) {
    std::array<char, exchange_size> out{};
    text.copy(out.data(), out.size());
    auto length = static_cast<std::uint16_t>(exchange_size);
    if (vector_->write(&handle_, out.data(), &length) != 0) return false;
    // `length` goes in as the room left and comes out as the count read. If a first read gives 40
    // bytes, the next asks for the remaining 24 and puts them at offset 40.
    for (std::size_t have = 0; have < exchange_size; have += length) {
      length = static_cast<std::uint16_t>(exchange_size - have);
      if (vector_->read(&handle_, back.data() + have, &length) != 0) return false;
    }
    return true;
  }

 private:
  // Declared ahead of the other members so that it is destroyed after them; `vector_` is obtained
  // from the adapter this module holds.
  std::optional<sys::Module> module_;
  vxxport_adapter_descriptor descriptor_{};
  std::string program_ = "echo_server";
  std::array<char, 18> arguments_{"echo_server\0raw\0"};
  vxxport_address address_{};
  vxxport_error error_{};
  vxxport_connection handle_{};
  const vxlsrv_op_vector* vector_ = nullptr;
};

/// A plain echo process at the other end of a Unix socket pair.
class EchoProcess {
 public:
  EchoProcess() {
    int ends[2];
    bench::expect(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0,
                  "a socket pair is made");
    process_ = ::fork();
    // Each process closes the end it does not use. If the child kept a copy of the parent's end,
    // its read would never report the end of the stream. The child leaves through `_exit`, so it
    // neither runs the exit handlers nor flushes the output buffers it inherited from the parent.
    if (process_ == 0) {
      ::close(ends[0]);
      std::array<char, 65536> buffer{};
      for (ssize_t count = 0; (count = ::read(ends[1], buffer.data(), buffer.size())) > 0;) {
        // A short send counts as a failure here and ends the child, rather than being continued.
        if (::send(ends[1], buffer.data(), count, MSG_NOSIGNAL) != count) break;
      }
      ::_exit(0);
    }
    ::close(ends[1]);
    socket_ = sys::Descriptor(ends[0]);
  }
  EchoProcess(const EchoProcess&) = delete;
  EchoProcess& operator=(const EchoProcess&) = delete;
  // `socket_` is still open while this body runs, so the child would sit in its read and the wait
  // would not return without the kill.
  ~EchoProcess() {
    ::kill(process_, SIGKILL);
    ::waitpid(process_, nullptr, 0);
  }

  bool exchange(std::array<char, exchange_size>& back) const {
    if (!sys::write_all_bytes(socket_.get(), text.data(), text.size())) return false;
    for (std::size_t have = 0; have < exchange_size;) {
      const long count = sys::read_some(socket_.get(), back.data() + have, exchange_size - have);
      if (count <= 0) return false;
      have += static_cast<std::size_t>(count);
    }
    return true;
  }

 private:
  pid_t process_ = -1;
  sys::Descriptor socket_;
};

// The two connection types share no base class; all this needs is an `exchange` that fills `back`.
// The contents are checked once before timing, and the loop itself does not look at the results.
template <class Connection>
void measure(benchmark::State& state, Connection& connection) {
  std::array<char, exchange_size> back{};
  bench::expect(connection.exchange(back) && std::string_view(back.data(), back.size()) == text,
                "the far end echoes the text");
  for (auto _ : state) benchmark::DoNotOptimize(connection.exchange(back));
}

void exchange_over_memory(benchmark::State& state) {
  // Must come before the connection: the environment it sets has to be in place when the adapter
  // starts, and the runtime directory has to outlast the disconnect.
  const LocalHome home("95");
  LocalConnection connection;
  measure(state, connection);
}

void exchange_over_pipe(benchmark::State& state) {
  const LocalHome home("nt");
  LocalConnection connection;
  measure(state, connection);
}

void exchange_over_bare_socket(benchmark::State& state) {
  EchoProcess echo;
  measure(state, echo);
}

// Both figures divide by the same bare-socket baseline, so their ratios can be compared with each
// other. The measured side comes first and the baseline second; swapping them would invert the
// ratio.
const bench::Figure local_memory("local_memory", exchange_over_memory, exchange_over_bare_socket);
const bench::Figure local_pipe("local_pipe", exchange_over_pipe, exchange_over_bare_socket);

}  // namespace
