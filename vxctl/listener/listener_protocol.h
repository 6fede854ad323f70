#pragma once

// The listener command protocol as the control library speaks it: the request values, the reply
// keys of each command, and the hooks and displays of each command.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vxbas35w/vxbas35w.h"
#include "vxctl/control/control.h"

namespace vxctl::listener {

namespace error {
using vxutil::ErrorCode;
inline constexpr ErrorCode name_too_long{5, 404};
inline constexpr ErrorCode name_not_resolved{network_facility, 1101};
inline constexpr ErrorCode no_usable_reply{network_facility, 1102};
inline constexpr ErrorCode address_not_usable_by_session{network_facility, 1103};
inline constexpr ErrorCode not_a_trace_level{network_facility, 1107};
inline constexpr ErrorCode passwords_differ{network_facility, 1110};
inline constexpr ErrorCode not_on_or_off{network_facility, 1111};
inline constexpr ErrorCode no_value_given{network_facility, 1112};
inline constexpr ErrorCode address_not_usable{network_facility, 1150};
inline constexpr ErrorCode text_not_parsable{network_facility, 1153};
}  // namespace error

/// The request values, in the order of their keys.
enum Key : std::size_t { command, alias, trace, arguments, password, service, version, value };
inline constexpr std::array<const char*, 8> request_keys = {
    "COMMAND", "ALIAS", "TRACE", "ARGUMENTS", "PASSWORD", "SERVICE", "VERSION", "VALUE"};
using RequestValues = std::array<std::optional<std::string>, request_keys.size()>;

/// Version 2.3.3.0.0 of the protocol, packed.
inline constexpr std::uint32_t protocol_version = 0x02303000;

/// The keys that every reply may carry, before those of its command.
inline constexpr std::size_t common_reply_keys = 5;
inline constexpr std::size_t own_value_key = 6;  ///< the parameter's own value

/// The reply keys of "all": its command, then the nine parameters in the order of the records
/// of a get-all.
inline constexpr const char* all_reply_keys[] = {
    "COMMAND",       "TRC_FILE",   "TRC_DIRECTORY",   "TRC_LEVEL",        "LOG_FILE",
    "LOG_DIRECTORY", "LOG_STATUS", "CONNECT_TIMEOUT", "STARTUP_WAITTIME", "SNMP_VISIBLE"};
inline constexpr std::span<const char* const> parameter_keys = std::span(all_reply_keys).subspan(1);

/// The values of a reply's keys, by the order of its command's schema.
struct ReplyValues {
  std::span<const char* const> keys;
  std::vector<std::optional<std::string>> values;

  [[nodiscard]] const std::optional<std::string>& operator[](std::string_view key) const;
  [[nodiscard]] std::string text(std::string_view key) const { return (*this)[key].value_or(""); }
};

/// Sets request values from the arguments after the keyword; 0 or a message of facility 4.
using PrepareHook = int (*)(vxutil_global_context& context, std::span<const std::string> rest,
                            RequestValues& values);
/// Writes the output of a checked reply.
using ReplyDisplay = void (*)(ListenerRecord& record, const ReplyValues& reply);

struct CommandProtocol {
  const char* name;
  PrepareHook prepare;
  ReplyDisplay display;
  std::span<const char* const> reply_keys;  ///< after the common ones
};

/// The protocol of a command, or null.
[[nodiscard]] const CommandProtocol* find_protocol(std::string_view command);

/// How a line of a display is printed.
namespace print_flag {
inline constexpr unsigned plain = 1;     ///< the text alone, without "KTP n: " before it
inline constexpr unsigned end_line = 2;  ///< a line end, unless the text ends with one
inline constexpr unsigned new_line = 4;  ///< a line end, unless end_line is given
}  // namespace print_flag

/// Appends a message of facility 4, formatted with its arguments, to the record's output. The
/// level is the depth of the line: that many blanks go before its text.
void print(ListenerRecord& record, int level, unsigned flags, int number,
           vxutil::Arguments arguments = {});

/// The number at the start of a reply's value; 0 when it holds none.
[[nodiscard]] std::int64_t number_of(std::string_view text,
                                     vxbas35w::Base base = vxbas35w::Base::by_prefix);

/// Checks the listener's reply to the command and hands it to the command's display; raises the
/// listener's errors.
void check_reply(ListenerRecord& record, const CommandProtocol& protocol, std::string_view text);

/// Prints one service or instance description, or the text itself at `level` when it is none.
void print_description(ListenerRecord& record, std::string_view text, int level);

/// Prints the service and instance descriptions that a listener streams after its reply, then
/// ends the connection. It reads until the listener ends the line or the output is full, and
/// raises the session's time-out when TARVIX.CALL_TIMEOUT runs out first.
void read_descriptions(ListenerRecord& record, int level);

}  // namespace vxctl::listener
