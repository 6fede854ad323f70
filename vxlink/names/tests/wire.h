#pragma once

// Octets in memory behind a codec, for the tests of the codec and of the message layer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vxlink/names/ber_codec.h"
#include "vxlink/names/message_wire.h"

namespace names_test {

/// What the codec writes is kept; what it reads is given beforehand.
struct Wire {
  static constexpr int end_of_file = 12537;

  std::vector<std::uint8_t> written;
  std::vector<std::uint8_t> incoming;
  std::size_t position = 0;
  std::vector<std::uint16_t> reads;  ///< the count that each read asked for
  int flushes = 0;
  int failure = 0;  ///< when not 0, what every function gives

  /// Null when the codec cannot be made.
  [[nodiscard]] vxutil::Owned<npl_context> codec(vxutil_global_context& context);
};

/// A stream to a names server over a Wire.
class MemoryStream final : public nngt_stream {
 public:
  explicit MemoryStream(vxutil_global_context& context, std::uint8_t far_version = 5)
      : version(far_version), codec_(wire.codec(context)) {}

  [[nodiscard]] bool established() const override { return open && codec_ != nullptr; }
  [[nodiscard]] npl_context& codec() override { return *codec_; }
  [[nodiscard]] std::uint8_t protocol_version() const override { return version; }
  void set_protocol_version(std::uint8_t value) override { version = value; }
  [[nodiscard]] std::string_view address() const override { return address_text; }
  void close() override {
    open = false;
    ++closes;
  }

  /// What the far end sends next.
  void receive(const std::vector<std::uint8_t>& octets) {
    wire.incoming.insert(wire.incoming.end(), octets.begin(), octets.end());
  }

  Wire wire;
  bool open = true;
  int closes = 0;
  std::uint8_t version;
  std::string address_text;

 private:
  vxutil::Owned<npl_context> codec_;
};

/// For a fuzz target: ends the run with a message and the error stack when its setup failed, so
/// that a run without, say, its message files cannot pass by testing nothing.
void require_setup(bool ready, vxutil_global_context& context, const char* what);

/// "02 01 7f" as octets.
[[nodiscard]] std::vector<std::uint8_t> octets(std::string_view hex);
/// Octets as "02 01 7f".
[[nodiscard]] std::string hex(const std::vector<std::uint8_t>& octets);

}  // namespace names_test
