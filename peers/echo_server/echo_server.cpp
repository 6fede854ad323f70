// echo_server [raw]: a local server for tests and benchmarks. Started for a client on this machine,
// it takes the client's connection on the path that ZELKOR_SYSTEM chooses (shared memory for 95, a
// named pipe otherwise) and sends back what it receives. Raw, it echoes each message as it is;
// otherwise it speaks the session wire: it accepts the call, echoes data, and answers a break with
// a break and a reset with a reset. It ends when its client goes away.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "peers/echo_server/links.h"

namespace {

enum FrameType : std::uint8_t { call = 2, accept = 3, data = 1, marker = 17 };
enum Marker : std::uint8_t { break_marker = 1, reset_marker = 2, interrupt_marker = 3 };
constexpr std::size_t header_size = 4;
constexpr std::uint16_t largest_agreed = 8192;
constexpr std::uint16_t smallest_agreed = 512;

std::string frame(FrameType type, std::string_view payload) {
  std::string bytes = {static_cast<char>(type), 0, static_cast<char>(payload.size() >> 8),
                       static_cast<char>(payload.size() & 0xff)};
  return bytes.append(payload);
}

int echo_raw(echo::Link& link) {
  std::string message;
  while (link.receive(message)) {
    if (!link.send(message)) return 1;
  }
  return 0;
}

/// The session wire's server side over any link.
class Session {
 public:
  explicit Session(echo::Link& link) : link_(link) {}

  int run() {
    std::string received;
    while (link_.receive(received)) {
      unread_ += received;
      if (!answer_frames()) return 1;
    }
    return 0;
  }

 private:
  bool answer_frames() {
    std::string answer;
    while (unread_.size() >= header_size) {
      const auto length = static_cast<std::size_t>(static_cast<std::uint8_t>(unread_[2]) << 8 |
                                                   static_cast<std::uint8_t>(unread_[3]));
      if (unread_.size() < header_size + length) break;
      const auto type = static_cast<std::uint8_t>(unread_[0]);
      const std::string_view payload = std::string_view(unread_).substr(header_size, length);
      answer += answer_to(type, payload);
      unread_.erase(0, header_size + length);
    }
    return answer.empty() || link_.send(answer);
  }

  std::string answer_to(std::uint8_t type, std::string_view payload) {
    switch (type) {
      case call: {
        std::uint16_t offered = largest_agreed;
        if (payload.size() >= 2) {
          offered = static_cast<std::uint16_t>(static_cast<std::uint8_t>(payload[0]) << 8 |
                                               static_cast<std::uint8_t>(payload[1]));
        }
        const std::uint16_t agreed =
            offered < smallest_agreed ? smallest_agreed : std::min(offered, largest_agreed);
        const char size[2] = {static_cast<char>(agreed >> 8), static_cast<char>(agreed & 0xff)};
        return frame(accept, {size, 2});
      }
      case data: return dropping_ ? std::string() : frame(data, payload);
      case marker: {
        const auto kind = payload.empty() ? 0 : static_cast<std::uint8_t>(payload[0]);
        if (kind == break_marker || kind == interrupt_marker) {
          dropping_ = true;
          const char reply = break_marker;
          return frame(marker, {&reply, 1});
        }
        if (kind == reset_marker && dropping_) {
          dropping_ = false;
          const char reply = reset_marker;
          return frame(marker, {&reply, 1});
        }
        return {};
      }
      default: return {};
    }
  }

  echo::Link& link_;
  std::string unread_;
  bool dropping_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const bool raw = argc > 1 && std::strcmp(argv[1], "raw") == 0;
  const char* system = std::getenv("ZELKOR_SYSTEM");
  const bool memory = system != nullptr && std::strcmp(system, "95") == 0;
  auto link = memory ? echo::accept_memory_client() : echo::accept_pipe_client();
  if (!link) return 2;
  if (raw) return echo_raw(*link);
  return Session(*link).run();
}
