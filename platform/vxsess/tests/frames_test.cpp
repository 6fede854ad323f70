#include "vxsess/frames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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

/// Hands out its bytes in pieces of at most `piece` bytes, as a slow line would, filling several
/// areas in one read as a socket does.
class Pieces final : public ByteSource {
 public:
  Pieces(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  long read(std::span<std::uint8_t> into) override { return read_scattered({&into, 1}); }
  long read_scattered(std::span<const std::span<std::uint8_t>> areas) override {
    ++reads;
    std::size_t count = 0;
    for (const auto area : areas) {
      const std::size_t part = std::min({piece_ - count, area.size(), bytes_.size() - at_});
      std::copy_n(bytes_.begin() + static_cast<long>(at_), part, area.begin());
      at_ += part;
      count += part;
    }
    return static_cast<long>(count);
  }

  int reads = 0;

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

/// Hands out one chunk for each read, as a line does when each comes after the answer to the one
/// before, and counts the areas that the read offered.
class Chunks final : public ByteSource {
 public:
  explicit Chunks(std::vector<std::string> chunks) : chunks_(std::move(chunks)) {}
  long read(std::span<std::uint8_t> into) override { return read_scattered({&into, 1}); }
  long read_scattered(std::span<const std::span<std::uint8_t>> areas) override {
    offered =
        static_cast<std::size_t>(std::ranges::count_if(areas, [](auto a) { return !a.empty(); }));
    if (next_ == chunks_.size()) return 0;
    const std::string& chunk = chunks_[next_++];
    std::size_t count = 0;
    for (const auto area : areas) {
      const std::size_t part = std::min(area.size(), chunk.size() - count);
      std::copy_n(chunk.begin() + static_cast<long>(count), part, area.begin());
      count += part;
    }
    return static_cast<long>(count);
  }

  std::size_t offered = 0;  ///< the areas of the last read that could take bytes

 private:
  std::vector<std::string> chunks_;
  std::size_t next_ = 0;
};

/// What a reader makes of the bytes: "type:payload" for each frame, the data of successive reads
/// as one, and the number that ended it.
std::string read_all(const std::string& bytes, std::size_t piece, std::size_t area = 64,
                     bool each_read = false, std::size_t read_ahead = 16) {
  Pieces source(bytes, piece);
  FrameReader reader(read_ahead, 8);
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
    // An area of 300 bytes is filled straight from the line, one of 64 through the buffer; a
    // buffer larger than the area takes what goes beyond it in the same read.
    for (const std::size_t area : {std::size_t{64}, std::size_t{300}}) {
      for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{100}}) {
        for (const std::size_t read_ahead : {std::size_t{16}, std::size_t{400}}) {
          EXPECT_EQ(read_all(c.bytes, piece, area, false, read_ahead), c.seen)
              << "in pieces of " << piece << " into " << area << " reading ahead " << read_ahead
              << ": " << testing::PrintToString(c.bytes);
        }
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

TEST(FrameReader, TakesAnExchangeAsLargeAsTheAreaInOneRead) {
  // A sender cuts 32768 bytes into a full frame and one of a single byte, and a marker follows.
  const std::string payload(offered_buffer_size + 1, 'x');
  const std::string bytes = frame(1, payload.substr(0, offered_buffer_size)) +
                            frame(1, payload.substr(offered_buffer_size)) + frame(17, "\x01");
  Pieces source(bytes, bytes.size());
  FrameReader reader;
  std::vector<std::uint8_t> into(payload.size());
  Frame frame;
  ASSERT_EQ(reader.read(source, into, frame), 0);
  EXPECT_EQ(frame.stored, payload.size());
  EXPECT_EQ(std::string(into.begin(), into.end()), payload);
  EXPECT_EQ(source.reads, 1);
  ASSERT_EQ(reader.read(source, into, frame), 0);
  EXPECT_EQ(frame.type, FrameType::marker);
  EXPECT_EQ(source.reads, 1) << "the marker came with the data";
}

TEST(FrameReader, ReadsFromOneAreaAfterSmallDataAndStraightAfterLargeData) {
  const std::string small_a(64, 'a');
  const std::string small_b(64, 'b');
  // Large data whose sender cut it into a full frame and a last short one.
  const std::string large = std::string(2000, 'c') + "C";
  const std::string small_d(64, 'd');
  Chunks source({frame(1, small_a), frame(1, small_b),
                 frame(1, large.substr(0, 2000)) + frame(1, "C"), frame(1, small_d)});
  FrameReader reader;
  std::vector<std::uint8_t> into(4096);
  // What is known before each read, the areas it offers, and what it delivers.
  const struct {
    std::size_t areas;
    const std::string& data;
  } reads[] = {{3, small_a}, {1, small_b}, {1, large}, {3, small_d}};
  for (const auto& expected : reads) {
    Frame frame;
    ASSERT_EQ(reader.read(source, into, frame), 0);
    EXPECT_EQ(source.offered, expected.areas) << expected.data[0];
    EXPECT_EQ(std::string(into.begin(), into.begin() + static_cast<long>(frame.stored)),
              expected.data);
  }
}

TEST(FrameReader, KeepsTheStreamWhereverTheLineCutsItAndWhateverTheAreaTakes) {
  // Frames of every size up to the limit, with a marker between them now and then.
  std::string bytes;
  std::string data;
  for (std::size_t size = 1, at = 0; at < 3000; size = size % 8 + 1) {
    std::string part;
    for (std::size_t i = 0; i < size; ++i) part += static_cast<char>('a' + (at++ % 26));
    bytes += frame(1, part);
    data += part;
    if (at % 97 < 8) {
      bytes += frame(17, "\x02");
      data += '|';
    }
  }
  // Read straight into the area every time, and through the buffer after each small frame.
  for (const std::size_t small_limit : {std::size_t{0}, FrameReader::small_data}) {
    for (const std::size_t area : {std::size_t{256}, std::size_t{300}, std::size_t{1000}}) {
      for (const std::size_t piece :
           {std::size_t{1}, std::size_t{5}, std::size_t{257}, std::size_t{700}, bytes.size()}) {
        Pieces source(bytes, piece);
        FrameReader reader(1200, 8, small_limit);
        std::string seen;
        std::vector<std::uint8_t> into(area);
        Frame frame;
        int number = 0;
        while ((number = reader.read(source, into, frame)) == 0) {
          if (frame.type == FrameType::marker) seen += '|';
          if (frame.type == FrameType::data)
            seen.append(into.begin(), into.begin() + static_cast<long>(frame.stored));
        }
        EXPECT_EQ(number, 12537);
        EXPECT_EQ(seen, data) << "in pieces of " << piece << " into " << area << ", small up to "
                              << small_limit;
      }
    }
  }
}

}  // namespace
}  // namespace vxsess
