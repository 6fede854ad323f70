#include "system/places.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace sys {
namespace {

std::string without_closing_slash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string home_of_this_module() {
  Dl_info info{};
  link_map* module = nullptr;
  ::dladdr1(reinterpret_cast<void*>(&home_of_this_module), &info, reinterpret_cast<void**>(&module),
            RTLD_DL_LINKMAP);
  const bool is_program = module == nullptr || module->l_name[0] == '\0';
  std::error_code ignored;
  const auto file =
      std::filesystem::canonical(is_program ? "/proc/self/exe" : module->l_name, ignored);
  return file.parent_path().parent_path();
}

std::string runtime_root() {
  if (auto named = environment("ZELKOR_RUNTIME")) return without_closing_slash(*named);
  if (auto session = environment("XDG_RUNTIME_DIR")) return *session + "/zelkor";
  return environment("TMPDIR").value_or("/tmp") + "/zelkor-" + std::to_string(::geteuid());
}

bool make_private_directory(const std::string& path) {
  struct stat status {};
  // lstat, so that a link which another user planted is refused like a directory of theirs.
  if (::lstat(path.c_str(), &status) != 0) {
    if (::mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST) return false;
    if (::lstat(path.c_str(), &status) != 0) return false;
  }
  if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
    errno = S_ISDIR(status.st_mode) ? EACCES : ENOTDIR;
    return false;
  }
  return (status.st_mode & (S_IRWXG | S_IRWXO)) == 0 || ::chmod(path.c_str(), S_IRWXU) == 0;
}

}  // namespace

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return value;
}

std::string product_home() {
  if (auto named = environment("ZELKOR_HOME")) return without_closing_slash(*named);
  static const std::string own = home_of_this_module();
  return own;
}

std::optional<std::string> user_home() {
  auto home = environment("HOME");
  if (!home) return std::nullopt;
  return without_closing_slash(*home);
}

std::string current_directory() {
  std::error_code error;
  const auto path = std::filesystem::current_path(error);
  return error ? "." : path.string();
}

std::optional<std::string> runtime_directory(std::string_view folder) {
  std::string path = runtime_root();
  if (!make_private_directory(path)) return std::nullopt;
  path.append("/").append(folder);
  if (!make_private_directory(path)) return std::nullopt;
  return path;
}

std::string entry_name(std::string_view text) {
  constexpr std::string_view hex = "0123456789abcdef";
  std::string name;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || (c == '.' && !name.empty());
    if (plain) {
      name += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      name += {'%', hex[byte / 16], hex[byte % 16]};
    }
  }
  return name;
}

}  // namespace sys
