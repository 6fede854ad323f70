// The commands and parameters of every kind of service, by service type and command id.
#include <iterator>

#include "vxctl/control/control.h"
#include "vxctl/names/names_control.h"

namespace vxctl {
namespace {

constexpr std::uint16_t listener = VXCTL_LISTENER;
constexpr std::uint16_t names = VXCTL_NAMES_SERVER;
constexpr std::uint16_t interchange = VXCTL_INTERCHANGE;
constexpr std::uint16_t parameter = row_readable | row_settable;
constexpr Handler listener_handler = vxctl_listener_request;
constexpr Handler names_handler = nncc_request;

// Keywords are what a request carries; ids are unique across services.
constexpr CommandRow rows[] = {
    {"version", listener_handler, row_command, listener, 1, VXCTL_TEXT},
    {"status", listener_handler, row_command, listener, 2, VXCTL_TEXT},
    {"reload", listener_handler, row_command, listener, 3, VXCTL_TEXT},
    {"services", listener_handler, row_command, listener, 4, VXCTL_TEXT},
    {"trc_file", listener_handler, parameter, listener, 5, VXCTL_TEXT},
    {"trc_directory", listener_handler, parameter, listener, 6, VXCTL_TEXT},
    {"trc_level", listener_handler, parameter, listener, 7, VXCTL_TEXT},
    {"log_file", listener_handler, parameter, listener, 8, VXCTL_TEXT},
    {"log_directory", listener_handler, parameter, listener, 9, VXCTL_TEXT},
    {"log_status", listener_handler, parameter, listener, 10, VXCTL_BYTE},
    {"change_password", listener_handler, row_command, listener, 11, VXCTL_TEXT},
    {"connect_timeout", listener_handler, parameter, listener, 12, VXCTL_NUMBER},
    {"startup_waittime", listener_handler, parameter, listener, 13, VXCTL_NUMBER},
    {"snmp_visible", listener_handler, parameter, listener, 14, VXCTL_BYTE},
    {"_all", listener_handler, row_readable, listener, 15, VXCTL_BYTE},
    {"version", names_handler, row_command, names, 21, VXCTL_NO_VALUE},
    {"status", names_handler, row_command, names, 22, VXCTL_NO_VALUE},
    {"ping", names_handler, row_command, names, 23, VXCTL_NO_VALUE},
    {"trace_level", names_handler, parameter, names, 24, VXCTL_TEXT},
    {"cache_checkpoint_interval", names_handler, parameter, names, 25, VXCTL_NUMBER},
    {"reset_stats_interval", names_handler, parameter, names, 26, VXCTL_NUMBER},
    {"log_stats_interval", names_handler, parameter, names, 27, VXCTL_NUMBER},
    {"password", names_handler, parameter, names, 28, VXCTL_TEXT},
    {"trace_file_name", names_handler, parameter, names, 29, VXCTL_TEXT},
    {"log_file_name", names_handler, parameter, names, 30, VXCTL_TEXT},
    // Every interchange request goes to its connection manager.
    {"version", nullptr, 0, interchange, 41, VXCTL_NO_VALUE},
    {"status", nullptr, 0, interchange, 42, VXCTL_NO_VALUE},
};
static_assert(std::size(rows) == 27);

}  // namespace

std::span<const CommandRow> command_table() { return rows; }

IdRange id_range(std::uint16_t service_type) {
  switch (service_type) {
    case VXCTL_LISTENER: return {1, 16};
    case VXCTL_NAMES_SERVER: return {21, 40};
    case VXCTL_INTERCHANGE: return {41, 43};
    default: return {};
  }
}

const CommandRow* find_row(std::uint16_t service_type, std::uint16_t command_id) {
  for (const CommandRow& row : rows) {
    if (row.service_type == service_type && row.command_id == command_id) return &row;
  }
  return nullptr;
}

}  // namespace vxctl
