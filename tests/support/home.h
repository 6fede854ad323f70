#pragma once

#include <string>
#include <string_view>

namespace test {

/// A file that the build made, such as "peers/listener" or "home/bin/vxe".
[[nodiscard]] std::string built(std::string_view relative);

/// A product home of one test's own, in a temporary directory: links to the built libraries,
/// programs and messages, and no configuration. While it lives it is ZELKOR_HOME; its folder user/
/// is HOME, run/ the runtime directory and work/ the current one. Children inherit all that.
class Home {
 public:
  Home();
  Home(const Home&) = delete;
  Home& operator=(const Home&) = delete;
  ~Home();

  [[nodiscard]] std::string path(std::string_view relative) const;

  /// Replaces a file, or the link that stands for one, and makes its folders.
  void write(std::string_view relative, std::string_view contents) const;
  /// Empty when the file does not exist.
  [[nodiscard]] std::string read(std::string_view relative) const;
  void remove(std::string_view relative) const;

  /// Replaces the system's tarvix.zlk.
  void set_parameters(std::string_view contents) const;
  /// Adds an entry to the system's ktpnames.zlk.
  void add_name(std::string_view name, std::string_view descriptor) const;

  /// The client's trace and log, where they go by default.
  [[nodiscard]] std::string trace() const { return read("work/tarvix.trc"); }
  [[nodiscard]] std::string log() const { return read("work/tarvix.log"); }

 private:
  std::string root_;
  std::string previous_directory_;
};

}  // namespace test
