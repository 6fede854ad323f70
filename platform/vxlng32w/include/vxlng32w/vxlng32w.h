#pragma once

#include <string>

// The language of the installation.

namespace vxlng32w {
enum class Item {
  language_suffix = 61,  ///< what the names of resource libraries end in
};
}  // namespace vxlng32w

/// The language is the word in the home's network/resource/language, and "en" without that file.
[[nodiscard]] std::string vxlng32w_get_info(vxlng32w::Item item);
