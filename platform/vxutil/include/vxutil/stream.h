#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace vxutil {

/// Where trace or log text goes. Nothing is buffered, so a crash loses nothing and a break from
/// another thread may write too. Passwords are masked, and failures to write are ignored: a pipe
/// whose reader has gone loses the text and raises no SIGPIPE.
class Stream {
 public:
  /// The name that stands for the console, which is standard error.
  static constexpr std::string_view console = "tty";

  /// Discards everything until it is opened.
  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream();

  /// Sends further text to the end of the file `name`. The file is made at the first write, private
  /// to its owner, and that write is preceded by `heading`.
  void open(std::string name, std::string heading = {});

  [[nodiscard]] const std::string& name() const { return name_; }

  void write(std::string_view text) noexcept;

 private:
  [[nodiscard]] int descriptor();
  void close() noexcept;

  std::string name_;
  std::string heading_;
  std::atomic<int> descriptor_ = -1;
};

}  // namespace vxutil

[[gnu::format(printf, 2, 3)]] void vxutil_stream_printf(vxutil::Stream& stream, const char* format,
                                                        ...) noexcept;
