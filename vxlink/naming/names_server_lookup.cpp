// The names client's own name-to-address entry, which asks the names servers alone.

#include <cstring>
#include <string>

#include "vxlink/names/values.h"
#include "vxlink/naming.h"
#include "vxlink/naming/buffers.h"
#include "vxlink/naming/names_client.h"
#include "vxlink/naming/naming_errors.h"
#include "vxlink/naming/naming_path.h"
#include "vxutil/context.h"
#include "vxutil/name_value.h"
#include "vxutil/trace.h"

namespace {

using namespace nnf::nnc_error;
using vxutil::Level;
using vxutil::TraceScope;

/// The address texts of the answers to a query for a name's addresses, in answer order.
int name_to_addresses(vxutil_global_context& context, std::string_view name,
                      std::uint16_t* response_flags, char* answered, std::uint16_t answered_size,
                      std::uint16_t* answered_length, std::uint16_t capacity,
                      vxutil::Vector<std::string_view>& addresses) {
  addresses.clear();
  std::uint16_t announced = 0;
  const int failed = nnci_query_name(&context, name.data(), static_cast<std::uint16_t>(name.size()),
                                     nnf::address_types, nnf::address_type_count, 0, response_flags,
                                     &announced, nullptr, answered, answered_size, answered_length);
  if (failed == no_record_of_type) {
    context.errors.drop();
    return vxutil_err_push(context, not_found, {name});
  }
  if (failed != 0) return failed;

  const std::uint16_t room = std::min(announced, capacity);
  vxutil::Vector<nnf_answer> answers(room);
  std::uint16_t delivered = 0;
  if (const int fetch = nnci_get_answers(&context, answers.data(), room, &delivered)) return fetch;
  delivered = std::min(delivered, room);
  for (std::uint16_t index = 0; index < delivered; ++index) {
    const nng_value* value = answers[index].value;
    if (value == nullptr || value->type != nng_addr)
      return vxutil_err_push(context, not_found, {name});
    addresses.push_back(value->data);
  }
  if (addresses.empty()) return vxutil_err_push(context, not_found, {name});
  return 0;
}

int names_server_lookup(vxutil_global_context& context, char* name, std::uint16_t name_size,
                        std::uint16_t* name_length, char* address, std::uint16_t address_size,
                        std::uint16_t* address_length, char* qualified,
                        std::uint16_t qualified_size, std::uint16_t* qualified_length) {
  const TraceScope trace(context, "nncin2a", vxutil::Marks::none);
  if (name[0] == '(') {
    trace(Level::detail, "resolving address, no lookup required\n");
    const std::string_view given(name, *name_length);
    if (const int failed = nnf::copy_to_buffer(context, qualified, qualified_size, given))
      return failed;
    *qualified_length = *name_length;
    *address_length = *name_length;
    return nnf::copy_to_buffer(context, address, address_size, given);
  }

  if (*name_length == 0) *name_length = static_cast<std::uint16_t>(strnlen(name, name_size));
  int failed = nnci_qualify_name(&context, name, name_size, name_length);
  if (failed == 0) failed = nnci_validate_domain_name(&context, name, *name_length);
  if (failed != 0) {
    trace(Level::notable, "name \"%.*s\" is invalid\n", static_cast<int>(*name_length), name);
    return failed;
  }
  const std::string_view query_name(name, *name_length);
  if (const int too_small = nnf::copy_to_buffer(context, qualified, qualified_size, query_name)) {
    return too_small;
  }
  *qualified_length = *name_length;

  std::uint16_t response_flags = 0;
  vxutil::Vector<std::string_view> addresses;
  failed = name_to_addresses(context, query_name, &response_flags, qualified, qualified_size,
                             qualified_length, nnf::max_answers, addresses);
  const std::string name_text(query_name);
  if (failed != 0) {
    trace(Level::notable, "address for name \"%s\" not found\n", name_text.c_str());
    return failed;
  }

  auto first = vxutil_nv_parse(addresses[0]);
  if (!first) {
    const std::string text(addresses[0]);
    trace(Level::notable, "malformed KTP address %s for name \"%s\", returning no such name\n",
          text.c_str(), name_text.c_str());
    return vxutil_err_push(context, not_found, {name_text});
  }
  std::string result;
  if (addresses.size() > 1 && !nnf::is_version_one(*first)) {
    result = "(DESCRIPTION_LIST=";
    for (std::string_view text : addresses) result += text;
    result += ')';
  } else if (!nnf::translate_address(context, addresses[0], name_text, "nncin2a", "Names ",
                                     result)) {
    return not_found;
  }
  *address_length = static_cast<std::uint16_t>(std::min<std::size_t>(result.size(), 0xFFFF));
  return nnf::copy_to_buffer(context, address, address_size, result);
}

}  // namespace

extern "C" int NNCIN2A(vxutil_global_context* context, char* name, std::uint16_t name_size,
                       std::uint16_t* name_length, char* address, std::uint16_t address_size,
                       std::uint16_t* address_length, char* qualified, std::uint16_t qualified_size,
                       std::uint16_t* qualified_length) {
  *address_length = 0;
  *qualified_length = 0;
  nnc_client* client = nullptr;
  if (const int failed = nncpcin_maybe_init(context, &client, 0)) return failed;
  return vxutil::protect(*context, no_memory, [&] {
    return names_server_lookup(*context, name, name_size, name_length, address, address_size,
                               address_length, qualified, qualified_size, qualified_length);
  });
}
