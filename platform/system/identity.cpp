#include "system/identity.h"

#include <pwd.h>
#include <strings.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace sys {
namespace {

struct Account {
  uid_t id;
  std::string name;
};

Account look_up_account(uid_t id) {
  constexpr std::size_t ample = 16384;
  std::vector<char> strings(ample);
  passwd entry{};
  passwd* found = nullptr;
  ::getpwuid_r(id, &entry, strings.data(), strings.size(), &found);
  return {id, found != nullptr ? found->pw_name : ""};
}

}  // namespace

SystemKind system_kind() noexcept {
  const char* name = std::getenv("ZELKOR_SYSTEM");
  if (name == nullptr) return SystemKind::nt;
  if (::strcasecmp(name, "95") == 0) return SystemKind::win95;
  if (::strcasecmp(name, "3.1") == 0) return SystemKind::enhanced;
  if (::strcasecmp(name, "standard") == 0) return SystemKind::standard;
  return SystemKind::nt;
}

std::uint32_t process_id() noexcept { return static_cast<std::uint32_t>(::getpid()); }

std::uint32_t thread_id() noexcept { return static_cast<std::uint32_t>(::gettid()); }

std::string program_name() { return program_invocation_short_name; }

std::string user_name() {
  // Every connect asks, and the user database may be as far away as the server.
  static const Account first = look_up_account(::geteuid());
  const uid_t id = ::geteuid();
  return id == first.id ? first.name : look_up_account(id).name;
}

std::string host_name() {
  utsname names{};
  return ::uname(&names) == 0 ? names.nodename : "";
}

}  // namespace sys
