#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vxlink/connect.h"

namespace test {

/// A connection through the public interface, as a database client holds one.
class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { disconnect(); }

  /// ZTVKTP with the client flag; gives its result.
  std::uint16_t connect(std::string_view descriptor, std::uint16_t flags = ZTV_CONNECT_CLIENT);

  std::uint16_t send(std::string_view data);
  /// Receives exactly `length` bytes into `received`.
  std::uint16_t receive(std::size_t length, std::string& received);
  /// Sends `data` and receives as many bytes back; empty on failure, with `result` set.
  std::string exchange(std::string_view data, std::uint16_t* result = nullptr);
  std::uint16_t disconnect();

  /// What a break from another thread did to a receive that waited in the kernel.
  struct InterruptedReceive {
    bool waited = false;               ///< the receive was seen waiting before the break
    std::uint16_t break_result = 0;    ///< of ZTVCBKQBR
    std::uint16_t receive_result = 0;  ///< of the receive that the break ended
  };
  /// Starts a receive of 10 bytes on a thread of its own, breaks it once it waits, and joins it.
  InterruptedReceive break_a_waiting_receive();

  [[nodiscard]] ztv_handle& handle() { return handle_; }
  [[nodiscard]] const ztv_op_vector& operations() const { return *out_.operations; }
  [[nodiscard]] bool open() const { return handle_.connection != nullptr; }
  [[nodiscard]] const ztv_connect_out& out() const { return out_; }
  /// The caller's error word, given to every connect.
  [[nodiscard]] std::uint16_t error_word() const { return error_word_; }

 private:
  ztv_connect_out out_{};
  ztv_handle handle_{};
  std::uint16_t error_word_ = 0;
};

}  // namespace test
