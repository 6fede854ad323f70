// Building values and storing domain names, with the syntax checks that they need.
#include "vxlink/names/values.h"

#include <algorithm>

#include "vxlink/names/names_errors.h"
#include "vxutil/name_value.h"

namespace error = nnc::error;

namespace {

// The fixed fields of a value, as the block that the payload is added to.
constexpr std::size_t value_fields = 16;

// Makes `value` one of `type` holding `data`. A refused input never gets this far.
void fill(vxutil_global_context& context, nng_value& value, std::uint8_t type,
          std::string_view data) {
  nnc::raising_on_no_memory(context, error::no_memory_for_value, value_fields + data.size() + 1,
                            [&] { value.data.assign(data); });
  value.type = type;
  value.srtt = 0;
  value.cost = 0;
  value.meta_type = 0;
  value.meta_flags = 0;
}

int hex_digit(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

bool is_label_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '$' || c == '\\' || c == '.';
}

// A backslash escapes the character after it, unless that backslash follows another one.
bool is_escaped(std::string_view text, std::size_t at) {
  return at >= 1 && text[at - 1] == '\\' && !(at >= 2 && text[at - 2] == '\\');
}

bool is_separator(std::string_view text, std::size_t at) {
  return text[at] == '.' && !is_escaped(text, at);
}

}  // namespace

void nng_make_null_value(vxutil_global_context& context, nng_value& value) {
  fill(context, value, nng_null, {});
}

bool nng_make_text_value(vxutil_global_context& context, std::uint8_t type, std::string_view text,
                         nng_value& value) {
  if (text.size() > nng_max_payload) return false;
  if (type == nng_nvstr && !nng_nv_syntax_ok(text)) return false;
  fill(context, value, type, text);
  return true;
}

bool nng_make_octet_value(vxutil_global_context& context, vxutil::Bytes octets, nng_value& value) {
  if (octets.size() > nng_max_payload) return false;
  fill(context, value, nng_octet, vxutil::as_text(octets));
  return true;
}

bool nng_make_octet_from_hex(vxutil_global_context& context, std::string_view text,
                             nng_value& value) {
  if (text.size() < 2 || text.size() % 2 != 0 || text[0] != '0' ||
      (text[1] != 'x' && text[1] != 'X')) {
    return false;
  }
  std::string octets;
  nnc::raising_on_no_memory(context, error::no_memory_for_value, text.size() / 2,
                            [&] { octets.reserve(text.size() / 2); });
  for (std::size_t at = 2; at < text.size(); at += 2) {
    const int high = hex_digit(text[at]);
    const int low = hex_digit(text[at + 1]);
    if (high < 0 || low < 0) return false;
    octets.push_back(static_cast<char>(high << 4 | low));
  }
  return nng_make_octet_value(context, vxutil::as_bytes(octets), value);
}

bool nng_make_addr_value(vxutil_global_context& context, std::string_view text, nng_value& value) {
  if (text.size() > nng_max_payload || !nng_nv_syntax_ok(text)) return false;
  fill(context, value, nng_addr, text);
  return true;
}

bool nng_make_meta_value(vxutil_global_context& context, std::uint8_t type_code,
                         std::uint16_t flags, nng_value& value) {
  if (type_code < 1 || type_code > nng_last_data_type) return false;
  fill(context, value, nng_meta, {});
  value.meta_type = type_code;
  value.meta_flags = flags;
  return true;
}

bool nng_make_domain_value(vxutil_global_context& context, std::string_view text,
                           nng_value& value) {
  if (text.size() > nng_max_payload || !nng_domain_syntax_ok(text)) return false;
  fill(context, value, nng_domain, text);
  return true;
}

void nng_copy_value(vxutil_global_context& context, nng_value& destination,
                    const nng_value& source) {
  if (&destination == &source) return;
  fill(context, destination, source.type, source.data);
  destination.srtt = source.srtt;
  destination.cost = source.cost;
  destination.meta_type = source.meta_type;
  destination.meta_flags = source.meta_flags;
}

bool nng_nv_syntax_ok(std::string_view text) { return static_cast<bool>(vxutil_nv_parse(text)); }

bool nng_domain_syntax_ok(std::string_view text) {
  if (text.empty()) return true;  // the root
  if (text.front() == '.' || is_separator(text, text.size() - 1)) return false;
  std::size_t label_start = 0;
  bool first_label = true;
  for (std::size_t at = 0; at <= text.size(); ++at) {
    if (at < text.size() && !is_separator(text, at)) continue;
    const std::string_view label = text.substr(label_start, at - label_start);
    if (label.empty()) return false;
    const bool wildcard = first_label && label == "*";
    if (!wildcard && !std::ranges::all_of(label, is_label_character)) return false;
    first_label = false;
    label_start = at + 1;
  }
  return true;
}

bool nng_set_domain_name(vxutil_global_context& context, std::string_view text,
                         nng_counted_name& name) {
  if (text.size() > nng_max_payload || !nng_domain_syntax_ok(text)) return false;
  nnc::raising_on_no_memory(context, error::no_memory_for_name, text.size() + 4,
                            [&] { name.text.assign(text); });
  return true;
}
