#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// What the network interface asks of the database client library.

/// The names that a client introduces itself with; empty when there is none.
[[nodiscard]] std::string vxdb73w_program_name();
[[nodiscard]] std::string vxdb73w_user_name();
[[nodiscard]] std::string vxdb73w_host_name();

/// Replaces each %NAME% by that environment value; %ZELKOR_HOME% is always known. Nothing when a
/// name is unset or is not closed.
[[nodiscard]] std::optional<std::string> vxdb73w_expand_vars(std::string_view text);

/// A sleep of no time still lets other tasks run.
void vxdb73w_sleep(std::chrono::seconds time);
