// Opening a channel to one ADDRESS, and what every adapter asks of its elements.
#include <algorithm>

#include "platform/vxxport/address.h"
#include "vxbas35w/vxbas35w.h"

namespace vxxport {
namespace {

/// The text of an element that must be there and be a plain value.
std::optional<std::string> required(const vxutil::Binding& address, std::string_view name) {
  const auto* node = address.child(name);
  if (node == nullptr || node->is_list()) return std::nullopt;
  std::string text = std::string(vxbas35w::trim(node->text()));
  if (text.empty()) return std::nullopt;
  return text;
}

bool is_port(std::string_view text) {
  const auto number = vxbas35w_text_to_long(text);
  return number && *number >= 1 && *number <= 65535 &&
         std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

/// A program that a kvq address may start lies directly in server/: no path, no parent.
bool is_bare_name(std::string_view name) {
  return name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

bool fail(Failure& failure, std::uint16_t number, Step step, int system_error) {
  failure = {number, static_cast<std::uint16_t>(step), system_error};
  return false;
}

std::optional<Target> check_address(const vxutil::Binding& address, Failure& failure) {
  Target target;
  if (const int number = protocol_of(address, target.protocol); number != 0) {
    fail(failure, static_cast<std::uint16_t>(number), Step::address);
    return std::nullopt;
  }
  bool usable = false;
  switch (target.protocol) {
    case Protocol::tcp: {
      auto host = required(address, "HOST");
      auto port = required(address, "PORT");
      usable = host && port && is_port(*port);
      if (usable) target.host = std::move(*host), target.port = std::move(*port);
      break;
    }
    case Protocol::ipc: {
      auto key = required(address, "KEY");
      usable = key.has_value();
      if (usable) target.key = std::move(*key);
      break;
    }
    case Protocol::kvq: {
      auto program = required(address, "PROGRAM");
      usable = program && is_bare_name(*program);
      if (usable) target.program = std::move(*program);
      if (const auto* args = address.child("ARGS"); args != nullptr) target.args = args->text();
      break;
    }
  }
  if (!usable) {
    fail(failure, error_number::bad_address, Step::address);
    return std::nullopt;
  }
  return target;
}

Opened open(const vxutil::Binding& address, sys::Deadline deadline, const OpenOptions& options) {
  Opened opened;
  const auto target = check_address(address, opened.failure);
  if (!target) return opened;
  opened.channel.protocol = target->protocol;
  switch (target->protocol) {
    case Protocol::tcp: (void)open_tcp(*target, deadline, options, opened); break;
    case Protocol::ipc: (void)open_ipc(*target, deadline, opened); break;
    case Protocol::kvq: (void)open_kvq(*target, deadline, options, opened); break;
  }
  if (!opened) opened.channel.descriptor = {};
  return opened;
}

}  // namespace vxxport
