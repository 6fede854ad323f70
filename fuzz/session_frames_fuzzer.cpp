// Frames from a peer: whatever bytes arrive, and however the line cuts them, the reader gives
// frames that keep to the wire's rules, or 12537 at the end, or 12570 for a frame that breaks them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "vxsess/frames.h"

namespace {

/// Hands the bytes out in pieces of a fixed size, as a slow line would.
class Pieces final : public vxsess::ByteSource {
 public:
  Pieces(std::span<const std::uint8_t> bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}

  long read(std::span<std::uint8_t> into) override { return read_scattered({&into, 1}); }
  long read_scattered(std::span<const std::span<std::uint8_t>> areas) override {
    std::size_t count = 0;
    for (const auto area : areas) {
      const std::size_t part = std::min({piece_ - count, area.size(), bytes_.size()});
      std::copy_n(bytes_.begin(), part, area.begin());
      bytes_ = bytes_.subspan(part);
      count += part;
    }
    return static_cast<long>(count);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t piece_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose how the line cuts the rest and how much the caller takes at once.
  const std::size_t piece = data[0] % 17 == 0 ? size : data[0] % 17;
  const std::size_t area = 1 + std::size_t{data[1]} * 2;
  const std::size_t limit = 1 + data[1] % 9;
  Pieces source({data + 2, size - 2}, piece);
  vxsess::FrameReader reader(8 + static_cast<std::size_t>(data[0] % 32) * 24, limit);

  std::vector<std::uint8_t> into(area);
  for (std::size_t reads = 0; reads <= size; ++reads) {
    vxsess::Frame frame;
    const int number = reader.read(source, into, frame);
    if (number == 12537 || number == 12570) return 0;
    if (number != 0 || frame.stored > area) std::abort();
    if (frame.type == vxsess::FrameType::data &&
        (frame.stored == 0 || frame.length != frame.stored))
      std::abort();
    if (frame.type == vxsess::FrameType::marker && frame.length != 1) std::abort();
    if (frame.type != vxsess::FrameType::data && frame.stored != std::min(area, frame.length))
      std::abort();
  }
  std::abort();  // every read takes at least one byte, so the end must have come
}
