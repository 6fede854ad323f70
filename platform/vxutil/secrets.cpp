#include "platform/vxutil/syntax.h"
#include "vxutil/name_value.h"

namespace {

constexpr std::string_view mask = "********";

bool mentions(std::string_view text, std::string_view word) {
  for (; text.size() >= word.size(); text.remove_prefix(1)) {
    if (vxbas35w::starts_with_nocase(text, word)) return true;
  }
  return false;
}

// Up to the parenthesis that closes the element; in malformed text, all the rest of the line.
std::size_t value_length(std::string_view text) {
  int depth = 0;
  char previous = '=';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (vxutil::is_quote(c) && previous == '=') {
      const std::size_t quoted = vxutil::quoted_length(text.substr(i));
      if (quoted == 0) break;
      i += quoted - 1;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && depth-- == 0) {
      return i;
    }
    if (!vxbas35w::is_space(c)) previous = c;
  }
  return text.size() - (text.ends_with('\n') ? 1 : 0);
}

}  // namespace

std::string vxutil_nv_mask_secrets(std::string_view text) {
  if (!mentions(text, "password")) return std::string(text);
  const bool changes_password = mentions(text, "change_password");

  std::string masked;
  for (auto sign = text.find('='); sign != std::string_view::npos; sign = text.find('=')) {
    const std::string_view before = text.substr(0, sign);
    const auto open = before.rfind('(');
    const std::string key = open == std::string_view::npos
                                ? ""
                                : vxbas35w::to_upper(vxbas35w::trim(before.substr(open + 1)));
    masked += text.substr(0, sign + 1);
    text.remove_prefix(sign + 1);
    if (key.ends_with("PASSWORD") || (changes_password && key == "VALUE")) {
      text.remove_prefix(value_length(text));
      masked += mask;
    }
  }
  return masked.append(text);
}
