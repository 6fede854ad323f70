/*
 * Reads the installation's language from a file, with a default when that gives no word.
 */
#include "vxlng32w/vxlng32w.h"

#include "system/files.h"
#include "system/places.h"
#include "vxbas35w/vxbas35w.h"

namespace {

constexpr std::string_view default_language = "en";
constexpr std::size_t max_language_length = 30;

std::string language() {
  std::string contents;
  const auto error = sys::read_file(sys::product_home() + "/network/resource/language",
                                    max_language_length, contents);
  const std::string_view word = error ? "" : vxbas35w::trim(contents);
  // The word becomes part of file names, so entry_name codes characters such as a slash that would
  // lead to another directory.
  return sys::entry_name(word.empty() ? default_language : word);
}

}  // namespace

std::string vxlng32w_get_info(vxlng32w::Item item) {
  return item == vxlng32w::Item::language_suffix ? language() : std::string();
}
