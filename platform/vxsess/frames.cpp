#include "vxsess/frames.h"

#include <algorithm>
#include <cstring>

#include "vxsess/error.h"

namespace vxsess {
namespace {

bool is_known(std::uint8_t type) {
  switch (static_cast<FrameType>(type)) {
    case FrameType::data:
    case FrameType::call:
    case FrameType::accept:
    case FrameType::refuse:
    case FrameType::marker: return true;
  }
  return false;
}

/// Whether the type allows the length; data is checked against the agreed size elsewhere.
bool fits(FrameType type, std::size_t length) {
  switch (type) {
    case FrameType::data: return length >= 1;
    case FrameType::accept: return length >= 2;
    case FrameType::marker: return length == 1;
    case FrameType::call:
    case FrameType::refuse: return true;
  }
  return false;
}

/// The numbers of a source that leave the line as it was, so that a later read goes on.
bool can_resume(int number) { return number == error::timed_out || number == error::interrupted; }

}  // namespace

FrameReader::FrameReader(std::size_t read_ahead, std::size_t data_limit, std::size_t small_limit)
    : buffer_(std::max(read_ahead, spill_at)), data_limit_(data_limit), small_limit_(small_limit) {}

void FrameReader::clear() {
  begin_ = end_ = 0;
  payload_left_ = 0;
  failure_ = 0;
  after_small_data_ = false;
}

int FrameReader::fail(int number) {
  if (!can_resume(number)) failure_ = number;
  return number;
}

int FrameReader::read(ByteSource& source, std::span<std::uint8_t> into, Frame& frame) {
  if (failure_ != 0) return failure_;
  frame = {};
  if (payload_left_ == 0 && buffered() < header_size && into.size() >= direct_area &&
      !after_small_data_) {
    if (const int number = read_straight(source, into, frame); number != 0) return fail(number);
  }
  if (payload_left_ == 0 && frame.stored == 0) {
    if (const int number = next_header(source); number != 0) return fail(number);
  }
  frame.type = type_;
  if (type_ != FrameType::data) {
    const int number = read_whole(source, into, frame);
    return number != 0 ? fail(number) : 0;
  }
  if (const int number = read_data(source, into, frame); number != 0) return fail(number);
  after_small_data_ = frame.stored <= small_limit_;
  return 0;
}

// With no payload under way and at most part of a header read ahead, one read completes the header
// in the buffer, puts what follows it straight into the caller's area and what goes beyond that
// into the buffer at spill_at. When the header begins a data frame, its payload stays where it
// landed; whatever landed beyond the payload, or everything when the frame is of another kind,
// joins the buffer in front of what the read put there. So an exchange as large as the caller's
// area costs one read however its frames are cut.
int FrameReader::read_straight(ByteSource& source, std::span<std::uint8_t> into, Frame& frame) {
  const std::size_t had = buffered();
  if (had > 0) std::memmove(buffer_.data(), buffer_.data() + begin_, had);
  begin_ = 0;
  end_ = had;
  const auto landing = into.first(std::min(into.size(), buffer_.size() - header_size));
  // What lands beyond a payload, with a header not taken, must fit in front of what spills.
  const std::size_t room = buffer_.size() - std::max(spill_at, header_size + landing.size());
  const std::array areas{std::span(buffer_).subspan(had, header_size - had), landing,
                         std::span(buffer_).subspan(spill_at, room)};
  const long count = source.read_scattered(areas);
  if (count < 0) return static_cast<int>(-count);
  if (count == 0) return had == 0 ? error::end_of_file : error::malformed;
  const auto got = static_cast<std::size_t>(count);
  end_ = std::min(had + got, header_size);
  if (end_ < header_size) return 0;
  const std::size_t landed = std::min(got - (header_size - had), landing.size());
  const std::size_t spilled = got - (header_size - had) - landed;
  if (buffer_[0] == static_cast<std::uint8_t>(FrameType::data) && take_header() == 0) {
    frame.type = FrameType::data;
    frame.stored = std::min(landed, payload_left_);
    payload_left_ -= frame.stored;
  }
  // Joins the header that was not taken, if any, and what landed beyond the payload to the spill.
  const auto beyond = landing.subspan(frame.stored, landed - frame.stored);
  const std::size_t header_left = buffered();
  const std::size_t front = header_left + beyond.size();
  if (front + spilled == 0) {  // one whole data frame, as most exchanges are
    begin_ = end_ = 0;
    return 0;
  }
  const std::size_t start = front <= spill_at ? spill_at - front : 0;
  if (front > spill_at) std::memmove(buffer_.data() + front, buffer_.data() + spill_at, spilled);
  std::memmove(buffer_.data() + start, buffer_.data() + begin_, header_left);
  std::memcpy(buffer_.data() + start + header_left, beyond.data(), beyond.size());
  begin_ = start;
  end_ = start + front + spilled;
  return 0;
}

int FrameReader::next_header(ByteSource& source) {
  while (buffered() < header_size) {
    if (begin_ > 0) {
      if (begin_ < end_) std::memmove(buffer_.data(), buffer_.data() + begin_, buffered());
      end_ -= begin_;
      begin_ = 0;
    }
    const long count = source.read(std::span(buffer_).subspan(end_));
    if (count < 0) return static_cast<int>(-count);
    if (count == 0) return buffered() == 0 ? error::end_of_file : error::malformed;
    end_ += static_cast<std::size_t>(count);
  }
  return take_header();
}

int FrameReader::take_header() {
  const std::uint8_t* header = buffer_.data() + begin_;
  const std::size_t length = std::size_t{header[2]} << 8 | header[3];
  if (!is_known(header[0]) || header[1] != 0) return error::malformed;
  const auto type = static_cast<FrameType>(header[0]);
  if (!fits(type, length) || (type == FrameType::data && length > data_limit_)) {
    return error::malformed;
  }
  begin_ += header_size;
  type_ = type;
  payload_left_ = length;
  return 0;
}

// Takes what is buffered of the payload; only when nothing is, reads once more, the payload
// straight into the caller's area and what follows it into the buffer.
int FrameReader::take_payload(ByteSource& source, std::span<std::uint8_t> into,
                              std::size_t& stored) {
  const std::size_t wanted = std::min(payload_left_, into.size());
  if (buffered() > 0 || wanted == 0) {
    const std::size_t count = std::min(wanted, buffered());
    std::memcpy(into.data(), buffer_.data() + begin_, count);
    begin_ += count;
    payload_left_ -= count;
    stored = count;
    return 0;
  }
  begin_ = end_ = 0;
  const std::array areas{into.first(wanted), std::span(buffer_)};
  const long count = source.read_scattered(areas);
  if (count < 0) return static_cast<int>(-count);
  if (count == 0) return error::malformed;  // the line ended inside the frame
  stored = std::min(static_cast<std::size_t>(count), wanted);
  end_ = static_cast<std::size_t>(count) - stored;
  payload_left_ -= stored;
  return 0;
}

// Data frames make one stream: after the first byte, whatever is buffered of the frames that
// follow is delivered too, up to a frame of another type or one that is not all there.
int FrameReader::read_data(ByteSource& source, std::span<std::uint8_t> into, Frame& frame) {
  while (frame.stored < into.size()) {
    std::size_t stored = 0;
    if (payload_left_ == 0) {
      if (buffered() < header_size || buffer_[begin_] != std::uint8_t(FrameType::data)) break;
      if (take_header() != 0) break;  // the next read reports it
    }
    if (frame.stored > 0 && buffered() == 0) break;
    if (const int number = take_payload(source, into.subspan(frame.stored), stored); number != 0) {
      if (frame.stored > 0) break;
      return number;
    }
    frame.stored += stored;
  }
  frame.length = frame.stored;
  return 0;
}

// Any other frame comes whole; what does not fit into the caller's area is dropped.
int FrameReader::read_whole(ByteSource& source, std::span<std::uint8_t> into, Frame& frame) {
  frame.length = payload_left_;
  std::array<std::uint8_t, 256> scrap{};
  while (payload_left_ > 0) {
    const auto room = into.subspan(frame.stored);
    std::size_t stored = 0;
    const auto area = room.empty() ? std::span(scrap) : room;
    if (const int number = take_payload(source, area, stored); number != 0) return number;
    if (!room.empty()) frame.stored += stored;
  }
  return 0;
}

}  // namespace vxsess
