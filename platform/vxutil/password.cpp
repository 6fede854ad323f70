#include "vxutil/password.h"

#include <crypt.h>

#include <cstring>

#include "vxutil/memory.h"

vxutil::Result<std::string> vxutil_password_encrypt(std::string_view password) {
  // SHA-512 crypt. The salt is fixed because both ends must arrive at the same 16 characters.
  constexpr std::string_view setting = "$6$tarvix$";
  const vxutil_error_record refused{vxutil::error::bad_password};
  if (password.size() >= CRYPT_MAX_PASSPHRASE_SIZE) return refused;
  if (password.find('\0') != std::string_view::npos) return refused;

  const auto work = vxutil::make_owned<crypt_data>();
  password.copy(work->input, password.size());
  const char* hash = ::crypt_rn(work->input, setting.data(), work.get(), sizeof(crypt_data));
  ::explicit_bzero(work->input, sizeof work->input);
  if (hash == nullptr) return refused;
  return std::string(hash + setting.size(), vxutil::transformed_password_length);
}
