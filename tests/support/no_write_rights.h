#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace test {

/// While it lives, the process may not write the folder, as a user without rights on it: the folder
/// has mode 0555, and a process of root acts as the user nobody, which mode 0555 does stop. The
/// folders above it must let that user through; give them mode 0711 first where they are root's.
class NoWriteRights {
 public:
  explicit NoWriteRights(std::string folder) : folder_(std::move(folder)) {
    if (::chmod(folder_.c_str(), 0555) != 0) throw std::runtime_error("cannot protect " + folder_);
    if (::geteuid() == 0 && ::seteuid(nobody) != 0) throw std::runtime_error("cannot be nobody");
  }
  NoWriteRights(const NoWriteRights&) = delete;
  NoWriteRights& operator=(const NoWriteRights&) = delete;
  ~NoWriteRights() {
    if (::getuid() == 0) (void)::seteuid(0);
    (void)::chmod(folder_.c_str(), 0755);
  }

  /// The user whom a process of root acts as.
  static constexpr uid_t nobody = 65534;

 private:
  std::string folder_;
};

}  // namespace test
