/*
 * Turns data and markers into frames on a connected socket and takes incoming frames from it.
 * Outgoing bytes gather behind space kept for a header, or go out straight from the caller's
 * memory when there are enough of them. The sending lock covers a whole operation, so frames from
 * two threads cannot mix; a receive flushes under it and lets go before it waits. Failures travel
 * as a session number with an errno until they are put into an error record.
 */
#include "platform/vxsess/line.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "system/scatter.h"
#include "vxsess/error.h"
#include "vxutil/parameters.h"

namespace vxsess {
namespace {

/// How many data frames one system call sends at most.
constexpr std::size_t frames_per_send = 16;
/// How many areas one receive fills at most.
constexpr std::size_t max_areas = 4;
/// Pushed data of at most this many bytes is copied behind its header and goes out with a plain
/// send; larger data goes out from the caller's bytes.
constexpr std::size_t small_push = 512;

// A far end that is gone, EPIPE or ECONNRESET, becomes 12537; another errno, such as ENOBUFS,
// becomes 12560.
LineFailure failure_of_send(int system_error) {
  const bool closed = system_error == EPIPE || system_error == ECONNRESET;
  return {closed ? error::end_of_file : error::transport_failed, system_error};
}

}  // namespace

long SocketSource::read_scattered(std::span<const std::span<std::uint8_t>> areas) {
  std::array<iovec, max_areas> list;  // as far as gather fills it
  const auto parts = std::span(list).first(sys::gather(areas, list));
  for (;;) {
    // Without a deadline the receive itself does the waiting. With one, a retry after a signal
    // waits for the same point in time, so signals do not lengthen the wait.
    if (!deadline_.is_never()) {
      switch (sys::wait_until_readable(descriptor_, deadline_)) {
        case sys::Waited::ready: break;
        case sys::Waited::timed_out: return -error::timed_out;
        case sys::Waited::interrupted: return -error::interrupted;
        case sys::Waited::failed: system_error = errno; return -error::transport_failed;
      }
    }
    const long count = sys::receive_parts(descriptor_, parts);
    if (count >= 0) return count;
    if (errno == EINTR) {
      if (sys::interrupt_requested()) return -error::interrupted;
      continue;
    }
    // Set before the reset is turned into an end, so the reader's 12537 still carries ECONNRESET,
    // while an orderly close carries 0.
    system_error = errno;
    // A far end that dies with data unread resets the line: for the reader that is its end.
    if (errno == ECONNRESET) return 0;
    return -error::transport_failed;
  }
}

// The source takes its descriptor from channel_, not from the moved-from parameter; this relies on
// channel_ being declared before source_.
Line::Line(vxutil_global_context* context, vxxport::Channel channel, std::uint16_t buffer_size)
    : global(context),
      channel_(std::move(channel)),
      buffer_size_(buffer_size),
      reader_(2 * (header_size + buffer_size), buffer_size),
      source_(channel_.descriptor.get()),
      pending_(header_size + buffer_size) {}

// Repeats until every part is out, since one call may take just some of the bytes. A failure other
// than an interruption is kept in sending_failed_, because the far end may hold half a frame. An
// interruption is reported only while nothing of these parts has gone out, so the line stays
// usable.
LineFailure Line::write_all(std::span<iovec> parts) {
  bool started = false;
  while (!parts.empty()) {
    const long sent = sys::send_parts(descriptor(), parts);
    if (sent < 0) {
      // Once part of a frame is out, the rest must follow, or the line would be garbled.
      if (errno == EINTR && (started || !sys::interrupt_requested())) continue;
      if (errno == EINTR) return {error::interrupted, 0};
      sending_failed_ = failure_of_send(errno);
      return sending_failed_;
    }
    started = true;
    sys::consume(parts, static_cast<std::size_t>(sent));
  }
  return {};
}

// The caller holds sending_. The count is cleared only on success, so data kept by an interrupted
// flush goes out with the next one.
LineFailure Line::flush_locked() {
  if (sending_failed_.number != 0) return sending_failed_;
  if (pending_data_ == 0) return {};
  const Header header = encode_header(FrameType::data, pending_data_);
  std::ranges::copy(header, pending_.begin());
  std::array parts{iovec{pending_.data(), header_size + pending_data_}};
  const LineFailure failure = write_all(parts);
  if (failure.number == 0) pending_data_ = 0;
  return failure;
}

LineFailure Line::flush() {
  const std::lock_guard lock(sending_);
  return flush_locked();
}

LineFailure Line::send_data(std::span<const std::uint8_t> data, bool push) {
  const std::lock_guard lock(sending_);
  if (sending_failed_.number != 0) return sending_failed_;
  while (!data.empty()) {
    // Direct frames need an empty buffer, or they would overtake older bytes. With a buffer size
    // of 8192, 20000 bytes unpushed give two direct frames and leave 3616 to buffer; pushed, those
    // 3616 go as a third frame.
    if (pending_data_ == 0 && (data.size() >= buffer_size_ || (push && data.size() > small_push))) {
      // Frames go straight from the caller's bytes; a short last one only when it is pushed.
      std::array<Header, frames_per_send> headers;  // filled as far as they are sent
      std::array<iovec, 2 * frames_per_send> parts;
      std::size_t frames = 0;
      std::size_t taken = 0;
      for (; frames < frames_per_send && taken < data.size(); ++frames) {
        const std::size_t size = std::min<std::size_t>(buffer_size_, data.size() - taken);
        if (size < buffer_size_ && !push) break;
        headers[frames] = encode_header(FrameType::data, size);
        parts[2 * frames] = {headers[frames].data(), header_size};
        parts[2 * frames + 1] = {const_cast<std::uint8_t*>(data.data() + taken), size};
        taken += size;
      }
      if (const auto failure = write_all(std::span(parts).first(2 * frames)); failure.number) {
        return failure;
      }
      data = data.subspan(taken);
      continue;
    }
    const std::size_t count = std::min<std::size_t>(buffer_size_ - pending_data_, data.size());
    std::copy_n(data.begin(), count, pending_.begin() + header_size + pending_data_);
    pending_data_ += count;
    data = data.subspan(count);
    // A full buffer goes out even without a push. If that is interrupted, the next call finds no
    // room, copies nothing and tries the flush again.
    if (pending_data_ == buffer_size_) {
      if (const auto failure = flush_locked(); failure.number != 0) return failure;
    }
  }
  return push ? flush_locked() : LineFailure{};
}

LineFailure Line::send_marker(std::uint8_t kind) {
  const std::lock_guard lock(sending_);
  if (sending_failed_.number != 0) return sending_failed_;
  const Header header = encode_header(FrameType::marker, 1);
  const std::array<std::uint8_t, header_size + 1> marker{header[0], header[1], header[2], header[3],
                                                         kind};
  std::ranges::copy(encode_header(FrameType::data, pending_data_), pending_.begin());
  std::array parts{iovec{pending_.data(), header_size + pending_data_},
                   iovec{const_cast<std::uint8_t*>(marker.data()), marker.size()}};
  // Data and marker go out in one write, data first. With nothing buffered the first part is left
  // out, as a data frame must carry at least one byte.
  const auto failure = write_all(pending_data_ > 0 ? std::span(parts) : std::span(parts).last(1));
  if (failure.number == 0) pending_data_ = 0;
  return failure;
}

// Both parts together may have at most max_payload bytes, as the header holds the length in two
// bytes.
LineFailure Line::send_frame(FrameType type, std::span<const std::uint8_t> first,
                             std::span<const std::uint8_t> second) {
  const std::lock_guard lock(sending_);
  Header header = encode_header(type, first.size() + second.size());
  std::array parts{iovec{header.data(), header.size()},
                   iovec{const_cast<std::uint8_t*>(first.data()), first.size()},
                   iovec{const_cast<std::uint8_t*>(second.data()), second.size()}};
  return write_all(parts);
}

// Must come before data is buffered, since the room left is computed from buffer_size_.
void Line::agree(std::uint16_t size) {
  buffer_size_ = std::min(size, buffer_size_);
  reader_.set_data_limit(buffer_size_);
}

LineFailure Line::receive(std::span<std::uint8_t> into, Frame& frame, sys::Deadline deadline,
                          bool markers_only) {
  // The far end may be waiting for the buffered bytes before it answers.
  if (const auto failure = flush(); failure.number != 0) return failure;
  source_.wait_until(deadline);
  for (;;) {
    // Cleared so that a failure found in the frames themselves, such as 12570, does not carry an
    // older errno.
    source_.system_error = 0;
    if (const int number = reader_.read(source_, into, frame); number != 0) {
      return {static_cast<std::uint16_t>(number), source_.system_error};
    }
    if (!markers_only || frame.type != FrameType::data) return {};
  }
}

// An unset, zero or negative parameter gives 30 seconds.
sys::Deadline::Clock::duration call_timeout(const vxutil_global_context& context) {
  constexpr std::int32_t fallback = 30;
  const std::int32_t seconds =
      vxutil_param_get_long(context.parameters, "TARVIX.CALL_TIMEOUT").value_or(fallback);
  return std::chrono::seconds(seconds > 0 ? seconds : fallback);
}

// The transport word repeats the number only when an errno stands behind it: 12560 with EIO fills
// both words, 12535 without an errno leaves the transport word 0.
int record(vxsess_error& error, LineFailure failure, std::uint16_t secondary) {
  error.session_error = failure.number;
  error.session_secondary = secondary;
  error.transport_error = failure.system_error != 0 ? failure.number : 0;
  error.system_error = static_cast<std::uint16_t>(failure.system_error);
  return -1;
}

}  // namespace vxsess
