#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "vxutil/memory.h"

// The frames of the session wire, the same on every transport: type (1 byte), zero (1 byte),
// payload length (2 bytes, most significant first), payload.
namespace vxsess {

enum class FrameType : std::uint8_t {
  data = 1,     ///< part of the byte stream, 1 byte up to the agreed buffer size
  call = 2,     ///< the buffer size offered (2 bytes), then the connect data
  accept = 3,   ///< the buffer size agreed (2 bytes), then the reply text
  refuse = 4,   ///< the reply text; the far end then closes
  marker = 17,  ///< one byte, a Marker
};

/// The byte of a marker frame.
enum class Marker : std::uint8_t { break_ = 1, reset = 2, interrupt = 3 };

inline constexpr std::size_t header_size = 4;
inline constexpr std::size_t max_payload = 0xFFFF;
inline constexpr std::uint16_t offered_buffer_size = 32767;  ///< what every call offers
inline constexpr std::uint16_t min_buffer_size = 512;        ///< the least that an accept may agree

using Header = std::array<std::uint8_t, header_size>;

[[nodiscard]] constexpr Header encode_header(FrameType type, std::size_t length) {
  return {static_cast<std::uint8_t>(type), 0, static_cast<std::uint8_t>(length >> 8),
          static_cast<std::uint8_t>(length & 0xFF)};
}

/// One frame, or the data of one or more data frames, as a reader delivered it.
struct Frame {
  FrameType type = FrameType::data;
  std::size_t stored = 0;  ///< bytes put into the caller's area
  std::size_t length =
      0;  ///< for a frame other than data, its whole payload; what did not fit is dropped
};

/// Where a reader gets its bytes: up to into.size() of them, at least one unless the far end
/// closed. Gives the count, 0 at the end, or the negative of a session number.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  [[nodiscard]] virtual long read(std::span<std::uint8_t> into) = 0;
  /// The same into several areas, each filled before the next; a socket does it in one call. This
  /// one fills only the first area that is not empty.
  [[nodiscard]] virtual long read_scattered(std::span<const std::span<std::uint8_t>> areas) {
    for (const auto area : areas) {
      if (!area.empty()) return read(area);
    }
    return 0;
  }
};

/// Takes frames apart as a peer sends them, whatever it sends. A failure leaves the reader unusable
/// except for a read that was interrupted or timed out, which the next read resumes.
class FrameReader {
 public:
  /// A read that delivers at most this much data is mostly followed by another small one.
  static constexpr std::size_t small_data = 1024;

  /// `read_ahead` bytes are read at once where the source has them; data frames may carry up to
  /// `data_limit` bytes. After a read that delivered at most `small_limit` bytes of data the next
  /// read goes into the reader's own buffer, from a single area, which costs the kernel less than
  /// several and small data a short copy; after a larger one it goes straight into the caller's
  /// area.
  explicit FrameReader(std::size_t read_ahead = 65536 + header_size,
                       std::size_t data_limit = offered_buffer_size,
                       std::size_t small_limit = small_data);

  /// The size agreed once the call is accepted.
  void set_data_limit(std::size_t limit) { data_limit_ = limit; }

  /// Delivers the next frame that is not data, or data: as many bytes of successive data frames as
  /// fit into `into`, at least one, without waiting for more once some have arrived. Gives 0, or
  /// 12537 at the end of the line between frames, 12570 for a frame that is cut, of unknown type,
  /// with a length that its type does not allow or a second byte that is not zero, or the number
  /// that the source gave. Bytes of `into` beyond those stored may have been written to.
  [[nodiscard]] int read(ByteSource& source, std::span<std::uint8_t> into, Frame& frame);

  /// Whether bytes that arrived are still waiting, so that a read may not have to wait.
  [[nodiscard]] bool has_unread() const { return begin_ != end_; }

  /// Forgets everything that was read ahead.
  void clear();

 private:
  /// An area at least this large is filled straight from the source.
  static constexpr std::size_t direct_area = 256;
  /// Where a read straight into the caller's area puts what goes beyond it. Bytes that came into
  /// the caller's area but belong to later frames move in front of them, so that the ends of two
  /// frames need no move of the rest.
  static constexpr std::size_t spill_at = 2 * header_size;

  [[nodiscard]] int read_straight(ByteSource& source, std::span<std::uint8_t> into, Frame& frame);
  [[nodiscard]] int next_header(ByteSource& source);
  [[nodiscard]] int take_header();
  [[nodiscard]] int take_payload(ByteSource& source, std::span<std::uint8_t> into,
                                 std::size_t& stored);
  [[nodiscard]] int read_data(ByteSource& source, std::span<std::uint8_t> into, Frame& frame);
  [[nodiscard]] int read_whole(ByteSource& source, std::span<std::uint8_t> into, Frame& frame);
  [[nodiscard]] std::size_t buffered() const { return end_ - begin_; }
  int fail(int number);

  vxutil::Vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::size_t data_limit_;
  FrameType type_ = FrameType::data;
  std::size_t payload_left_ = 0;  ///< of the frame whose header was taken
  std::size_t small_limit_;
  bool after_small_data_ = false;  ///< the last read delivered at most small_limit_ bytes of data
  int failure_ = 0;  ///< once a frame was wrong or the line ended, every read gives it
};

}  // namespace vxsess
