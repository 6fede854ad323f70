#include <string>

#include "platform/vxxport/address.h"
#include "system/files.h"
#include "system/module.h"
#include "vxbas35w/vxbas35w.h"
#include "vxutil/format.h"
#include "vxxport/transport.h"
#include "vxxport/vxxport.h"

const vxxport_adapter_entry vxxport_adapter_table[] = {
    {"tcp", "TCP/IP VXXPORT Protocol Adapter", "vxxport"},
    {"ipc", "IPC VXXPORT Protocol Adapter", "vxxport"},
    {"kvq", "Zelkor Lorvane VXXPORT Protocol Adapter", "vxlsrv"},
    {nullptr, nullptr, nullptr},
};

const std::uint16_t vxxport_adapter_count = std::size(vxxport_adapter_table) - 1;

namespace vxxport {
namespace {

const vxxport_adapter_entry* entry_of(std::uint16_t number) {
  return number >= 1 && number <= vxxport_adapter_count ? &vxxport_adapter_table[number - 1]
                                                        : nullptr;
}

}  // namespace

int protocol_of(const vxutil::Binding& address, Protocol& protocol) {
  const auto* node = address.child("PROTOCOL");
  if (node == nullptr || node->is_list()) return error_number::bad_address;
  const std::string name = node->text();
  for (std::uint16_t number = 1; number <= vxxport_adapter_count; ++number) {
    if (vxbas35w::equal_nocase(name, vxxport_adapter_table[number - 1].name)) {
      protocol = static_cast<Protocol>(number);
      return 0;
    }
  }
  return error_number::no_protocol;
}

bool adapter_installed(std::uint16_t number) {
  const auto* entry = entry_of(number);
  if (entry == nullptr) return false;
  if (static_cast<Protocol>(number) != Protocol::kvq) return true;
  return sys::file_exists(sys::module_path(entry->library));
}

std::string adapter_version(std::uint16_t number) {
  if (!adapter_installed(number)) return {};
  return vxutil_version_banner(entry_of(number)->description, vxutil::product_version);
}

}  // namespace vxxport

int vxxport_address_node_handler(const vxutil::Binding& node) {
  if (!node.is("ADDRESS")) return vxxport::error_number::bad_address;
  vxxport::Failure failure;
  (void)vxxport::check_address(node, failure);
  return failure.number;
}

int vxxport_service_list_node_handler(const vxutil::Binding& node) {
  if (!node.is("SERVICE_LIST") || node.children().empty()) {
    return vxxport::error_number::bad_address;
  }
  for (const auto& child : node.children()) {
    if (const int number = vxxport_address_node_handler(child); number != 0) return number;
  }
  return 0;
}
