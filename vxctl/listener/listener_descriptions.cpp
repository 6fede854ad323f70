// The service and instance descriptions that a listener streams after its reply to status,
// services and version: name-value records, two commas apart.
#include "vxbas35w/vxbas35w.h"
#include "vxctl/listener/listener_protocol.h"
#include "vxsess/vxsess.h"
#include "vxutil/name_value.h"

namespace vxctl::listener {
namespace {

using vxbas35w::Base;

enum : int {
  plain_line = 1050,
  dedicated_server = 1036,
  other_handler = 1038,
  service_without_handlers = 1039,
  service_registered = 1044,
  service_instances = 1045,
};

constexpr std::size_t block_room = 2039;
constexpr std::string_view separator = ",,";

std::int64_t number_of(std::string_view text) {
  return vxbas35w::leading_number(text, Base::by_prefix).value_or(0);
}

void service_description(ListenerRecord& record, const vxutil::Binding& tree) {
  const std::string sid = vxutil_nv_get_text(tree, "SERVICE_DESC/SID");
  const std::string count = vxutil_nv_get_text(tree, "SERVICE_DESC/NUM");
  if (sid.empty() || count.empty()) return;
  const std::string registered = vxutil_nv_get_text(tree, "SERVICE_DESC/REG");
  int message = service_instances;
  if (registered.empty() || number_of(registered) == 0) {
    message = service_without_handlers;
  } else if (number_of(vxutil_nv_get_text(tree, "SERVICE_DESC/SREG")) != 0) {
    message = service_registered;
  }
  print(record, message, {sid, count});
}

void instance_description(ListenerRecord& record, const vxutil::Binding& tree) {
  const auto field = [&tree](const char* key) {
    return vxutil_nv_get_text(tree, std::string("INSTANCE_DESC/") + key);
  };
  std::string address = field("ADR");
  if (const vxutil::Binding* node = vxutil_nv_find(tree, "INSTANCE_DESC/ADR/ADDRESS")) {
    address = vxutil_nv_to_text(*node);
  }
  const std::string type = field("TYP");
  if (const std::string failure = field("ERR"); !failure.empty()) {
    print(record, plain_line, {type}, false);
    record.output.append(" - ");
    print(record, static_cast<int>(number_of(failure)));
    return;
  }
  if (type.empty()) return;
  const bool dedicated = vxbas35w::equal_nocase(type, "DEDICATED SERVER");
  if (dedicated) {
    print(record, dedicated_server, {type, field("EST"), field("REF")});
  } else {
    print(record, other_handler,
          {type, field("EST"), field("REF"), field("CUR"), field("MAX"), field("STA")});
  }
  if (const std::string information = field("INF"); !information.empty()) {
    print(record, plain_line, {information});
  }
  if (!dedicated && !address.empty()) print(record, plain_line, {address});
}

}  // namespace

void print_description(ListenerRecord& record, std::string_view text) {
  if (text.empty()) return;
  const auto tree = vxutil_nv_parse(text);
  if (!tree) {
    print(record, plain_line, {text});
    return;
  }
  if (tree->name() == "SERVICE_DESC") service_description(record, *tree);
  if (tree->name() == "INSTANCE_DESC") instance_description(record, *tree);
}

void read_descriptions(ListenerRecord& record, int /*level*/) {
  // A record that a block cut waits for the rest of it in the next block.
  std::string pending;
  std::string block(block_room, '\0');
  for (;;) {
    const long received = vxsess_receive_raw(record.connection, block.data(), block.size());
    if (received <= 0) break;
    pending.append(block.data(), static_cast<std::size_t>(received));
    for (std::size_t split; (split = pending.find(separator)) != std::string::npos;) {
      print_description(record, vxbas35w::trim(std::string_view(pending).substr(0, split)));
      pending.erase(0, split + separator.size());
    }
  }
  print_description(record, vxbas35w::trim(pending));
  if (record.connection.connected()) {
    vxsess_disconnect(record.connection, vxsess::disconnect_flag::force);
  }
}

}  // namespace vxctl::listener
