#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "vxutil/result.h"

namespace vxutil {
inline constexpr std::size_t transformed_password_length = 16;
}  // namespace vxutil

/// The one-way form of a password that peers store and compare: letters, digits, '.' and '/'. Fails
/// for a password of 512 bytes or more, or with a NUL in it.
vxutil::Result<std::string> vxutil_password_encrypt(std::string_view password);
