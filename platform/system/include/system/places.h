#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where the product's files lie. Directories are given without a closing slash.
namespace sys {

/// The value of an environment variable; an empty one counts as unset.
[[nodiscard]] std::optional<std::string> environment(const char* name);

/// ZELKOR_HOME, or else the folder above the one that holds this library or program.
[[nodiscard]] std::string product_home();

/// HOME, where the local copies of the configuration lie.
[[nodiscard]] std::optional<std::string> user_home();

[[nodiscard]] std::string current_directory();

/// A folder of the runtime directory, which holds sockets, pipes and named objects. Both are made
/// on first use, private to the user. Nothing, with last_error() set, when the runtime directory
/// cannot be made or belongs to somebody else.
[[nodiscard]] std::optional<std::string> runtime_directory(std::string_view folder);

/// Turns any text into the name of one entry of a directory: every byte other than a letter, a
/// digit, '_', '-' or a '.' after the first place becomes %xx.
[[nodiscard]] std::string entry_name(std::string_view text);

}  // namespace sys
