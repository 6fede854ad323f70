#include "vxlink/naming/buffers.h"

#include <cstring>
#include <string>

#include "vxlink/naming/naming_errors.h"
#include "vxutil/name_value.h"
#include "vxutil/trace.h"

namespace nnf {

using vxutil::Level;

int copy_to_buffer(vxutil_global_context& context, char* buffer, std::uint16_t size,
                   std::string_view text) {
  if (buffer == nullptr || size < text.size() + 1) {
    return vxutil_err_push(context, nnc_error::buffer_too_small, {size, text.size() + 1});
  }
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return 0;
}

std::string_view text_of(const char* text, std::uint16_t length) {
  if (text == nullptr) return {};
  return {text, length == 0 ? std::strlen(text) : length};
}

bool same_name(std::string_view left, std::string_view right) {
  return left.size() == right.size() &&
         std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

namespace {

std::string_view without_quotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

bool is_version_one(const vxutil_nv_binding& tree) {
  const auto protocol = vxutil_nv_get_value(tree, "ADDRESS/PROTOCOL");
  return protocol && same_name(*protocol, "TARVIXV1");
}

bool translate_address(vxutil_global_context& context, std::string_view text, std::string_view name,
                       const char* function, const char* prefix, std::string& address) {
  const vxutil::TraceScope trace(context, function, vxutil::Marks::none);
  const std::string name_text(name);
  const std::string address_text(text);
  if (!text.starts_with('(')) {
    trace(Level::detail, "%stranslated \"%s\" to %s\n", prefix, name_text.c_str(),
          address_text.c_str());
    address = text;
    return true;
  }
  auto tree = vxutil_nv_parse(text);
  if (!tree) {
    trace(Level::notable, "malformed KTP address %s for name \"%s\", returning no such name\n",
          address_text.c_str(), name_text.c_str());
    vxutil_err_push(context, nnc_error::not_found, {name});
    return false;
  }
  if (!is_version_one(*tree)) {
    trace(Level::detail, "%stranslated \"%s\" to %s\n", prefix, name_text.c_str(),
          address_text.c_str());
    address = text;
    return true;
  }
  const auto v1 = vxutil_nv_get_value(*tree, "ADDRESS/V1CONNECT");
  if (!v1) {
    trace(Level::notable, "malformed V1 address %s for name \"%s\", returning no such name\n",
          address_text.c_str(), name_text.c_str());
    vxutil_err_push(context, nnc_error::not_found, {name});
    return false;
  }
  address = without_quotes(*v1);
  trace(Level::detail, "%stranslated \"%s\" to V1 %s\n", prefix, name_text.c_str(),
        address.c_str());
  return true;
}

}  // namespace nnf
