// The trace dump of an SNMP message, and the search of a name in a MIB.
#include <array>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "vxctl/snmp/snmp.h"
#include "vxutil/context.h"
#include "vxutil/trace.h"

using vxutil::Level;

namespace {

// What the dump shows of a text value.
constexpr std::size_t max_traced_octets = 511;

constexpr std::array<const char*, 5> pdu_names = {"GetRequest", "GetNextRequest", "GetResponse",
                                                  "SetRequest", "Trap"};
constexpr std::array<const char*, 11> error_names = {"OK",
                                                     "Value Too Big",
                                                     "No Such Name",
                                                     "Bad Value",
                                                     "Read Only Variable",
                                                     "General Failure",
                                                     "Internal Error",
                                                     "I/O Failure",
                                                     "Unsupported Version",
                                                     "Initialization Failed",
                                                     "Memory Exhausted"};
constexpr std::array<const char*, 11> syntax_names = {
    "Null",    "Number", "OctetString", "ObjectID", "Null",    "IpAddress",
    "Counter", "Gauge",  "TimeTicks",   "Opaque",   "Abstract"};

template <std::size_t size>
const char* name_of(const std::array<const char*, size>& names, std::size_t index) {
  return index < size ? names[index] : "[unknown]";
}

[[gnu::format(printf, 2, 3)]] void append(std::string& text, const char* format, ...) {
  std::array<char, 64> line{};
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line.data(), line.size(), format, arguments);
  va_end(arguments);
  if (length > 0) {
    text.append(line.data(), std::min(static_cast<std::size_t>(length), line.size() - 1));
  }
}

std::string name_text(const nmp_oid& name) {
  std::string text;
  static_cast<void>(nmp_oid_to_text(name, nmp::max_traced_name + 1, false, text));
  return text;
}

void append_value(std::string& text, const nmp_variable& variable) {
  switch (variable.syntax) {
    case nmp_null:
    case nmp_received_null: text += "null"; break;
    case nmp_number:
    case nmp_counter:
    case nmp_gauge:
    case nmp_time_ticks: append(text, "%" PRIu32, variable.number); break;
    case nmp_octet_string:
      if (variable.octets.empty()) {
        text += "[empty string]";
      } else {
        text.append(variable.octets.substr(0, max_traced_octets));
      }
      break;
    default: text += "[unsupported type, value not printed]"; break;
  }
}

}  // namespace

void nmp_trace_message(vxutil_global_context& context, const nmp_message& message) {
  std::string text = "----- SNMP Message Begins -----\n";
  append(text, "Message type:\t%s (%u)\n", name_of(pdu_names, message.pdu_type),
         unsigned{message.pdu_type});
  append(text, "Message ID:\t%" PRIu32 "\n", message.request_id);
  append(text, "Version:\t%" PRIu32 "\n", message.version);
  // A community is a password: the trace tells only whether there is one.
  append(text, "Community:\t%s\n", message.community.empty() ? "[none]" : "[not shown]");
  append(text, "Error Code:\t%s (%d)\n", name_of(error_names, message.error_status),
         int{message.error_status});
  append(text, "Error Index:\t%d\n", int{message.error_index});
  int number = 0;
  for (const nmp_variable& variable : message.variables) {
    append(text, "Variable %d:\t", ++number);
    text += name_text(variable.name);
    append(text, "\nSyntax:\t\t%s (%u)\nValue:\t\t", name_of(syntax_names, variable.syntax),
           unsigned{variable.syntax});
    append_value(text, variable);
    text += '\n';
  }
  text += "----- SNMP Message Ends -----\n";
  context.trace.stream.write(text);
}

std::uint16_t nmpifnd_find_match(vxutil_global_context& context, const nmp_variable& variable,
                                 std::span<const nmp_variable> slots, nmp_match& kind) {
  const vxutil::TraceScope trace(context, "nmpifnd_find_match");
  if (trace.on(Level::detail)) {
    trace(Level::detail, "looking up OID %s in database\n", name_text(variable.name).c_str());
  }
  kind = nmp_nearest;
  if (slots.empty()) return 0;
  std::size_t low = 0;
  std::size_t high = slots.size();
  std::size_t mid = slots.size() / 2;
  for (;;) {
    int last_equal = 0;
    const nmp_oid& slot = slots[mid].name;
    const int order = nmp_oid_compare(variable.name, slot, &last_equal);
    if (order == 0) {
      kind = nmp_exact;
      trace(Level::detail, "exact match, slot %zu\n", mid);
      return static_cast<std::uint16_t>(mid);
    }
    if (mid == low) {
      if (order > 0 && last_equal == static_cast<int>(slot.count()) - 2) {
        kind = nmp_table_index;
        trace(Level::detail, "no match, statistic is a table index rooted at slot %zu\n", mid);
      } else {
        trace(Level::detail, "no match, nearest slot is %zu\n", mid);
      }
      return static_cast<std::uint16_t>(mid);
    }
    (order < 0 ? high : low) = mid;
    mid = (low + high) / 2;
  }
}
