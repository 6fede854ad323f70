#include "tests/support/listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <stdexcept>
#include <vector>

#include "system/files.h"
#include "tests/support/home.h"

namespace test {
namespace {

std::vector<std::string> command_of(const ListenerOptions& options) {
  std::vector<std::string> command{built("peers/listener")};
  command.push_back(options.protocol == "ipc"
                        ? "(ADDRESS=(PROTOCOL=ipc)(KEY=" + options.key + "))"
                        : "(ADDRESS=(PROTOCOL=" + options.protocol + ")(HOST=127.0.0.1)(PORT=0))");
  const auto add = [&](const char* name, const std::string& value) {
    if (!value.empty()) command.insert(command.end(), {name, value});
  };
  add("--refuse", options.refusal);
  add("--reply", options.reply);
  add("--buffer-size", options.buffer_size != 0 ? std::to_string(options.buffer_size) : "");
  add("--fault", options.fault);
  add("--password", options.password);
  return command;
}

}  // namespace

Listener::Listener(const ListenerOptions& options)
    : process_(command_of(options)), address_(process_.read_line()) {}

std::string closed_port() {
  // A port that was just bound and let go is free, and nothing else takes it this quickly.
  const sys::Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::system_error(sys::last_error(), "closed port");
  }
  return "(ADDRESS=(PROTOCOL=tcp)(HOST=127.0.0.1)(PORT=" + std::to_string(ntohs(address.sin_port)) +
         "))";
}

std::string address_list(std::initializer_list<std::string_view> addresses) {
  std::string list = "(ADDRESS_LIST=";
  for (const auto address : addresses) list.append(address);
  return list + ")";
}

std::string description(std::string_view address) {
  return "(DESCRIPTION=" + std::string(address) + ")";
}

}  // namespace test
