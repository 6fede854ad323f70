// The kvq adapter: the local-server adapter, a library of its own that is loaded when an address
// needs it, starts the server named in the address. The session layer reads and writes every
// channel as a stream socket, so a relay carries the bytes between one end of a socket pair and the
// adapter's vector, one thread for each direction.
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/vxxport/address.h"
#include "system/module.h"
#include "system/pipe.h"
#include "system/process.h"
#include "vxxport/local_adapter.h"
#include "vxxport/vxxport.h"

namespace vxxport {
namespace {

using std::chrono::microseconds;

constexpr std::uint16_t nothing_now = 506;
constexpr std::size_t relay_size = 8192;
// While the server is quiet the relay looks again after ever longer pauses, up to this one.
constexpr microseconds longest_pause{2000};

/// The adapter's library, loaded once and never freed: relays run its code until their servers
/// end, which may be after the process has begun to exit and destroy its statics. Gives a copy of
/// the vector, since the next open runs the entry again.
std::optional<vxlsrv_op_vector> loaded_adapter() {
  static std::mutex loading;
  static auto& library =
      *new std::optional<sys::Module>();  // NOLINT(cppcoreguidelines-owning-memory)
  const std::lock_guard lock(loading);
  if (!library) {
    const auto& entry = vxxport_adapter_table[static_cast<int>(Protocol::kvq) - 1];
    library = sys::Module::load(sys::module_path(entry.library));
    if (!library) return std::nullopt;
  }
  auto* start = library->find<std::remove_pointer_t<vxlsrv_entry_function>>(vxlsrv_entry_name);
  // The entry chooses the operations of the system anew each time.
  vxxport_adapter_descriptor descriptor{};
  if (start == nullptr || start(nullptr, &descriptor) != 0) return std::nullopt;
  return descriptor.operations;
}

/// One connection to a local server and the relay that serves it. It deletes itself when both
/// directions have ended.
class Relay {
 public:
  explicit Relay(const Target& target) : program_(target.program) {
    std::vector<std::string> words = {target.program};
    const auto more = sys::command_words(target.args);
    words.insert(words.end(), more.begin(), more.end());
    std::vector<std::size_t> starts;
    for (const auto& word : words) {
      starts.push_back(arguments_.size());
      arguments_.insert(arguments_.end(), word.begin(), word.end());
      arguments_.push_back('\0');
    }
    arguments_.push_back('\0');
    address_.program = program_.c_str();
    address_.program_length = static_cast<std::uint16_t>(program_.size());
    for (std::size_t i = 0; i < starts.size() && i < address_.arguments.size(); ++i) {
      address_.arguments[i] = arguments_.data() + starts[i];
    }
    handle_.error = &error_;
  }

  /// Starts the server and the relay; the other end of the socket pair goes into `opened`. The
  /// adapter's connect traces to `context`; the relay's threads trace nothing, since the context
  /// belongs to the caller's thread and may end before they do.
  static bool open(const Target& target, const vxlsrv_op_vector& operations,
                   vxutil_global_context* context, Opened& opened) {
    auto relay = std::make_unique<Relay>(target);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      return fail(opened.failure, error_number::failed, Step::socket, errno);
    }
    sys::Descriptor session_end(ends[0]);
    relay->relay_end_ = sys::Descriptor(ends[1]);
    vxxport_connect_info info{};
    relay->handle_.context = context;
    const int connected =
        operations.connect(vxlsrv_connect_start, &relay->address_, &relay->vector_, &relay->handle_,
                           &info, &relay->error_);
    relay->handle_.context = nullptr;
    if (connected != 0) {
      // The adapter's own number goes beneath the session's, which only sums it up.
      fail(opened.failure, error_number::failed, Step::connect, relay->error_.system_code);
      opened.failure.adapter_error = relay->error_.number;
      return false;
    }
    try {
      std::thread([relay = relay.get()] { relay->from_server(); }).detach();
    } catch (const std::system_error&) {
      (void)relay->vector_->disconnect(&relay->handle_);
      return fail(opened.failure, error_number::failed, Step::connect, EAGAIN);
    }
    (void)relay.release();
    opened.channel.descriptor = std::move(session_end);
    opened.channel.peer = "server/" + target.program;
    return true;
  }

 private:
  /// The relay's main thread: the server's messages to the session, and the end of it all.
  void from_server() {
    // The writer has a handle of its own on the same connection, so the two directions never
    // share an error record.
    writer_handle_ = handle_;
    writer_handle_.error = &writer_error_;
    std::thread writer;
    try {
      writer = std::thread([this] { to_server(); });
    } catch (const std::system_error&) {
      finish(writer);
      return;
    }
    std::vector<char> buffer(relay_size);
    microseconds pause{0};
    for (;;) {
      auto length = static_cast<std::uint16_t>(buffer.size());
      error_ = {};
      if (vector_->message_read(&handle_, buffer.data(), &length) != 0) break;
      if (error_.number != nothing_now) {
        if (!sys::write_all_bytes(relay_end_.get(), buffer.data(), length)) break;
        pause = microseconds(0);
        continue;
      }
      // Nothing from the server: wait a little, unless the session has gone.
      pollfd session{relay_end_.get(), POLLRDHUP, 0};
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(pause);
      if (::poll(&session, 1, static_cast<int>(wait.count())) > 0) break;
      if (wait.count() == 0) std::this_thread::sleep_for(pause);
      pause = std::min(longest_pause, pause * 2 + microseconds(25));
    }
    finish(writer);
  }

  /// The session's bytes to the server, until the session or the server ends.
  void to_server() {
    std::vector<char> buffer(relay_size);
    for (;;) {
      const long count = sys::read_some(relay_end_.get(), buffer.data(), buffer.size());
      if (count <= 0) break;
      auto length = static_cast<std::uint16_t>(count);
      if (vector_->write(&writer_handle_, buffer.data(), &length) != 0) break;
    }
    ::shutdown(relay_end_.get(), SHUT_RDWR);
  }

  void finish(std::thread& writer) {
    ::shutdown(relay_end_.get(), SHUT_RDWR);
    if (writer.joinable()) writer.join();
    (void)vector_->disconnect(&handle_);
    delete this;
  }

  std::string program_;
  std::vector<char> arguments_;
  vxxport_address address_{};
  vxxport_error error_{};
  vxxport_connection handle_{};
  vxxport_error writer_error_{};
  vxxport_connection writer_handle_{};
  const vxlsrv_op_vector* vector_ = nullptr;
  sys::Descriptor relay_end_;
};

}  // namespace

bool open_kvq(const Target& target, sys::Deadline /*deadline*/, const OpenOptions& options,
              Opened& opened) {
  // The adapter bounds its own waits: the start of a server, then its channel.
  const auto operations = loaded_adapter();
  if (!operations) return fail(opened.failure, error_number::no_protocol, Step::adapter);
  try {
    return Relay::open(target, *operations, options.context, opened);
  } catch (const std::bad_alloc&) {
    return fail(opened.failure, error_number::failed, Step::adapter, ENOMEM);
  }
}

}  // namespace vxxport
