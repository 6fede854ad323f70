// The table of record types.
#include "vxlink/names/record_types.h"

#include <iterator>

#include "vxbas35w/vxbas35w.h"

namespace {

struct TypeRow {
  std::uint8_t code;  ///< what a lookup of the name gives
  const char* text;
};

// Indexed by the code on the wire. Rows 8 on are named types whose names are shown for the codes
// that old servers send for them; a lookup of these names gives the named type.
constexpr TypeRow type_table[] = {
    {nncp_any_type, "[any]"},
    {nncp_a_type, "a.smd"},
    {nncp_cname_type, "cname.smd"},
    {nncp_meta_type, "meta.smd"},
    {nncp_ns_type, "ns.smd"},
    {5, "unused1.smd"},
    {nncp_related_type, "related.smd"},
    {nncp_named_type, nullptr},
    {nncp_named_type, "v1addr.npd.omd"},
    {nncp_named_type, "dl.rdbms.omd"},
    {nncp_named_type, "dlcr.rdbms.omd"},
    {nncp_named_type, "lsnr.rdbms.omd"},
    {nncp_named_type, "id.smd"},
    {nncp_named_type, "tos.npd.omd"},
    {nncp_named_type, "host.nm.omd"},
    {nncp_named_type, "svc-def.oro.omd"},
};

}  // namespace

std::uint8_t nncp_type_code(std::string_view name) {
  for (const TypeRow& row : type_table) {
    if (row.text != nullptr && row.code != nncp_any_type &&
        vxbas35w::equal_nocase(name, row.text)) {
      return row.code;
    }
  }
  return nncp_named_type;
}

bool nncp_parse_type(vxutil_global_context& context, std::string_view name,
                     nncp_type_ref& reference) {
  if (name.empty()) {
    reference.code = nncp_any_type;
    reference.name.text.clear();
    return true;
  }
  if (!nng_domain_syntax_ok(name)) return false;
  const std::uint8_t code = nncp_type_code(name);
  if (code == nncp_named_type) {
    if (!nng_set_domain_name(context, name, reference.name)) return false;
  } else {
    reference.name.text.clear();
  }
  reference.code = code;
  return true;
}

const char* nncp_type_name(const nncp_type_ref& reference) {
  if (reference.code == nncp_named_type) return nng_domain_text(reference.name);
  // Codes beyond the table come from outside and have no row.
  if (reference.code >= std::size(type_table)) return "[unknown]";
  return type_table[reference.code].text;
}
