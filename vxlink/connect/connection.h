#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "vxlink/connect.h"
#include "vxlink/connect/global_area.h"
#include "vxsess/vxsess.h"

namespace ztv {

namespace connect_flag {
inline constexpr std::uint16_t client = ZTV_CONNECT_CLIENT;
inline constexpr std::uint16_t interrupts = ZTV_CONNECT_INTERRUPTS;
inline constexpr std::uint16_t break_handler = ZTV_CONNECT_BREAK_HANDLER;
inline constexpr std::uint16_t query = ZTV_CONNECT_QUERY;
inline constexpr std::uint16_t hand_out = ZTV_CONNECT_HAND_OUT;
}  // namespace connect_flag

/// Bits of ztv_connection::flags.
namespace connection_flag {
inline constexpr std::uint16_t connected = 0x0002;
inline constexpr std::uint16_t client = 0x0004;        ///< connected with connect_flag::client
inline constexpr std::uint16_t interrupts = 0x0008;    ///< connected with connect_flag::interrupts
inline constexpr std::uint16_t asynchronous = 0x0020;  ///< the session layer reported the option
}  // namespace connection_flag

/// Which session operation of the connection is under way.
enum class InCall : std::uint16_t { idle = 0, receiving = 1, sending = 2 };

/// Where the connection stands with breaks.
enum class BreakState : std::uint16_t { normal = 0, interrupted = 1, reset_happened = 3 };

/// An interrupt that came in while a session operation waited.
enum class Posted : std::uint16_t {
  none = 0,
  sent = 1,     ///< the interrupt marker went out
  posted = 4,   ///< not yet sent
  ended = 5,    ///< the line reached its end
  pending = 6,  ///< a marker is still to be sent
};

/// The ten arguments of a connect.
struct ConnectCall {
  std::string_view name;
  std::uint16_t flags = 0;
  ztv_connect_out* out = nullptr;
  ztv_handle* handle = nullptr;
  std::uint16_t* transfer_unit = nullptr;
  std::uint16_t* error_word = nullptr;
  ztv_break_handler on_break = nullptr;
  void* break_argument = nullptr;
};

}  // namespace ztv

/// One connection: allocated by the connect entry, freed by the connect when it fails and by the
/// disconnect otherwise. A break may come from another thread while a send or receive waits in the
/// session layer, so the states that both look at are atomic.
struct ztv_connection {
  /// Receives the transport's secondary number of every failure that is mapped.
  std::uint16_t* error_word = &own_error_word;
  std::uint16_t own_error_word = 0;
  std::uint16_t flags = 0;  ///< ztv::connection_flag bits
  ztv_break_handler break_handler = nullptr;
  void* break_argument = nullptr;
  std::atomic<ztv::InCall> in_call = ztv::InCall::idle;
  std::atomic<ztv::BreakState> break_state = ztv::BreakState::normal;
  std::atomic<ztv::Posted> posted = ztv::Posted::none;
  std::uint16_t requested = 0;  ///< the byte count of the send or receive under way
  vxutil_global_context* context = nullptr;
  ztv_global_area* area = nullptr;
  ztv_op_vector operations{};
  /// Its error record holds the numbers of the latest failure of the connection.
  vxsess_connection session;
  /// The bytes of a partly done send or receive that the caller is not to pass again.
  std::uint16_t residue = 0;
  ztv_connection* self = nullptr;  ///< set once connected
  vxsess_buffer send_buffer;
  vxsess_buffer receive_buffer;
  vxsess_context* session_context = nullptr;
  ztv_dispatcher dispatcher = nullptr;
  void* dispatcher_data = nullptr;

  [[nodiscard]] vxsess_error& error() { return session.error; }
  [[nodiscard]] bool is(std::uint16_t flag) const { return (flags & flag) != 0; }
};

namespace ztv {

/// The connect itself (`ztvktp`), on the connect's own stack. Owns `connection`: frees it when the
/// connect fails, and hands it to the caller's handle when it succeeds.
[[nodiscard]] std::uint16_t run_connect(const ConnectCall& call,
                                        ztv_connection* connection) noexcept;

/// What the handle of a query holds in place of a connection.
[[nodiscard]] ztv_connection* info_record_address();

/// The handle's connection, or null when it holds no open connection.
[[nodiscard]] ztv_connection* open_connection(const ztv_handle* handle);

}  // namespace ztv
