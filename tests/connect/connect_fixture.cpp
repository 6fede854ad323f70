#include "tests/connect/connect_fixture.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "tests/support/child.h"

namespace test {
namespace {

/// Whether a thread of this process waits in the kernel, as a blocked receive does.
bool sleeps(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto end_of_name = line.rfind(')');
  return end_of_name != std::string::npos && line.compare(end_of_name, 3, ") S") == 0;
}

}  // namespace

Connection::InterruptedReceive Connection::break_a_waiting_receive() {
  std::atomic<std::uint16_t> received = 0;
  std::atomic<pid_t> receiving = 0;
  std::thread receiver([&] {
    receiving = ::gettid();
    std::string nothing;
    received = receive(10, nothing);
  });
  InterruptedReceive outcome;
  outcome.waited = eventually([&] { return receiving != 0 && sleeps(receiving); });
  // The break goes out in any case, so that the receiver ends.
  outcome.break_result = ZTVCBKQBR(&handle_, 0);
  receiver.join();
  outcome.receive_result = received;
  return outcome;
}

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
