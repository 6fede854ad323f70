// connection_manager NAME [--refuse WORD [--no-failed-list]] [--redirect ADDRESS]
//                         [--redirect-local COMMUNITY] [--reply TEXT] [--quiet]
//
// A connection manager of an interchange, for tests. It prints the address that it listens on,
// then a line "call DATA" for each call with the connect data that came with it. Unless told to
// refuse, it relays each call to the first address of the descriptor that answers, sends its answer
// back, and then carries the data both ways until either side closes. Told to refuse, it answers
// every call as the interchange NAME: with the ERROR word given and the caller's failed-address
// list; with a redirect to an address ("self" is its own) or, for a destination in a community
// of its own, to NONE; or with a reply text of any kind. --quiet reports the address only.

#include <sys/socket.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "peers/connection_manager/peer_wire.h"
#include "vxbas35w/vxbas35w.h"
#include "vxutil/name_value.h"
#include "vxxport/transport.h"

namespace {

using vxsess::FrameType;
using vxutil::Binding;

struct Settings {
  std::string name;
  std::string refusal;  ///< an ERROR word
  bool failed_list = true;
  std::string redirect;         ///< an ADDRESS text
  std::string local_community;  ///< a redirect to NONE, with this DCVXE
  std::string reply;            ///< a whole reply text
};

Settings settings;

// The refusal of an interchange, as the caller's routing reads it.
std::string gateway_reply(const Binding* descriptor, std::string_view refusal) {
  Binding gateway("GWAY");
  const bool redirects = !settings.redirect.empty() || !settings.local_community.empty();
  gateway.append(Binding("ERROR", redirects ? "0" : refusal));
  gateway.append(Binding("VXRELAYD_NAME", settings.name));
  const Binding* failed = descriptor != nullptr ? descriptor->child("FADRL") : nullptr;
  if (settings.failed_list || redirects) {
    gateway.append(failed != nullptr ? *failed : Binding("FADRL"));
  }
  if (!settings.redirect.empty()) {
    auto address =
        vxutil_nv_parse(settings.redirect == "self" ? peer::own_address() : settings.redirect);
    if (address) gateway.append(vxutil::wrap("RED", std::move(*address)));
  } else if (!settings.local_community.empty()) {
    gateway.append(Binding("RED", "NONE"));
    gateway.append(vxutil::wrap("DCVXE", Binding("COMMUNITY", settings.local_community)));
  }
  return vxutil_nv_to_text(vxutil::wrap("DESCRIPTION", std::move(gateway)));
}

// The answer to a control request, as the refusal of its call: a text in single quotes, as
// connection managers write it.
std::string control_reply(const Binding& request) {
  const auto quoted = [](std::string text) {
    std::erase_if(text, [](char c) { return c == '\'' || c == '(' || c == ')' || c == '"'; });
    return "'" + text + "'";
  };
  const std::string type = vxutil_nv_get_text(request, "DESCRIPTION/REQ/TYPE");
  const std::string name = vxutil_nv_get_text(request, "DESCRIPTION/REQ/VXRELAYD_NAME");
  std::string reply;
  if (name != settings.name) {
    reply = "(ERR=" + quoted(name + " is not the name of this connection manager") + ")";
  } else if (vxbas35w::equal_nocase(type, "version")) {
    reply = "(M=" + quoted("Tarvix connection manager for tests: version 1.0.0") + ")";
  } else if (vxbas35w::equal_nocase(type, "status")) {
    reply = "(M=(STATUS=" + quoted(settings.name + " is running") + "))";
  } else {
    reply = "(ERR=" + quoted(type + " is not carried out by this connection manager") + ")";
  }
  return "(DESCRIPTION=(REPLY=" + reply + "))";
}

// Copies one direction until it ends, then tells the other side that nothing more comes.
void pump(int from, int to) {
  std::vector<char> buffer(65536);
  for (;;) {
    const ssize_t got = ::recv(from, buffer.data(), buffer.size(), 0);
    if (got <= 0 || !peer::write_all(to, {buffer.data(), static_cast<std::size_t>(got)})) break;
  }
  ::shutdown(to, SHUT_WR);
}

// Places the call at the next hop; true when it was answered and the answer passed on.
bool relay(int caller, const Binding& address, std::uint16_t offered, const std::string& data) {
  auto opened = vxxport::open(address, sys::Deadline::after(std::chrono::seconds(10)));
  if (!opened) return false;
  const int hop = opened.channel.descriptor.get();
  if (!peer::write_frame(hop, FrameType::call, peer::accept_payload(offered, data))) return false;
  const auto answer = peer::read_frame(hop);
  if (!answer) return false;
  if (!peer::write_frame(caller, answer->type, answer->payload)) return true;
  if (answer->type != FrameType::accept) return true;

  std::thread back(pump, hop, caller);
  pump(caller, hop);
  back.join();
  return true;
}

void serve_call(sys::Descriptor caller) {
  std::uint16_t offered = 0;
  std::string data;
  if (!peer::receive_call(caller.get(), offered, data)) return;

  auto parsed = vxutil_nv_parse(data);
  Binding* descriptor = parsed ? &*parsed : nullptr;
  if (descriptor != nullptr && vxutil_nv_find(*descriptor, "DESCRIPTION/REQ/TYPE") != nullptr) {
    (void)peer::write_frame(caller.get(), FrameType::refuse, control_reply(*descriptor));
    return;
  }
  if (!settings.reply.empty()) {
    (void)peer::write_frame(caller.get(), FrameType::refuse, settings.reply);
    return;
  }
  if (!settings.refusal.empty() || !settings.redirect.empty() ||
      !settings.local_community.empty()) {
    (void)peer::write_frame(caller.get(), FrameType::refuse,
                            gateway_reply(descriptor, settings.refusal));
    return;
  }

  // The destination gets the descriptor without what the routing of the caller added to it.
  std::vector<Binding> addresses;
  if (descriptor != nullptr) {
    if (const Binding* one = descriptor->child("ADDRESS")) addresses.push_back(*one);
    if (const Binding* list = descriptor->child("ADDRESS_LIST")) {
      for (const Binding& address : list->children()) addresses.push_back(address);
    }
    Binding onward = *descriptor;
    onward.erase("FADRL");
    data = vxutil_nv_to_text(onward);
  }
  for (const Binding& address : addresses) {
    if (relay(caller.get(), address, offered, data)) return;
  }
  if (descriptor == nullptr) return;
  (void)peer::write_frame(caller.get(), FrameType::refuse, gateway_reply(descriptor, "NOCONN"));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty()) {
    std::fputs("usage: connection_manager NAME [options]\n", stderr);
    return 2;
  }
  settings.name = arguments[0];
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    const std::string value = i + 1 < arguments.size() ? arguments[i + 1] : "";
    if (option == "--no-failed-list") {
      settings.failed_list = false;
      continue;
    }
    if (option == "--quiet") {
      peer::stop_reporting();
      continue;
    }
    if (option == "--refuse") {
      settings.refusal = value;
    } else if (option == "--redirect") {
      settings.redirect = value;
    } else if (option == "--redirect-local") {
      settings.local_community = value;
    } else if (option == "--reply") {
      settings.reply = value;
    } else {
      std::fprintf(stderr, "connection_manager: unknown option %s\n", option.c_str());
      return 2;
    }
    ++i;
  }
  peer::serve(serve_call);
}
