// One call through the session layer: place it, send a text, read it back, hang up.
//
//   session_call ADDRESS TEXT
//
// ADDRESS is the name-value text of an address, such as
// (ADDRESS=(PROTOCOL=tcp)(HOST=127.0.0.1)(PORT=1521)); the far end must echo what it is sent.
#include <cstdio>
#include <string>
#include <vector>

#include "vxsess/vxsess.h"
#include "vxutil/errors.h"
#include "vxutil/messages.h"

namespace {

// main takes one connection object through connect, send, receive and disconnect, in that order.
// Each call reports failure by a nonzero result, and the detail is then read from the connection's
// error and printed as text. Buffers handed to the session layer point into strings and vectors
// that main owns, so these must stay alive and unresized while in use. An address buffer states
// its length and a room one larger for the terminator: 5 characters give 5 and 6.
nri_buffer text_buffer(std::string& text) {
  return {static_cast<std::uint16_t>(text.size()), static_cast<std::uint16_t>(text.size() + 1),
          text.data()};
}

int failed(vxutil_global_context& context, const char* step, const vxsess_error& error) {
  vxutil_error_record record;
  // The text lookup takes a utility error record, so the session error is converted first.
  vxsess_error_to_record(error, record);
  std::printf("%s failed: %s\n", step, vxutil_errrec_text(context, record).c_str());
  return 1;
}

}  // namespace

int main(int count, char** arguments) {
  if (count != 3) {
    std::fprintf(stderr, "usage: session_call ADDRESS TEXT\n");
    return 2;
  }
  std::string address = arguments[1];
  std::string text = arguments[2];

  const vxutil_program_record record{.flags = VXUTIL_SYSTEM_PARAMETERS};
  auto context = vxutil::attach(&record);
  if (!context) {
    std::fprintf(stderr, "session_call: the utility layer does not start\n");
    return 1;
  }
  (void)vxutil_msg_register(**context, vxsess::error::facility, "NETWORK", "KTP");
  const vxsess::SessionUse session = vxsess::open_session(**context);
  if (!session) return 1;

  std::printf("Calling %s\n", address.c_str());
  vxsess_connection connection;
  vxsess_connect_info info;
  std::vector<char> answer(512);
  // Starts with length 0 and a room of 512, the reverse of the address buffer, because the call is
  // to fill it.
  nri_buffer reply{0, static_cast<std::uint16_t>(answer.size()), answer.data()};
  const nri_buffer to = text_buffer(address);
  if (vxsess_connect(*session, connection, to, nullptr, &reply, &info, nullptr) != 0) {
    return failed(**context, "The call", connection.error);
  }
  std::printf("Connected: data frames of up to %u bytes\n", unsigned{info.buffer_size});

  std::uint16_t length = static_cast<std::uint16_t>(text.size());
  std::uint8_t type = static_cast<std::uint8_t>(vxsess::FrameType::data);
  if (vxsess_data_op(connection, vxsess::DataOp::send, text.data(), &length, &type,
                     vxsess::data_flag::push) != 0) {
    return failed(**context, "Sending", connection.error);
  }
  std::printf("Sent %zu bytes: %s\n", text.size(), text.c_str());

  std::string echoed;
  std::vector<char> area(text.size());
  // One receive may bring only part of the echo. The room goes in as the bytes still missing and
  // comes back as the bytes received: for a text of 5, a first receive of 2 makes the next ask for
  // 3. An empty text skips the loop.
  while (echoed.size() < text.size()) {
    std::uint16_t room = static_cast<std::uint16_t>(text.size() - echoed.size());
    if (vxsess_data_op(connection, vxsess::DataOp::receive, area.data(), &room, &type, 0) != 0) {
      return failed(**context, "Receiving", connection.error);
    }
    // Each receive writes from the start of area, so its bytes must be appended before the next
    // one.
    echoed.append(area.data(), room);
  }
  std::printf("Received %zu bytes: %s\n", echoed.size(), echoed.c_str());

  if (vxsess_disconnect(connection, 0) != 0)
    return failed(**context, "Hanging up", connection.error);
  std::printf("Disconnected\n");
  // The loop checks only the amount, so an echo of the right length but other content is found
  // here and gives status 1.
  return echoed == text ? 0 : 1;
}
