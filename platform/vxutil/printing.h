#pragma once

#include <cstdarg>
#include <string>

namespace vxutil {

/// vsprintf into a string.
[[nodiscard]] [[gnu::format(printf, 1, 0)]] std::string printed(const char* format,
                                                                std::va_list arguments);

}  // namespace vxutil
