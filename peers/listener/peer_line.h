#pragma once

#include <cstdint>
#include <span>

#include "system/descriptor.h"
#include "vxsess/frames.h"

namespace listener {

/// The listener's end of one call: frames in and out over the accepted socket.
class PeerLine {
 public:
  explicit PeerLine(sys::Descriptor socket);

  /// 0, or the session number that ended the line.
  [[nodiscard]] int read(std::span<std::uint8_t> into, vxsess::Frame& frame);

  /// Whole frames; false once the client has gone.
  bool send(vxsess::FrameType type, std::span<const std::uint8_t> payload);
  /// Data as frames of at most `frame_size` bytes, in one system call where it can.
  bool send_data(std::span<const std::uint8_t> data, std::size_t frame_size);
  /// Bytes as they stand, whatever they mean.
  bool send_raw(std::span<const std::uint8_t> bytes);

  void agree(std::size_t size) { reader_.set_data_limit(size); }

 private:
  /// Data of at most this many bytes goes out as one frame, copied behind its header.
  static constexpr std::size_t small_frame = 512;

  bool send_small(std::span<const std::uint8_t> data);

  class Source final : public vxsess::ByteSource {
   public:
    explicit Source(int descriptor) : descriptor_(descriptor) {}
    [[nodiscard]] long read(std::span<std::uint8_t> into) override {
      return read_scattered({&into, 1});
    }
    [[nodiscard]] long read_scattered(std::span<const std::span<std::uint8_t>> areas) override;

   private:
    int descriptor_;
  };

  sys::Descriptor socket_;
  Source source_;
  vxsess::FrameReader reader_;
};

}  // namespace listener
