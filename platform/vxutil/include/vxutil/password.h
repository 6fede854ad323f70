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

namespace vxutil::error {
inline constexpr ErrorCode no_console_line{facility, 607};
}  // namespace vxutil::error

/// One line from the console without showing it, after `prompt` on standard error: at most 256
/// bytes, without its line end. Fails with error::no_console_line at the end of the input.
vxutil::Result<std::string> vxutil_read_hidden(std::string_view prompt);
/// The same, shown as it is typed.
vxutil::Result<std::string> vxutil_read_line(std::string_view prompt);
