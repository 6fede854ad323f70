#pragma once

// The stream cache of a names client: session connections to names servers, kept open between
// requests and reused for every later request to the same address text. Each stream carries its own
// BER codec, whose read, write and flush functions move octets over the stream's connection.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "vxlink/names/ber_codec.h"
#include "vxlink/names/message_wire.h"
#include "vxsess/vxsess.h"
#include "vxutil/memory.h"

struct nnc_client;

/// The kinds of a stream address; only a text is known.
enum : std::uint16_t { nngs_address_text = 1 };

/// A names server's address as a request names it.
struct nngs_address {
  std::uint16_t kind = 0;
  std::string text;
};

/// Flags of a stream; a slot whose flags are 0 is free.
enum : std::uint16_t { nngs_opened = 0x02, nngs_established = 0x04 };

/// Reasons of a close, which only its trace line shows.
enum : std::uint16_t { nngs_close_for_room = 1, nngs_close_other = 2 };

/// The longest descriptor that a stream's connect passes, with its NUL.
inline constexpr std::size_t nngs_descriptor_room = 1060;

using nngs_clock = std::chrono::steady_clock;

/// The one deadline of an attempt's answer: its first octet, the rest of it, and whatever else
/// comes first must all be there before it. `ran_out` tells that a read of the answer stopped at
/// it.
struct nngs_answer_time {
  nngs_clock::time_point deadline;
  bool ran_out = false;
};

/// One slot of the cache: free, or a stream that is both opened and established.
struct nngs_stream final : nngt_stream {
  std::uint16_t flags = 0;
  std::uint8_t version = 0;  ///< the names server's protocol version
  std::uint32_t uid = 0;     ///< only for trace lines
  nnc_client* owner = nullptr;
  nngs_address where;  ///< the address as it was asked for
  vxutil::Owned<npl_context> codec_context;
  vxsess_connection connection;  ///< its error record holds the numbers of a failed call
  /// While an attempt reads its answer: no receive of the stream waits beyond this.
  nngs_answer_time* answer_time = nullptr;

  [[nodiscard]] bool established() const override {
    return (flags & nngs_established) != 0 && codec_context != nullptr;
  }
  [[nodiscard]] npl_context& codec() override { return *codec_context; }
  [[nodiscard]] std::uint8_t protocol_version() const override { return version; }
  void set_protocol_version(std::uint8_t value) override { version = value; }
  [[nodiscard]] std::string_view address() const override { return where.text; }
  void close() override;
};

/// The cache of one names client. Its slots never move, so that a codec can point at its stream.
struct nngs_cache {
  static constexpr std::int16_t max_slots = 64;

  vxsess::SessionUse session;
  std::uint32_t last_uid = 0;
  vxutil::Vector<vxutil::Owned<nngs_stream>> slots;
};

/// Makes the client's cache of `slots` streams (at most 64) unless it has one; raises on failure.
void nngsini_init_streams(nnc_client& client, std::int16_t slots);
/// Closes every stream and frees the cache.
void nngsdei_deinit_streams(nnc_client& client) noexcept;

/// An established stream to `address`: a cached one, or one opened now through the routing call.
/// Raises NNC 3 with the address when it cannot be opened. A description that names an RPC service
/// is called through its ADDRESS alone, and `address` is shortened to that part.
[[nodiscard]] nngs_stream& nngsget_get_stream(nnc_client& client, nngs_address& address);
/// Whether an established stream has that address text.
[[nodiscard]] bool nngs_find_stream_by_addr(const nnc_client& client, const nngs_address& address);
/// Closes an opened stream and frees its slot.
void nngscls_close_stream(nnc_client& client, nngs_stream& stream, std::uint16_t reason);

/// A copy of an address text; raises when memory runs out.
void nngsnad_new_stream_addr(nnc_client& client, std::string_view text, nngs_address& address);
void nngsfad_free_stream_addr(nnc_client& client, nngs_address* address) noexcept;

/// Waits for the next event on the stream, at most `centiseconds` (0 without limit, else rounded to
/// whole seconds and at least 1). Gives the connection's event byte: 0 when the time ran out.
/// Raises when the wait itself fails.
[[nodiscard]] std::uint8_t nngs_wait_response(nnc_client& client, nngs_stream& stream,
                                              std::uint32_t centiseconds);

/// Waits for the next event on the stream until `deadline`, to the next whole second. Gives the
/// connection's event byte: 0 when the deadline passed. Raises when the wait itself fails.
[[nodiscard]] std::uint8_t nngs_wait_until(nnc_client& client, nngs_stream& stream,
                                           nngs_clock::time_point deadline);

/// The seconds that a wait of `centiseconds` lasts; -1 without limit.
[[nodiscard]] std::int32_t nngs_wait_seconds(std::uint32_t centiseconds);
/// The protocol version that a names server's reply text announces; 5 for none.
[[nodiscard]] std::uint8_t nngs_reply_version(std::string_view reply);
