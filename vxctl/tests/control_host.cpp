/*
 * Wraps the control library's C calls for the test fixtures: the context is made once, each call
 * works on the one state, and its answer is copied into a string that the next call overwrites.
 */
#include "vxctl/tests/control_host.h"

#include <cstring>

namespace vxctl_test {

void Host::attach() {
  vxutil_program_record record{};
  record.flags = VXUTIL_SYSTEM_PARAMETERS | VXUTIL_LOG;
  record.system_parameters = {.base = "tarvix", .extension = "zlk"};
  context = *vxutil::attach(&record);
}

int Host::init(std::uint16_t service, const std::string& name, const char* password,
               const char* extra) {
  if (context == nullptr) attach();
  const char* text = nullptr;
  const int result =
      _VXCTLINI_INIT(context.get(), service, &state, name.c_str(), password, extra, &text);
  output = text != nullptr ? text : "";
  return result;
}

int Host::send(std::uint16_t id, const char* value, const char* password) {
  const char* text = nullptr;
  std::uint16_t length = 0;
  const auto password_length =
      static_cast<std::uint16_t>(password != nullptr ? std::strlen(password) : 0);
  const int result =
      _VXCTLSRE_SEND_REQUEST(&state, password, password_length, id, value, &text, &length);
  // This answer comes with a length and is copied by it, unlike that of init, which ends at its
  // null.
  output = text != nullptr ? std::string(text, length) : std::string();
  return result;
}

void Host::TearDown() {
  // A test that freed its state and cleared it leaves control null here, so nothing is freed
  // twice.
  if (state.control != nullptr) _VXCTLDEI_DEINIT(&state);
}

}  // namespace vxctl_test
