#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vxstat {

/// The lines of a parameter file's text without their ends, with every line of a secret key's
/// value replaced by "********": the lines that the client's own reader takes for that value, from
/// the key's line to the value's last, whatever they hold. Behind a syntax error, where the reader
/// stops, a secret key's line and the lines that go on from it are masked all the same.
[[nodiscard]] std::vector<std::string> mask_secrets(std::string_view text);

}  // namespace vxstat
