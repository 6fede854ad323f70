#pragma once

#include <cstddef>
#include <string_view>

#include "vxbas35w/vxbas35w.h"

// What name-value text and parameter files have in common.
namespace vxutil {

constexpr bool is_quote(char c) { return c == '"' || c == '\''; }
constexpr bool is_structural(char c) { return c == '(' || c == ')' || c == '=' || is_quote(c); }
constexpr bool is_control(char c) { return static_cast<unsigned char>(c) < ' '; }
constexpr bool is_key_character(char c) { return c != ' ' && !is_control(c) && !is_structural(c); }

/// A quote is one only where a value or a list element begins; elsewhere it is a character.
constexpr bool starts_value_after(char previous) {
  return previous == '=' || previous == '(' || previous == ',';
}

/// The length of the quoted value at the start of `text`, both quotes included; 0 when there is
/// none or it is not closed.
constexpr std::size_t quoted_length(std::string_view text) {
  if (text.empty() || !is_quote(text.front())) return 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] != text.front()) continue;
    if (i + 1 == text.size() || text[i + 1] != text.front()) return i + 1;
    ++i;
  }
  return 0;
}

/// A '#' inside a word, as in a#b, is part of the word.
constexpr bool starts_comment_after(char previous) {
  return vxbas35w::is_space(previous) || previous == '(' || previous == ')';
}

}  // namespace vxutil
