// Naming through the names file. names_file: resolving the last of 10,000 names from a cold
// framework, teardown included, against libpq finding the last of 10,000 services in its service
// file. connect: a connect by name and its disconnect, against a bare TCP connect, one exchange and
// a close.

#include "vxlink/naming.h"

#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>

#include "bench/figure.h"
#include "tests/support/home.h"
#include "tests/support/listener.h"
#include "vxlink/connect.h"
#include "vxutil/context.h"

namespace {

constexpr int names_in_file = 10000;
constexpr int names_for_connect = 10;

std::string service_name(int index) { return "service" + std::to_string(index); }
std::string last_name(int count) { return service_name(count - 1); }

/// A names file of `count` services, each a description with two addresses, the last one naming
/// `address` when it is given.
std::string names_file(int count, const std::string& address = {}) {
  std::string text = "# The services of the region\n";
  for (int index = 0; index < count; ++index) {
    const std::string n = std::to_string(index);
    const std::string own = address.empty() || index + 1 < count
                                ? "(ADDRESS=(PROTOCOL=tcp)(HOST=db" + n + ".region)(PORT=4100))"
                                : address;
    text += service_name(index) + " =\n  (DESCRIPTION =\n    (ADDRESS_LIST = " + own +
            "\n      (ADDRESS = (PROTOCOL = ipc)(KEY = s" + n +
            ")))\n    (CONNECT_DATA = (SID = s" + n + ")))\n";
  }
  return text;
}

/// A resolution from a cold framework, as a connect makes it.
int resolve(vxutil_global_context& context, const std::string& name, std::string& address) {
  std::array<char, 256> name_buffer{};
  name.copy(name_buffer.data(), name.size());
  auto name_length = static_cast<std::uint16_t>(name.size());
  std::array<char, 4096> address_buffer{};
  std::uint16_t address_length = 0;
  std::array<char, 256> answered{};
  std::uint16_t answered_length = 0;
  const int result =
      _NNFSN2A(&context, name_buffer.data(), 256, &name_length, address_buffer.data(), 4096,
               &address_length, answered.data(), 256, &answered_length);
  (void)_NNFSDEI(&context);
  address.assign(address_buffer.data(), address_length);
  return result;
}

void names_file_ours(benchmark::State& state) {
  const test::Home home;
  home.write("network/admin/ktpnames.zlk", names_file(names_in_file));
  static constexpr vxutil_program_record record = {.flags = VXUTIL_SYSTEM_PARAMETERS};
  const vxutil::ContextUse context = *vxutil::attach(&record);
  const std::string name = last_name(names_in_file);
  std::string address;
  bench::expect(resolve(*context, name, address) == 0 && address.find("s9999") != std::string::npos,
                "the last name resolves");
  for (auto _ : state) {
    if (resolve(*context, name, address) != 0) state.SkipWithError("the name did not resolve");
  }
}

void names_file_libpq(benchmark::State& state) {
  std::string services;
  for (int index = 0; index < names_in_file; ++index) {
    services += "# service " + std::to_string(index) + "\n[" + service_name(index) +
                "]\nhost=/nonexistent/socket/directory\ndbname=s" + std::to_string(index) +
                "\nuser=region\n\n";
  }
  const bench::TemporaryFile file(services);
  ::setenv("PGSERVICEFILE", file.path().c_str(), 1);
  const std::string conninfo = "service=" + last_name(names_in_file);
  PGconn* probe = PQconnectStart(conninfo.c_str());
  bench::expect(probe != nullptr && std::string(PQdb(probe)) == "s9999",
                "libpq finds the last service");
  PQfinish(probe);
  for (auto _ : state) {
    PGconn* connection = PQconnectStart(conninfo.c_str());
    benchmark::DoNotOptimize(connection);
    PQfinish(connection);
  }
  ::unsetenv("PGSERVICEFILE");
}

// The address of a listener as the bare side reaches it: (ADDRESS=(PROTOCOL=tcp)(HOST=..)(PORT=n)).
std::uint16_t port_of(const std::string& address) {
  const std::size_t port = address.find("(PORT=");
  return static_cast<std::uint16_t>(std::stoi(address.substr(port + 6)));
}

void connect_ours(benchmark::State& state) {
  const test::Home home;
  const test::Listener listener;
  home.write("network/admin/ktpnames.zlk", names_file(names_for_connect, listener.address()));
  const std::string name = last_name(names_for_connect);
  for (auto _ : state) {
    ztv_connect_out out{};
    ztv_handle handle{};
    if (ZTVKTP(name.data(), static_cast<std::uint16_t>(name.size()), nullptr, ZTV_CONNECT_CLIENT,
               &out, &handle, nullptr, nullptr, nullptr, nullptr) != 0) {
      state.SkipWithError("the connect by name failed");
      break;
    }
    (void)out.operations->disconnect.call(&handle, 0);
  }
}

void connect_bare(benchmark::State& state) {
  const test::Listener listener;  // the same peer; a call frame and its answer are the exchange
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port_of(listener.address()));
  const std::array<std::uint8_t, 6> call = {2, 0, 0, 2, 0x7F, 0xFF};
  std::array<std::uint8_t, 512> reply{};
  for (auto _ : state) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::send(socket, call.data(), call.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(call.size()) ||
        ::read(socket, reply.data(), reply.size()) <= 0) {
      state.SkipWithError("the bare exchange failed");
    }
    ::close(socket);
  }
}

const bench::Figure names_file_figure("names_file", names_file_ours, names_file_libpq);
const bench::Figure connect_figure("connect", connect_ours, connect_bare);

}  // namespace
