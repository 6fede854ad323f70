#include "vxsess/frames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vxsess {
namespace {

using ::testing::ElementsAre;

TEST(Frames, HeaderPutsTheLengthMostSignificantFirst) {
  EXPECT_THAT(encode_header(FrameType::data, 0x1234), ElementsAre(1, 0, 0x12, 0x34));
  EXPECT_THAT(encode_header(FrameType::marker, 1), ElementsAre(17, 0, 0, 1));
  EXPECT_THAT(encode_header(FrameType::call, 0xFFFF), ElementsAre(2, 0, 0xFF, 0xFF));
}

/// Hands out its bytes in pieces of at most `piece` bytes, as a slow line would.
class Pieces final : public ByteSource {
 public:
  Pieces(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  long read(std::span<std::uint8_t> into) override {
    const std::size_t count = std::min({piece_, into.size(), bytes_.size() - at_});
    std::copy_n(bytes_.begin() + at_, count, into.begin());
    at_ += count;
    return static_cast<long>(count);
  }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

/// What a reader makes of the bytes: "type:payload" for each frame, the data of successive reads
/// as one, and the number that ended it.
std::string read_all(const std::string& bytes, std::size_t piece, std::size_t area = 64,
                     bool each_read = false) {
  Pieces source(bytes, piece);
  FrameReader reader(16, 8);
  std::string seen;
  bool in_data = false;
  for (;;) {
    std::vector<std::uint8_t> into(area);
    Frame frame;
    if (const int number = reader.read(source, into, frame); number != 0) {
      return seen + (in_data ? " " : "") + std::to_string(number);
    }
    const bool data = frame.type == FrameType::data;
    if (in_data && (!data || each_read)) seen += " ";
    if (!data || !in_data || each_read) seen += std::to_string(static_cast<int>(frame.type)) + ":";
    seen.append(into.begin(), into.begin() + static_cast<long>(frame.stored));
    if (!data) seen += " ";
    in_data = data;
  }
}

std::string frame(int type, const std::string& payload) {
  return std::string{static_cast<char>(type), 0, static_cast<char>(payload.size() >> 8),
                     static_cast<char>(payload.size() & 0xFF)} +
         payload;
}

TEST(FrameReader, GivesFramesOrANumberWhateverThePeerSends) {
  const struct {
    std::string bytes;
    std::string seen;
  } cases[] = {
      {"", "12537"},
      {frame(3, "\x7f\xffok"), "3:\x7f\xffok 12537"},
      {frame(4, ""), "4: 12537"},
      {frame(17, "\x01") + frame(1, "abc"), "17:\x01 1:abc 12537"},
      {frame(1, "ab") + frame(1, "cd") + frame(17, "\x02"), "1:abcd 17:\x02 12537"},
      {frame(1, "12345678"), "1:12345678 12537"},
      {frame(1, "123456789"), "12570"},                // longer than the size agreed
      {frame(1, ""), "12570"},                         // data of no bytes
      {frame(17, "\x01\x02"), "12570"},                // a marker of two bytes
      {frame(3, "\x02"), "12570"},                     // an accept without its size
      {frame(9, "x"), "12570"},                        // no such type
      {std::string("\x01\x01\x00\x01x", 5), "12570"},  // the second byte is not zero
      {frame(1, "abc").substr(0, 5), "1:a 12570"},     // cut inside the payload
      {std::string("\x01\x00", 2), "12570"},           // cut inside the header
      {frame(1, "ab") + frame(9, "x"), "1:ab 12570"},  // data is delivered before the fault
  };
  for (const auto& c : cases) {
    // An area of 300 bytes is filled straight from the line, one of 64 through the buffer.
    for (const std::size_t area : {std::size_t{64}, std::size_t{300}}) {
      for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{100}}) {
        EXPECT_EQ(read_all(c.bytes, piece, area), c.seen)
            << "in pieces of " << piece << " into " << area << ": "
            << testing::PrintToString(c.bytes);
      }
    }
  }
}

TEST(FrameReader, DropsWhatDoesNotFitOfAFrameOtherThanData) {
  EXPECT_EQ(read_all(frame(4, "a long refusal") + frame(17, "\x03"), 100, 4),
            "4:a lo 17:\x03 12537");
}

TEST(FrameReader, DataFillsTheAreaAndTheRestFollows) {
  // What is buffered goes out without a wait for the rest.
  EXPECT_EQ(read_all(frame(1, "abcdefgh") + frame(1, "ij"), 100, 3, true),
            "1:abc 1:def 1:gh 1:ij 12537");
}

}  // namespace
}  // namespace vxsess
