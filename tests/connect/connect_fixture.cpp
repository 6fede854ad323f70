#include "tests/connect/connect_fixture.h"

#include <vector>

namespace test {

std::uint16_t Connection::connect(std::string_view descriptor, std::uint16_t flags) {
  std::uint16_t unit = 0;
  return ZTVKTP(descriptor.data(), static_cast<std::uint16_t>(descriptor.size()), nullptr, flags,
                &out_, &handle_, &unit, &error_word_, nullptr, nullptr);
}

std::uint16_t Connection::send(std::string_view data) {
  std::vector<std::uint8_t> bytes(data.begin(), data.end());
  std::uint16_t result = 0;
  do {
    result =
        operations().send.call(&handle_, 0, bytes.data(), static_cast<std::uint16_t>(bytes.size()));
  } while (result == ZTV_PARTLY_DONE);
  return result;
}

std::uint16_t Connection::receive(std::size_t length, std::string& received) {
  std::vector<std::uint8_t> bytes(length);
  std::uint16_t result = 0;
  do {
    result =
        operations().receive.call(&handle_, 0, bytes.data(), static_cast<std::uint16_t>(length));
  } while (result == ZTV_PARTLY_DONE);
  received.assign(bytes.begin(), bytes.end());
  return result;
}

std::string Connection::exchange(std::string_view data, std::uint16_t* result) {
  std::string received;
  std::uint16_t outcome = send(data);
  if (outcome == 0) outcome = receive(data.size(), received);
  if (result != nullptr) *result = outcome;
  return outcome == 0 ? received : std::string();
}

std::uint16_t Connection::disconnect() {
  if (!open() || out_.operations == nullptr) return ZTV_NOT_CONNECTED;
  return operations().disconnect.call(&handle_, 0);
}

}  // namespace test
