#include "peers/echo_server/links.h"

#include <unistd.h>

#include <array>

#include "system/event.h"
#include "system/pipe.h"
#include "system/process.h"
#include "system/shared_memory.h"
#include "vxlsrv/bridge95/shared_area.h"

namespace echo {
namespace {

namespace area = vxlsrv::area;

// A server is known to its client by its process id and the id of its first thread, which on
// Linux is the process id too: unique on the machine, so two servers never share a name.
std::uint32_t first_thread_id() { return static_cast<std::uint32_t>(::getpid()); }
// How long the server waits for a client that started it but does not come.
constexpr std::chrono::seconds client_patience{30};

class PipeLink final : public Link {
 public:
  explicit PipeLink(sys::Descriptor pipe) : pipe_(std::move(pipe)) {}

  bool receive(std::string& message) override {
    message.resize(buffer_size);
    const long count = sys::read_some(pipe_.get(), message.data(), message.size());
    message.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return count > 0;
  }

  bool send(std::string_view message) override {
    return sys::write_all_bytes(pipe_.get(), message.data(), message.size());
  }

 private:
  static constexpr std::size_t buffer_size = 65536;
  sys::Descriptor pipe_;
};

class MemoryLink final : public Link {
 public:
  MemoryLink(sys::SharedMemory memory, std::array<sys::Event, 4> events, sys::Process client)
      : memory_(std::move(memory)), events_(std::move(events)), client_(std::move(client)) {}

  bool receive(std::string& message) override {
    const area::Direction from_client{memory_.bytes().data() + area::client_to_server, &events_[1],
                                      &events_[2], client_.descriptor()};
    message.clear();
    area::ReadState state;
    std::array<char, area::chunk_limit> part{};
    do {
      std::size_t taken = 0;
      if (area::receive(from_client, state, part, taken) != area::Outcome::done) return false;
      message.append(part.data(), taken);
    } while (state.in_message);
    return true;
  }

  bool send(std::string_view message) override {
    const area::Direction to_client{memory_.bytes().data() + area::server_to_client, &events_[0],
                                    &events_[3], client_.descriptor()};
    return area::send(to_client, message) == area::Outcome::done;
  }

 private:
  sys::SharedMemory memory_;
  std::array<sys::Event, 4> events_;  // A, B, C, D
  sys::Process client_;
};

std::optional<sys::Event> client_event(const std::byte* view, std::size_t offset,
                                       std::uint32_t client,
                                       sys::Event::Use use = sys::Event::Use::set_and_wait) {
  return sys::Event::open(client, area::load(view + offset), use);
}

}  // namespace

std::unique_ptr<Link> accept_pipe_client() {
  const auto id = static_cast<std::uint32_t>(::getpid());
  char name[40];
  std::snprintf(name, sizeof(name), "ZLKVXLSRV%lx.%lx", static_cast<unsigned long>(id),
                static_cast<unsigned long>(first_thread_id()));
  auto server = sys::PipeServer::create(name);
  if (!server) return nullptr;
  sys::Descriptor pipe = server->accept(sys::Deadline::after(client_patience));
  if (!pipe) return nullptr;
  return std::make_unique<PipeLink>(std::move(pipe));
}

std::unique_ptr<Link> accept_memory_client() {
  auto start = sys::Event::create_named(area::start_event_name(first_thread_id()));
  if (!start || sys::wait_for_event(*start, -1, sys::Deadline::after(client_patience)) !=
                    sys::Signalled::event) {
    return nullptr;
  }
  start->forget_name();
  auto memory = sys::SharedMemory::open(
      area::memory_name(static_cast<std::uint32_t>(::getpid()), first_thread_id()));
  if (!memory || memory->bytes().size() < area::size) return nullptr;
  const std::byte* view = memory->bytes().data();
  const std::uint32_t client_id = area::load(view + area::client_process);
  auto a = client_event(view, area::server_data_ready, client_id);
  // Waiting only on B, the server learns when its client closes the channel.
  auto b = client_event(view, area::client_data_ready, client_id, sys::Event::Use::wait_only);
  auto c = client_event(view, area::client_area_free, client_id);
  auto d = client_event(view, area::server_area_free, client_id);
  auto client = sys::Process::open(static_cast<pid_t>(client_id));
  if (!a || !b || !c || !d || !client || !d->set()) return nullptr;
  return std::make_unique<MemoryLink>(
      std::move(*memory),
      std::array<sys::Event, 4>{std::move(*a), std::move(*b), std::move(*c), std::move(*d)},
      std::move(*client));
}

}  // namespace echo
