// From a service name to the address that the ping program calls.

#include <array>

#include "vxlink/naming.h"
#include "vxprobe/program/probe.h"
#include "vxutil/errors.h"
#include "vxutil/name_value.h"

namespace vxprobe {
namespace {

/// The connect descriptor of a service name, as the naming methods give it.
std::string resolve(vxutil_global_context& context, std::string_view name) {
  if (name.size() >= probe::name_limit) vxutil_err_raise(context, probe::name_too_long);
  std::array<char, probe::name_limit + 1> copy{};
  name.copy(copy.data(), name.size());
  std::array<char, probe::descriptor_room> descriptor{};
  std::array<char, probe::name_limit> qualified{};  // the answered name, of no use here
  auto name_length = static_cast<std::uint16_t>(name.size());
  std::uint16_t descriptor_length = 0;
  std::uint16_t qualified_length = 0;
  if (_NNFSN2A(&context, copy.data(), probe::name_limit, &name_length, descriptor.data(),
               descriptor.size(), &descriptor_length, qualified.data(), qualified.size(),
               &qualified_length) != 0) {
    vxutil_err_raise(context, probe::name_not_resolved);
  }
  return std::string(descriptor.data(), descriptor_length);
}

/// The first address of a descriptor. Of a list of descriptions only the first counts.
const vxutil::Binding* first_address(const vxutil::Binding& descriptor) {
  const vxutil::Binding* description = &descriptor;
  if (descriptor.is("DESCRIPTION_LIST")) {
    description = descriptor.child("DESCRIPTION");
    if (description == nullptr) return nullptr;
  }
  if (const auto* address = vxutil_nv_find(*description, "DESCRIPTION/ADDRESS_LIST/ADDRESS")) {
    return address;
  }
  return vxutil_nv_find(*description, "DESCRIPTION/ADDRESS");
}

}  // namespace

std::string probe_address(vxutil_global_context& context, std::string_view text) {
  std::string address;
  if (text.starts_with('(')) {
    address = text;
  } else {
    const std::string descriptor = resolve(context, text);
    const auto parsed = vxutil_nv_parse(descriptor);
    if (!parsed) vxutil_err_raise(context, probe::descriptor_unreadable);
    const vxutil::Binding* first = first_address(*parsed);
    if (first == nullptr) vxutil_err_raise(context, probe::descriptor_without_address);
    address = vxutil_nv_to_text(*first);
  }
  // A call takes an address of 16-bit length, and one from the naming methods always fits.
  if (address.size() >= probe::descriptor_room) vxutil_err_raise(context, probe::address_too_long);
  return address;
}

}  // namespace vxprobe
