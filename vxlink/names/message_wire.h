#pragma once

// Name-server messages on the wire: ASN.1 elements in BER, written to and read from a stream to a
// names server through the stream's codec.

#include <cstdint>
#include <string_view>

#include "vxlink/names/ber_codec.h"
#include "vxlink/names/messages.h"

/// The lowest and highest protocol versions that the message layer speaks. From version 5 on, an
/// address carries its round-trip time and cost.
inline constexpr std::uint8_t nngt_low_version = 4;
inline constexpr std::uint8_t nngt_high_version = 5;

/// What the message layer needs of a stream to a names server. The stream cache's streams are
/// ones; a test may put octets of its own behind one.
class nngt_stream {
 public:
  nngt_stream() = default;
  nngt_stream(const nngt_stream&) = delete;
  nngt_stream& operator=(const nngt_stream&) = delete;
  virtual ~nngt_stream() = default;

  /// Whether the stream is connected and has its codec.
  [[nodiscard]] virtual bool established() const = 0;
  [[nodiscard]] virtual npl_context& codec() = 0;
  /// The far end's version: the messages written carry it, and each message read replaces it.
  [[nodiscard]] virtual std::uint8_t protocol_version() const = 0;
  virtual void set_protocol_version(std::uint8_t version) = 0;
  /// The address that the stream was opened to; empty when it has none.
  [[nodiscard]] virtual std::string_view address() const = 0;
  /// Gives the stream up after a message could not be read from it.
  virtual void close() = 0;
};

/// Writes a message that is in use and flushes the stream. Raises on failure, leaving the stream's
/// codec ready for the next message.
void nngtpma_put_msg_asn(vxutil_global_context& context, nngt_stream& stream, nngt_msg& message);

struct nngt_received {
  nngt_msg* message = nullptr;  ///< from the pool; null when none could be read
  int error = 0;                ///< what was raised while reading, else 0
  std::uint16_t flags = 0;      ///< of the message's header, as far as it was read
  std::uint16_t request_id = 0;
};

/// Reads the next message. Never raises: a failure is left on the error stack, and the stream is
/// closed unless it is still usable (a request of a version or form that is refused).
[[nodiscard]] nngt_received nngtgma_get_msg_asn(vxutil_global_context& context, nngt_pool& pool,
                                                nngt_stream& stream);

/// Writes a message into the trace as text: its header, and at the user level and above all of it.
/// Raises for a value of a data type that has no text; what was written stays.
void nngtoms_output_msg_trace(vxutil_global_context& context, std::string_view address,
                              const nngt_msg& message, bool outgoing);
