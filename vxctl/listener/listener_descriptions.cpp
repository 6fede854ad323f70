// The service and instance descriptions that a listener streams after its reply to status,
// services and version: name-value records, two commas apart.
#include <chrono>

#include "vxbas35w/vxbas35w.h"
#include "vxctl/listener/listener_protocol.h"
#include "vxsess/vxsess.h"
#include "vxutil/errors.h"
#include "vxutil/name_value.h"

namespace vxctl::listener {
namespace {

enum : int {
  plain_line = 1050,
  dedicated_server = 1036,
  other_handler = 1038,
  service_without_handlers = 1039,
  service_registered = 1044,
  service_instances = 1045,
};

/// The depth of each kind of line.
constexpr int service_level = 2;
constexpr int handler_level = 4;
constexpr int detail_level = 6;
constexpr unsigned own_line = print_flag::plain | print_flag::new_line;

constexpr std::size_t block_room = 2039;
constexpr std::string_view separator = ",,";
/// A record that grows beyond this without its end is shown as text: it would fill the output.
constexpr std::size_t max_record = output_room;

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
  print(record, service_level, own_line, message, {sid, count});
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
    print(record, handler_level, print_flag::plain, plain_line, {type});
    record.output.append(" - ");
    print(record, 0, print_flag::end_line | print_flag::new_line,
          static_cast<int>(number_of(failure)));
    return;
  }
  if (type.empty()) return;
  const bool dedicated = vxbas35w::equal_nocase(type, "DEDICATED SERVER");
  if (dedicated) {
    print(record, handler_level, own_line, dedicated_server, {type, field("EST"), field("REF")});
  } else {
    print(record, handler_level, own_line, other_handler,
          {type, field("EST"), field("REF"), field("CUR"), field("MAX"), field("STA")});
  }
  if (const std::string information = field("INF"); !information.empty()) {
    print(record, detail_level, own_line, plain_line, {information});
  }
  if (!dedicated && !address.empty()) print(record, detail_level, own_line, plain_line, {address});
}

// The records of the blocks as they come. Only the record that a block leaves open is kept, and
// only while the output can still use it.
class DescriptionReader {
 public:
  DescriptionReader(ListenerRecord& record, int level) : record_(record), level_(level) {}

  void take(std::string_view block) {
    // A separator may begin at the last byte of the record kept so far.
    std::size_t from = open_.empty() ? 0 : open_.size() - 1;
    open_.append(block);
    std::size_t start = 0;
    for (std::size_t split; (split = open_.find(separator, from)) != std::string::npos;) {
      show(std::string_view(open_).substr(start, split - start));
      start = from = split + separator.size();
    }
    open_.erase(0, start);
    if (open_.size() > max_record) {
      show(open_);
      open_.clear();
    }
  }
  void finish() {
    show(open_);
    open_.clear();
  }

 private:
  void show(std::string_view text) { print_description(record_, vxbas35w::trim(text), level_); }

  ListenerRecord& record_;
  int level_;
  std::string open_;
};

}  // namespace

void print_description(ListenerRecord& record, std::string_view text, int level) {
  if (text.empty()) return;
  const auto tree = vxutil_nv_parse(text);
  if (!tree) {
    print(record, level, own_line, plain_line, {text});
    return;
  }
  if (tree->name() == "SERVICE_DESC") service_description(record, *tree);
  if (tree->name() == "INSTANCE_DESC") instance_description(record, *tree);
}

void read_descriptions(ListenerRecord& record, int level) {
  vxutil_global_context& context = *record.context;
  // The records come in blocks, and every wait for one shares the deadline of the whole answer.
  const auto deadline = std::chrono::steady_clock::now() + vxsess_call_timeout(context);
  DescriptionReader reader(record, level);
  std::string block(block_room, '\0');
  long received = 0;
  while (!record.output.full() && (received = vxsess_receive_raw(record.connection, block.data(),
                                                                 block.size(), deadline)) > 0) {
    reader.take(std::string_view(block.data(), static_cast<std::size_t>(received)));
  }
  const vxsess_error failure = record.connection.error;
  if (record.connection.connected()) {
    vxsess_disconnect(record.connection, vxsess::disconnect_flag::force);
  }
  if (received < 0 && failure.session_error == vxsess::error::timed_out) {
    vxutil_error_record timed_out;
    vxsess_error_to_record(failure, timed_out);
    vxutil_err_merge(context, timed_out);
    vxutil_err_rethrow(context);
  }
  reader.finish();
}

}  // namespace vxctl::listener
