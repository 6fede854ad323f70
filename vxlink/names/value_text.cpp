// The texts that traces show of values, names and times to live.
#include <iterator>

#include "vxlink/names/names_errors.h"
#include "vxlink/names/values.h"
#include "vxutil/format.h"

const char* nng_data_type_name(std::uint8_t type) {
  constexpr const char* names[] = {"NULL", "TEXT",  "OCTET",  "UNUSED1", "ADDR",
                                   "META", "NVSTR", "DOMAIN", "CTEXT"};
  return type < std::size(names) ? names[type] : "[unknown]";
}

const char* nng_domain_text(const nng_counted_name* name) {
  return name == nullptr || name->text.empty() ? "[root]" : name->text.c_str();
}

void nng_trace_value(vxutil_global_context& context, const nng_value& value, std::string& out) {
  using vxutil::format;
  const auto syntax = format("\tSyntax is %s: ", {nng_data_type_name(value.type)});
  switch (value.type) {
    case nng_null: out += syntax + "[null data]\n"; return;
    case nng_octet:
      out += syntax + "0x";
      for (const char octet : value.data) out += format("%02x", {static_cast<std::uint8_t>(octet)});
      out += "\n";
      return;
    case nng_addr:
      out += syntax;
      if (value.srtt != 0) {
        out += format("\n\t...SRTT is %u.%02u seconds", {value.srtt / 100, value.srtt % 100});
      }
      if (value.cost != 0) out += format("\n\t...cost metric is %u", {value.cost});
      out += format("\n\t...%s\n", {value.data});
      return;
    case nng_meta:
      out +=
          syntax + format("type code is %s (%u), flags are 0x%02x\n",
                          {nng_data_type_name(value.meta_type), value.meta_type, value.meta_flags});
      return;
    case nng_domain:
      out += syntax + format("%s\n", {value.data.empty() ? "[root]" : value.data});
      return;
    case nng_text:
    case nng_nvstr:
    case nng_ctext: out += syntax + format("\"%s\"\n", {value.data}); return;
    default: vxutil_err_raise(context, nnc::error::value_type_untraceable, {value.type});
  }
}

void nng_trace_ttl(std::uint32_t seconds, std::string& out) {
  using vxutil::format;
  const std::uint32_t days = seconds / 86400;
  const std::uint32_t hours = seconds % 86400 / 3600;
  const std::uint32_t minutes = seconds % 3600 / 60;
  const std::uint32_t rest = seconds % 60;
  if (days != 0) out += format("%u day%s", {days, days == 1 ? "" : "s"});
  if (hours != 0 || minutes != 0 || rest != 0) {
    out += format("%s%02u:%02u:%02u", {days != 0 ? ", " : "", hours, minutes, rest});
  }
}
