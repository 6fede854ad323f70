// navigator [--route COMMUNITY=ADDRESS]... [--local COMMUNITY]... [--manager NAME=ADDRESS]...
//           [--no-route] [--oversized-first] [--fault trickle] [--quiet]
//
// The route service of an interchange community, for tests. It prints the address that it listens
// on, then "call DATA" for each call and "request TYPE TEXT" for each request that arrives. A route
// request (type 20) for a destination community is answered with the gateway ADDRESS given for it,
// with NONE for a community of its own (--local), or with an ERROR (--no-route); a request for the
// address of a connection manager (type 9) with the ADDRESS given for that name. Anything else gets
// an ERR. With --oversized-first the first answer on each connection is longer than any requester
// takes. With --fault trickle every response goes out one octet to a data frame, half a second
// apart, so that no single wait of a requester runs out. --quiet reports the address only.

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "peers/connection_manager/peer_wire.h"
#include "vxbas35w/vxbas35w.h"
#include "vxutil/name_value.h"

namespace {

using vxsess::FrameType;
using vxutil::Binding;

enum class Fault { none, trickle };

struct Settings {
  std::map<std::string, std::string> gateways;  ///< by community, in upper case
  std::vector<std::string> local_communities;
  std::map<std::string, std::string> managers;  ///< by name, in upper case
  bool no_route = false;
  bool oversized_first = false;
  Fault fault = Fault::none;
};

Settings settings;

constexpr std::size_t oversized_length = 3000;
/// How long the trickle fault waits before each octet: well inside the shortest time-out that a
/// requester can have, one second.
constexpr auto trickle_pause = std::chrono::milliseconds(500);

// The answer to one request, as (DESCRIPTION=(REPLY=(M=answer))) or with an ERR.
std::string answer(unsigned type, const std::string& text) {
  const auto refuse = [](std::string_view why) {
    return vxutil_nv_to_text(
        vxutil::wrap("DESCRIPTION", vxutil::wrap("REPLY", Binding("ERR", why))));
  };
  const auto reply = [](Binding answered) {
    return vxutil_nv_to_text(
        vxutil::wrap("DESCRIPTION", vxutil::wrap("REPLY", vxutil::wrap("M", std::move(answered)))));
  };
  auto request = vxutil_nv_parse(text);
  if (!request) return refuse("malformed request");

  if (type == 9) {
    const auto found = settings.managers.find(vxbas35w::to_upper(
        request->child("VXRELAYD_NAME") != nullptr ? request->child("VXRELAYD_NAME")->text() : ""));
    if (found == settings.managers.end()) return refuse("unknown connection manager");
    auto address = vxutil_nv_parse(found->second);
    return address ? reply(std::move(*address)) : refuse("bad address");
  }
  if (type != 20) return refuse("unknown request");

  Binding route("RTE");
  const Binding* failed = request->child("FADRL");
  route.append(failed != nullptr ? *failed : Binding("FADRL"));
  if (settings.no_route) {
    route.append(Binding("ERROR", "NOROUTE"));
    return reply(std::move(route));
  }
  const Binding* destinations = request->child("DCVXES");
  if (destinations == nullptr) return refuse("no destination");
  for (const Binding& community : destinations->children()) {
    const std::string name = vxbas35w::to_upper(community.text());
    for (const std::string& local : settings.local_communities) {
      if (vxbas35w::equal_nocase(local, name)) {
        route.append(vxutil::wrap("HOPS", vxutil::wrap("HOP", Binding("GADR", "NONE"))));
        route.append(vxutil::wrap("DCVXE", Binding("COMMUNITY", local)));
        return reply(std::move(route));
      }
    }
    if (const auto found = settings.gateways.find(name); found != settings.gateways.end()) {
      auto address = vxutil_nv_parse(found->second);
      if (!address) return refuse("bad address");
      route.append(
          vxutil::wrap("HOPS", vxutil::wrap("HOP", vxutil::wrap("GADR", std::move(*address)))));
      return reply(std::move(route));
    }
  }
  return refuse("no route known");
}

// The bytes of the data frames that arrive, as one stream.
class Incoming {
 public:
  explicit Incoming(int descriptor) : descriptor_(descriptor) {}

  bool take(std::size_t count, std::string& into) {
    while (buffered_.size() < count) {
      const auto frame = peer::read_frame(descriptor_);
      if (!frame) return false;
      if (frame->type == FrameType::data) buffered_ += frame->payload;
    }
    into = buffered_.substr(0, count);
    buffered_.erase(0, count);
    return true;
  }

 private:
  int descriptor_;
  std::string buffered_;
};

// The response number, the data length least significant first, and the text.
std::string response_frame(const std::string& text) {
  std::string response{0, static_cast<char>(text.size() & 0xff),
                       static_cast<char>(text.size() >> 8 & 0xff)};
  return response + text;
}

// Sends the response one octet at a time, each in a data frame of its own, a pause apart.
bool trickle_response(int caller, std::string_view response) {
  for (std::size_t at = 0; at < response.size(); ++at) {
    std::this_thread::sleep_for(trickle_pause);
    if (!peer::write_frame(caller, FrameType::data, response.substr(at, 1))) return false;
  }
  return true;
}

bool send_response(int caller, std::uint16_t agreed, const std::string& text) {
  const std::string response = response_frame(text);
  if (settings.fault == Fault::trickle) return trickle_response(caller, response);
  for (std::size_t sent = 0; sent < response.size(); sent += agreed) {
    if (!peer::write_frame(caller, FrameType::data,
                           std::string_view(response).substr(sent, agreed))) {
      return false;
    }
  }
  return true;
}

void serve_call(sys::Descriptor caller) {
  std::uint16_t offered = 0;
  std::string data;
  if (!peer::receive_call(caller.get(), offered, data)) return;
  const std::uint16_t agreed = std::max(offered, vxsess::min_buffer_size);
  if (!peer::write_frame(caller.get(), FrameType::accept, peer::accept_payload(agreed))) return;

  Incoming incoming(caller.get());
  for (bool first = true;; first = false) {
    std::string head;
    std::string text;
    if (!incoming.take(5, head)) return;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(head[i]); };
    const unsigned type = byte(0);
    const std::size_t length = byte(3) | byte(4) << 8;
    if (!incoming.take(length, text)) return;
    peer::report("request " + std::to_string(type) + " " + text);
    std::string answered = answer(type, text);
    if (first && settings.oversized_first) answered.resize(oversized_length, ' ');
    if (!send_response(caller.get(), agreed, answered)) return;
  }
}

bool split(const std::string& value, std::string& key, std::string& rest) {
  const auto equals = value.find('=');
  if (equals == std::string::npos) return false;
  key = vxbas35w::to_upper(value.substr(0, equals));
  rest = value.substr(equals + 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "--no-route") {
      settings.no_route = true;
      continue;
    }
    if (option == "--oversized-first") {
      settings.oversized_first = true;
      continue;
    }
    if (option == "--quiet") {
      peer::stop_reporting();
      continue;
    }
    const std::string value = i + 1 < arguments.size() ? arguments[++i] : "";
    std::string key;
    std::string rest;
    if (option == "--local") {
      settings.local_communities.push_back(value);
    } else if (option == "--route" && split(value, key, rest)) {
      settings.gateways[key] = rest;
    } else if (option == "--manager" && split(value, key, rest)) {
      settings.managers[key] = rest;
    } else if (option == "--fault" && value == "trickle") {
      settings.fault = Fault::trickle;
    } else {
      std::fprintf(stderr, "navigator: cannot use %s %s\n", option.c_str(), value.c_str());
      return 2;
    }
  }
  peer::serve(serve_call);
}
