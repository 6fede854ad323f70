/*
 * Turns strings into the buffers, counts and packet types that vxsess_connect and vxsess_data_op
 * take, so that tests can work with plain text. Results are handed back unchanged, and
 * receive_text is built on receive_once.
 */
#include "platform/vxsess/tests/caller.h"

#include <gtest/gtest.h>

#include <vector>

namespace vxsess::testing {
namespace {

constexpr vxutil_program_record record = {.flags = VXUTIL_SYSTEM_PARAMETERS};

// Points at the text without copying it, so the text must outlive the buffer. Lengths have 16
// bits, which limits a text to 65535 bytes.
nri_buffer text_buffer(std::string_view text) {
  return {static_cast<std::uint16_t>(text.size()), static_cast<std::uint16_t>(text.size()),
          const_cast<char*>(text.data())};
}

}  // namespace

// The parameters are stored in the home before the context is attached and the session opened from
// it.
Caller::Caller(std::string_view parameters) {
  if (!parameters.empty()) home_.set_parameters(parameters);
  context_ = *vxutil::attach(&record);
  session_ = open_session(*context_);
}

int Caller::call(vxsess_connection& connection, std::string_view address, std::string_view data,
                 std::string* reply, vxsess_connect_info* info) {
  const nri_buffer to = text_buffer(address);
  const nri_buffer connect_data = text_buffer(data);
  std::vector<char> area(2048);
  nri_buffer answer{0, static_cast<std::uint16_t>(area.size()), area.data()};
  const int result =
      vxsess_connect(*session_, connection, to, data.empty() ? nullptr : &connect_data,
                     reply != nullptr ? &answer : nullptr, info, nullptr);
  // Done whatever the result, since a refused call can carry a reply too. The area must hold a NUL
  // right after the text.
  if (reply != nullptr) {
    EXPECT_EQ(area[answer.length], '\0');
    reply->assign(area.data(), answer.length);
  }
  return result;
}

int send_text(vxsess_connection& connection, std::string_view text) {
  std::uint16_t count = static_cast<std::uint16_t>(text.size());
  std::uint8_t type = 1;
  return vxsess_data_op(connection, DataOp::send, const_cast<char*>(text.data()), &count, &type,
                        data_flag::push);
}

int send_marker(vxsess_connection& connection, Marker kind) {
  std::uint8_t byte = static_cast<std::uint8_t>(kind);
  std::uint16_t count = 1;
  // 17 is the packet type of a marker, whose body is the single byte of its kind.
  std::uint8_t type = 17;
  return vxsess_data_op(connection, DataOp::send, &byte, &count, &type, data_flag::urgent);
}

// May return more than count, as each receive is added whole. A failed receive or a packet other
// than data ends it early.
std::string receive_text(vxsess_connection& connection, std::size_t count) {
  std::string text;
  while (text.size() < count) {
    const Received got = receive_once(connection);
    if (got.result != 0 || got.packet_type != 1) break;
    text += got.bytes;
  }
  return text;
}

Received receive_once(vxsess_connection& connection) {
  std::vector<std::uint8_t> area(65536);
  vxsess_buffer buffer{area.data(), 65535, 0};
  Received got;
  std::uint8_t type = 0;
  got.result = vxsess_data_op(connection, DataOp::receive_buffer, &buffer, nullptr, &type, 0);
  got.packet_type = type;
  got.bytes.assign(area.begin(), area.begin() + buffer.used);
  return got;
}

}  // namespace vxsess::testing
