/*
 * Builds a throwaway product home under /tmp and points this process's environment and current
 * directory at it. Build results appear in it as links, while the folders for configuration, logs
 * and work are real. Since environment and current directory belong to the whole process, only one
 * Home should live at a time.
 */
#include "tests/support/home.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "system/files.h"

namespace test {
namespace {

namespace fs = std::filesystem;

std::string make_temporary_directory() {
  // Short and fixed, because the path of a Unix socket has room for about 100 bytes.
  std::string pattern = "/tmp/tarvix-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(sys::last_error(), pattern);
  return pattern;
}

// Links the entries and not the folder, so that a new file in `to` does not land in the build
// tree. A missing source leaves an empty folder.
void link_each_file(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  if (!fs::exists(from)) return;
  for (const auto& entry : fs::directory_iterator(from)) {
    fs::create_symlink(entry.path(), to / entry.path().filename());
  }
}

}  // namespace

std::string built(std::string_view relative) { return fs::path(TARVIX_BUILD_DIRECTORY) / relative; }

Home::Home() : root_(make_temporary_directory()), previous_directory_(fs::current_path()) {
  for (const char* folder : {"bin", "lib", "server", "share", "network/mesg", "network/resource"}) {
    link_each_file(fs::path(built("home")) / folder, path(folder));
  }
  for (const char* folder : {"network/admin", "network/log", "network/trace", "user", "work"}) {
    fs::create_directories(path(folder));
  }
  ::setenv("ZELKOR_HOME", root_.c_str(), 1);
  ::setenv("HOME", path("user").c_str(), 1);
  ::setenv("ZELKOR_RUNTIME", path("run").c_str(), 1);
  // Unset so that values from the shell that runs the tests do not carry over.
  for (const char* name : {"KTP_ADMIN", "ZELKOR_SYSTEM", "XDG_CONFIG_HOME"}) ::unsetenv(name);
  fs::current_path(path("work"));
}

Home::~Home() {
  std::error_code ignored;
  ::unsetenv("ZELKOR_HOME");
  // Leaves work/ before it is deleted; the error code keeps a failure from throwing out of the
  // destructor.
  fs::current_path(previous_directory_, ignored);
  fs::remove_all(root_, ignored);
}

std::string Home::path(std::string_view relative) const { return fs::path(root_) / relative; }

void Home::write(std::string_view relative, std::string_view contents) const {
  const fs::path file = path(relative);
  fs::create_directories(file.parent_path());
  // By rename, so that the new file differs from the old one however quickly it follows.
  const fs::path fresh = file.string() + ".new";
  // The stream is a temporary and closes with this statement, so the rename moves a complete file.
  // It also replaces a link itself, where writing to `file` directly would change the linked build
  // file.
  std::ofstream(fresh, std::ios::binary) << contents;
  fs::rename(fresh, file);
}

std::string Home::read(std::string_view relative) const {
  std::ostringstream contents;
  // A file that cannot be opened inserts nothing and leaves the string empty, which add_name
  // relies on for its first entry.
  contents << std::ifstream(path(relative), std::ios::binary).rdbuf();
  return contents.str();
}

void Home::remove(std::string_view relative) const { fs::remove(path(relative)); }

void Home::set_parameters(std::string_view contents) const {
  write("network/admin/tarvix.zlk", contents);
}

void Home::add_name(std::string_view name, std::string_view descriptor) const {
  constexpr std::string_view file = "network/admin/ktpnames.zlk";
  // Rewrites the whole file with one more line, such as "sales = (DESCRIPTION=...)". A name added
  // twice stands there twice.
  write(file, read(file).append(name).append(" = ").append(descriptor).append("\n"));
}

}  // namespace test
