#pragma once

// The text that a control request hands back to its host, bounded by the host's buffer.

#include <cstddef>
#include <string>
#include <string_view>

namespace vxctl {

/// The room of every output buffer, with its terminating zero.
inline constexpr std::size_t output_room = 2048;

/// Output text that is cut at its room's end and never grows beyond it.
class Output {
 public:
  void append(std::string_view more) {
    const std::size_t left = output_room - 1 - text_.size();
    text_.append(more.substr(0, left));
  }
  void replace(std::string_view text) {
    text_.clear();
    append(text);
  }
  void clear() { text_.clear(); }
  /// Cuts the text back to its first `length` characters; a longer length changes nothing.
  void truncate(std::size_t length) {
    if (length < text_.size()) text_.resize(length);
  }

  [[nodiscard]] const std::string& text() const { return text_; }
  [[nodiscard]] std::size_t length() const { return text_.size(); }
  /// Whether nothing more can be added.
  [[nodiscard]] bool full() const { return text_.size() == output_room - 1; }

 private:
  std::string text_;
};

}  // namespace vxctl
