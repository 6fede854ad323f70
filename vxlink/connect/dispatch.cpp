// The entries of the operation vector, and the registration of a call dispatcher.

#include <mutex>

#include "vxlink/connect.h"
#include "vxlink/connect/connection.h"
#include "vxlink/connect/numbers.h"
#include "vxutil/trace.h"

namespace {

using vxutil::Marks;

/// A dispatcher that waits for the next connection to pick it up, of whichever thread.
struct PendingDispatcher {
  std::mutex lock;
  ztv_dispatcher dispatcher = nullptr;
  void* data = nullptr;
};

PendingDispatcher& pending() {
  static PendingDispatcher area;
  return area;
}

using Operation = void (*)();

/// Calls `operation`, through the connection's dispatcher when it has one. Only a dispatched call
/// is traced, under the wrapper's own name.
template <class Function, class... Arguments>
std::uint16_t dispatch(const char* name, Marks marks, Function* operation, ztv_argument_kind kind,
                       ztv_handle* handle, Arguments... arguments) {
  ztv_connection* connection = ztv::open_connection(handle);
  if (connection == nullptr) return ztv::result::not_connected;
  if (connection->dispatcher == nullptr) return operation(handle, arguments...);

  // The disconnect ends the context, so its exit cannot be traced.
  const vxutil::TraceScope trace(connection->context, name, marks);
  return connection->dispatcher(connection->dispatcher_data, reinterpret_cast<Operation>(operation),
                                static_cast<std::uint16_t>(kind), handle, arguments...);
}

}  // namespace

extern "C" {

void ZTVCBKREG(ztv_dispatcher dispatcher, void* data) {
  PendingDispatcher& area = pending();
  const std::scoped_lock hold(area.lock);
  area.dispatcher = dispatcher;
  area.data = data;
}

void ZTVCBKZTVC(ztv_connection* connection) {
  PendingDispatcher& area = pending();
  const std::scoped_lock hold(area.lock);
  if (connection != nullptr && connection != ztv::info_record_address()) {
    connection->dispatcher = area.dispatcher;
    connection->dispatcher_data = area.data;
  }
  area.dispatcher = nullptr;
  area.data = nullptr;
}

std::uint16_t ZTVCBKQTS(ztv_handle* handle, std::uint16_t unused) {
  return dispatch("ztvcbkqts", Marks::entry_and_exit, ZTVQTS, ZTV_ARGUMENTS_CONTROL, handle,
                  unused);
}

std::uint16_t ZTVCBKQBR(ztv_handle* handle, std::uint16_t unused) {
  return dispatch("ztvcbkqbr", Marks::entry_and_exit, ZTVQBR, ZTV_ARGUMENTS_CONTROL, handle,
                  unused);
}

std::uint16_t ZTVCBKQRS(ztv_handle* handle, std::uint16_t unused) {
  return dispatch("ztvcbkqrs", Marks::entry_and_exit, ZTVQRS, ZTV_ARGUMENTS_CONTROL, handle,
                  unused);
}

std::uint16_t ZTVCBKQRC(ztv_handle* handle, std::uint16_t unused, std::uint8_t* buffer,
                        std::uint16_t length) {
  return dispatch("ztvcbkqrc", Marks::entry_and_exit, ZTVQRC, ZTV_ARGUMENTS_TRANSFER, handle,
                  unused, buffer, length);
}

std::uint16_t ZTVCBKQWA(ztv_handle* handle, std::uint16_t unused, ztv_poll poll,
                        std::uint16_t first, std::uint16_t second, std::uint16_t* error_word,
                        std::uint16_t unused_too) {
  return dispatch("ztvcbkqwa", Marks::entry_and_exit, ZTVQWA, ZTV_ARGUMENTS_WAIT, handle, unused,
                  poll, first, second, error_word, unused_too);
}

std::uint16_t ZTVCBKQSN(ztv_handle* handle, std::uint16_t unused, std::uint8_t* data,
                        std::uint16_t length) {
  return dispatch("ztvcbkqsn", Marks::entry_and_exit, ZTVQSN, ZTV_ARGUMENTS_TRANSFER, handle,
                  unused, data, length);
}

std::uint16_t ZTVCBKQDS(ztv_handle* handle, std::uint16_t unused) {
  return dispatch("ztvcbkqds", Marks::entry, ZTVQDS, ZTV_ARGUMENTS_CONTROL, handle, unused);
}

}  // extern "C"
