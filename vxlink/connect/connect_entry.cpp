// The connect entry: checks the caller's arguments and runs the connect on a stack of its own.

#include <array>

#include "system/identity.h"
#include "system/private_stack.h"
#include "vxlink/connect.h"
#include "vxlink/connect/connection.h"
#include "vxlink/connect/numbers.h"
#include "vxutil/memory.h"

namespace ztv {
namespace {

/// The words that a query is answered with. Nothing writes them.
constexpr std::array<std::uint16_t, 5> info_words = {ZTV_INFO_FIRST_WORD, 0, 1, 0, 0};

constexpr std::size_t connect_stack_size = 20000;

std::uint16_t connect(const ConnectCall& call) {
  if (sys::system_kind() == sys::SystemKind::standard) return result::not_enhanced_mode;
  if (call.handle == nullptr) return result::connect_failed;
  if ((call.flags & connect_flag::query) != 0) {
    call.handle->cursor = call.handle->mark = call.handle->bound = nullptr;
    call.handle->connection = info_record_address();
    return result::query_answered;
  }
  if (call.name.data() == nullptr) return result::unusable_name;

  vxutil::Owned<ztv_connection> connection;
  try {
    connection = vxutil::make_owned<ztv_connection>();
  } catch (const std::bad_alloc&) {
    return result::no_memory;
  }
  if ((call.flags & connect_flag::interrupts) != 0)
    connection->flags |= connection_flag::interrupts;
  if ((call.flags & connect_flag::client) != 0) connection->flags |= connection_flag::client;

  std::uint16_t outcome = result::no_memory;
  ztv_connection* given = connection.get();
  const bool ran = sys::run_on_private_stack(
      connect_stack_size, [&]() noexcept { outcome = run_connect(call, given); });
  // The worker owns the connection once it runs: it frees it when the connect fails, and a
  // connected one belongs to the handle.
  if (ran) {
    (void)connection.release();
    return outcome;
  }
  call.handle->connection = nullptr;
  return result::no_memory;
}

}  // namespace

ztv_connection* info_record_address() {
  // Only the address leaves the library, and no operation takes it for a connection.
  return reinterpret_cast<ztv_connection*>(const_cast<std::uint16_t*>(info_words.data()));
}

ztv_connection* open_connection(const ztv_handle* handle) {
  if (handle == nullptr) return nullptr;
  ztv_connection* connection = handle->connection;
  if (connection == nullptr || connection == info_record_address()) return nullptr;
  if ((connection->flags & connection_flag::connected) == 0) return nullptr;
  return connection;
}

}  // namespace ztv

extern "C" {

std::uint16_t ZTVCBKKTP(const char* name, std::uint16_t length, void* /*unused*/,
                        std::uint16_t flags, ztv_connect_out* out, ztv_handle* handle,
                        std::uint16_t* transfer_unit, std::uint16_t* error_word,
                        ztv_break_handler on_break, void* break_argument) {
  return ztv::connect({.name = {name, name != nullptr ? length : std::size_t{0}},
                       .flags = flags,
                       .out = out,
                       .handle = handle,
                       .transfer_unit = transfer_unit,
                       .error_word = error_word,
                       .on_break = on_break,
                       .break_argument = break_argument});
}

std::uint16_t ZTVKTP(const char* name, std::uint16_t length, void* unused, std::uint16_t flags,
                     ztv_connect_out* out, ztv_handle* handle, std::uint16_t* transfer_unit,
                     std::uint16_t* error_word, ztv_break_handler on_break, void* break_argument) {
  return ZTVCBKKTP(name, length, unused, flags, out, handle, transfer_unit, error_word, on_break,
                   break_argument);
}

}  // extern "C"
