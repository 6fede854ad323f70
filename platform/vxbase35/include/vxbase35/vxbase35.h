#pragma once

#include <cstddef>

// The configuration values of the product's servers and their starters. They are read from the
// parameter files: tarvix.zlk in the home's network/admin (or KTP_ADMIN), then the one in HOME,
// whose keys override the system's.

/// Which store a value is looked for in; the parameter files are the only one.
inline constexpr int vxbase35_product_store = 17;

/// Copies the value of `key`, cut to fit with its NUL, into `buffer` and gives its length, which is
/// that of the whole value. `*status` is 0 when the key was found and 408 when it was not; the
/// result is then 0. `flags` is not read.
[[nodiscard]] std::size_t vxbase35_config_value(int* status, const char* key, int store,
                                                char* buffer, std::size_t size, int flags);
