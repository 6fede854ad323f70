#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "system/descriptor.h"
#include "vxsess/frames.h"

// The server side of the session wire as the interchange peers speak it: a socket on loopback,
// whole frames in and out, and a loop that serves each call on a thread of its own.
namespace peer {

/// One frame as it came off the line.
struct Frame {
  vxsess::FrameType type = vxsess::FrameType::data;
  std::string payload;
};

/// Reads one whole frame; nothing at the end of the line or when it breaks.
[[nodiscard]] std::optional<Frame> read_frame(int descriptor);

/// Writes all of `bytes`; false when the line broke.
[[nodiscard]] bool write_all(int descriptor, std::string_view bytes);

[[nodiscard]] bool write_frame(int descriptor, vxsess::FrameType type, std::string_view payload);

/// The payload of an accept that agrees to `size`, with a reply text.
[[nodiscard]] std::string accept_payload(std::uint16_t size, std::string_view reply = {});

/// Reads the call that opens a line, the size offered and the connect data, and reports the data
/// as "call DATA". False for anything that is not a call.
[[nodiscard]] bool receive_call(int descriptor, std::uint16_t& offered, std::string& data);

/// Listens on a port of 127.0.0.1 that the kernel picks, prints the ADDRESS that reaches it as the
/// first line of standard output, and serves every call on a thread of its own, for ever.
[[noreturn]] void serve(const std::function<void(sys::Descriptor caller)>& serve_call);

/// The ADDRESS text that serve() listens on.
[[nodiscard]] const std::string& own_address();

/// Writes a line to standard output at once, whole even when threads write at the same time.
void report(std::string_view line);

/// Reports nothing further but the address, for a test that makes more calls than it reads.
void stop_reporting();

}  // namespace peer
