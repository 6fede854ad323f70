/*
 * Gives a test LDAP endpoints on loopback: a real slapd, a socket that stays silent, and a port
 * where nobody listens. For the real one, slapadd first loads the entries into a temporary
 * directory, then slapd starts on the same configuration and is polled until it takes connections.
 * use_directory passes a URI on through environment variables, so it must run before libldap is
 * loaded, and before the start of any child that should inherit them.
 */
#include "tests/support/directory_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "system/files.h"
#include "tests/support/home.h"

namespace test {
namespace {

namespace fs = std::filesystem;

// The base entries that every server holds; a test adds its own below them.
constexpr std::string_view base_entries =
    "dn: o=acme\nobjectClass: organization\no: acme\n\n"
    "dn: ou=eng,o=acme\nobjectClass: organizationalUnit\nou: eng\n\n";

std::uint16_t port_of(const sys::Descriptor& socket) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::system_error(sys::last_error(), "getsockname");
  }
  return ntohs(address.sin_port);
}

// A socket bound to a port of 127.0.0.1 that the kernel picked.
sys::Descriptor bound_socket() {
  sys::Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // The port stays 0, which asks the kernel to choose; port_of reads the choice back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (!socket || ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::system_error(sys::last_error(), "bind");
  }
  return socket;
}

std::string uri_of(std::uint16_t port) { return "ldap://127.0.0.1:" + std::to_string(port) + "/"; }

// A refused connection is an ordinary false here, so that the caller can poll while slapd is still
// starting.
bool answers(std::uint16_t port) {
  const sys::Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return ::connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// Whether a child has ended, without reaping it: its Child still waits for it.
bool ended(pid_t id) {
  // With WNOHANG, waitid also returns 0 while the child is running, but then si_pid stays 0; the
  // comparison tells the two cases apart.
  siginfo_t info{};
  return ::waitid(P_PID, id, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == id;
}

void write_file(const fs::path& path, std::string_view contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

}  // namespace

DirectoryServer::DirectoryServer(std::string_view entries, std::string_view settings) {
  std::string pattern = (fs::temp_directory_path() / "tarvix-ldap-XXXXXX").string();
  // mkdtemp writes the final name into the pattern itself, which is why the pattern becomes
  // directory_ afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(sys::last_error(), pattern);
  directory_ = pattern;
  const fs::path root(directory_);
  fs::create_directories(root / "data");

  // slapd applies the first access rule that matches, so the rule for the readable attributes must
  // precede the one that denies the rest. The caller's settings come before the database line and
  // therefore act as global directives.
  const std::string configuration = root / "slapd.conf";
  // The access rules that the administrator's page gives.
  write_file(configuration,
             "include /etc/ldap/schema/core.schema\n"
             "include " +
                 built("home/share/ldap/zelkor.schema") + "\n" + std::string(settings) +
                 "\naccess to attrs=entry,objectClass,zelkorKTPAddress by * read\n"
                 "access to * by * none\n"
                 "database ldif\n"
                 "directory " +
                 (root / "data").string() +
                 "\n"
                 "suffix \"o=acme\"\n");
  // Parents go first, so that a test's entry below ou=eng,o=acme finds its superior already
  // loaded.
  write_file(root / "entries.ldif", std::string(base_entries).append(entries));
  const Outcome loaded =
      run({"/usr/sbin/slapadd", "-f", configuration, "-l", (root / "entries.ldif").string()});
  if (loaded.status != 0) throw std::runtime_error("slapadd: " + loaded.errors);

  // slapd cannot report a port of its own choice: take one that the kernel picked, and pick again
  // should another process take it first.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // The bound socket is a temporary that closes at the end of this statement, which frees the
    // port for slapd.
    const std::uint16_t port = port_of(bound_socket());
    // The -d option, even with level 0, keeps slapd in the foreground. Without it slapd would
    // detach, and the id that is watched and killed would not be the server's.
    process_.emplace(std::vector<std::string>{"/usr/sbin/slapd", "-d", "0", "-f", configuration,
                                              "-h", uri_of(port)});
    const pid_t id = process_->id();
    // Also stops when slapd ends, so a lost port costs no full wait. False means that neither
    // happened in time, and no other port is tried.
    if (!eventually([&] { return answers(port) || ended(id); })) break;
    // An answer alone is not enough: if another process took the port, that process answers while
    // this slapd has ended.
    if (!ended(id)) {
      uri_ = uri_of(port);
      return;
    }
    process_.reset();
  }
  throw std::runtime_error("slapd does not start");
}

DirectoryServer::~DirectoryServer() {
  // slapd has to be gone before the directory that holds its data is removed.
  process_.reset();
  std::error_code ignored;
  fs::remove_all(directory_, ignored);
}

SilentServer::SilentServer() : socket_(bound_socket()) {
  // Connections complete in the kernel's backlog, and nobody ever reads them.
  if (::listen(socket_.get(), 16) != 0) throw std::system_error(sys::last_error(), "listen");
  uri_ = uri_of(port_of(socket_));
}

void use_directory(const std::string& uri) {
  // The maps list each loaded library by its path, which shows whether libldap is already in this
  // process.
  std::stringstream maps;
  maps << std::ifstream("/proc/self/maps").rdbuf();
  if (maps.str().find("libldap") != std::string::npos) {
    throw std::logic_error(
        "libldap has read its settings already: run each directory test in a "
        "process of its own, as ctest does");
  }
  ::setenv("LDAPURI", uri.c_str(), 1);
  ::setenv("LDAPBASE", "", 1);
  ::setenv("SASL_PATH", (fs::temp_directory_path() / "tarvix-no-sasl-plugins").c_str(), 1);
}

// The socket closes before this returns, so connections to the port are refused as long as no
// other process binds it.
std::string closed_uri() { return uri_of(port_of(bound_socket())); }

}  // namespace test
