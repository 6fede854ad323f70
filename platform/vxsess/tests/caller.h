#pragma once

#include <string>
#include <string_view>

#include "tests/support/home.h"
#include "vxsess/vxsess.h"

namespace vxsess::testing {

/// A caller of the session layer: a home of its own with the parameters given, a context and a
/// session context.
class Caller {
 public:
  explicit Caller(std::string_view parameters = {});

  /// vxsess_connect with `data` as connect data; the reply, if any, lands in `reply`.
  int call(vxsess_connection& connection, std::string_view address, std::string_view data = {},
           std::string* reply = nullptr, vxsess_connect_info* info = nullptr);

  [[nodiscard]] vxsess_context& session() { return *session_; }
  [[nodiscard]] const test::Home& home() const { return home_; }

 private:
  test::Home home_;
  vxutil::ContextUse context_;
  SessionUse session_;
};

/// Sends a text as data and pushes it out.
[[nodiscard]] int send_text(vxsess_connection& connection, std::string_view text);

/// Sends a marker of that kind.
[[nodiscard]] int send_marker(vxsess_connection& connection, Marker kind);

/// Receives data until `count` bytes have come; what came when a receive fails.
[[nodiscard]] std::string receive_text(vxsess_connection& connection, std::size_t count);

/// Receives once into an area of 64 KiB: the packet type, and the bytes.
struct Received {
  int result = 0;
  int packet_type = 0;
  std::string bytes;
};
[[nodiscard]] Received receive_once(vxsess_connection& connection);

}  // namespace vxsess::testing
