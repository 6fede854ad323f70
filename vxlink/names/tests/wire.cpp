#include "vxlink/names/tests/wire.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "vxutil/errors.h"

namespace names_test {
namespace {

int read(void* user, std::uint8_t* buffer, std::uint16_t count) {
  auto& wire = *static_cast<Wire*>(user);
  wire.reads.push_back(count);
  if (wire.failure != 0) return wire.failure;
  if (wire.incoming.size() - wire.position < count) return Wire::end_of_file;
  std::copy_n(wire.incoming.begin() + static_cast<std::ptrdiff_t>(wire.position), count, buffer);
  wire.position += count;
  return 0;
}

int write(void* user, const std::uint8_t* buffer, std::uint16_t count) {
  auto& wire = *static_cast<Wire*>(user);
  if (wire.failure != 0) return wire.failure;
  wire.written.insert(wire.written.end(), buffer, buffer + count);
  return 0;
}

int flush(void* user) {
  auto& wire = *static_cast<Wire*>(user);
  ++wire.flushes;
  return wire.failure;
}

}  // namespace

vxutil::Owned<npl_context> Wire::codec(vxutil_global_context& context) {
  vxutil::Owned<npl_context> made;
  static_cast<void>(npl_create(context, read, write, flush, this, made));
  return made;
}

void require_setup(bool ready, vxutil_global_context& context, const char* what) {
  if (ready) return;
  std::fprintf(stderr, "fuzz target setup failed: %s\n%s\n", what,
               vxutil_err_format(context).c_str());
  std::abort();
}

std::vector<std::uint8_t> octets(std::string_view hex) {
  std::vector<std::uint8_t> result;
  for (std::size_t at = 0; at + 1 < hex.size();) {
    if (hex[at] == ' ') {
      ++at;
      continue;
    }
    result.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16)));
    at += 2;
  }
  return result;
}

std::string hex(const std::vector<std::uint8_t>& octets) {
  std::string text;
  for (const std::uint8_t octet : octets) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02x", octet);
    if (!text.empty()) text += ' ';
    text += pair;
  }
  return text;
}

}  // namespace names_test
