#include "vxutil/parameters.h"

#include <algorithm>
#include <array>

#include "platform/vxutil/syntax.h"
#include "vxutil/name_value.h"

using vxutil::ParameterTable;
using vxutil::Result;
namespace error = vxutil::error;

namespace {

// A line end inside a value counts as a blank between words, and as nothing beside punctuation.
void join_lines(std::string& value, std::string_view next) {
  constexpr std::string_view punctuation = "()=,";
  if (!value.empty() && !next.empty() && punctuation.find(value.back()) == std::string_view::npos &&
      punctuation.find(next.front()) == std::string_view::npos) {
    value += ' ';
  }
  value += next;
}

// The part of the first line that counts; a quoted value may carry it over line ends.
std::string_view take_significant_part(std::string_view& source) {
  std::size_t end = 0;
  char previous = '=';
  for (; end < source.size() && source[end] != '\n'; ++end) {
    const char c = source[end];
    if (c == '#' && end > 0 && vxutil::starts_comment_after(source[end - 1])) break;
    if (vxutil::is_quote(c) && vxutil::starts_value_after(previous)) {
      end += std::max<std::size_t>(vxutil::quoted_length(source.substr(end)), 1) - 1;
    }
    if (c != ' ' && c != '\t') previous = c;
  }
  const std::string_view part = source.substr(0, end);
  source.remove_prefix(std::min(source.find('\n', end), source.size()));
  return vxbas35w::trim(part);
}

// The elements of (a, b); nothing for any other value, name-value text among them.
std::optional<std::vector<std::string_view>> list_elements(std::string_view value) {
  if (!value.starts_with('(') || !value.ends_with(')')) return std::nullopt;
  std::string_view rest = vxbas35w::trim(value.substr(1, value.size() - 2));
  std::vector<std::string_view> elements;
  while (!rest.empty()) {
    const auto end = std::min(rest.find_first_of(",()=", vxutil::quoted_length(rest)), rest.size());
    if (end < rest.size() && rest[end] != ',') return std::nullopt;
    elements.push_back(vxbas35w::trim(rest.substr(0, end)));
    rest = vxbas35w::trim(rest.substr(std::min(end + 1, rest.size())));
  }
  return elements;
}

}  // namespace

std::string ParameterTable::Entry::value() const {
  std::string joined;
  for (std::string_view rest = source; !rest.empty();) {
    if (rest.starts_with("\n#")) {
      rest.remove_prefix(std::min(rest.find('\n', 1), rest.size()));
      continue;
    }
    if (rest.starts_with('\n')) rest.remove_prefix(1);
    join_lines(joined, take_significant_part(rest));
  }
  return joined;
}

const ParameterTable::Entry* ParameterTable::find(std::string_view key) const {
  const auto found = std::find_if(entries_.rbegin(), entries_.rend(), [&](const Entry& entry) {
    return vxbas35w::equal_nocase(entry.key, key);
  });
  return found != entries_.rend() ? &*found : nullptr;
}

Result<std::string> vxutil_param_get_value(const ParameterTable& table, std::string_view key,
                                           std::size_t index) {
  const auto* entry = table.find(key);
  // No argument: most keys are absent, and asking for one should cost nothing.
  if (entry == nullptr) return vxutil_error_record{error::key_absent};
  std::string value = entry->value();
  if (index == vxutil::whole_value) return value;

  const auto elements = list_elements(value).value_or(std::vector<std::string_view>{value});
  if (index <= elements.size()) return vxutil::unquote(elements[index - 1]);
  return vxutil_error_record{error::no_such_element, {std::string(key), std::to_string(index)}};
}

Result<std::size_t> vxutil_param_list_count(const ParameterTable& table, std::string_view key) {
  const auto value = vxutil_param_get_value(table, key, vxutil::whole_value);
  if (!value) return value.failure();
  if (const auto elements = list_elements(*value)) return elements->size();
  return vxutil_error_record{error::not_a_list, {std::string(key)}};
}

Result<bool> vxutil_param_get_bool(const ParameterTable& table, std::string_view key) {
  constexpr std::array<std::string_view, 4> on = {"ON", "TRUE", "YES", "1"};
  constexpr std::array<std::string_view, 4> off = {"OFF", "FALSE", "NO", "0"};
  const auto value = vxutil_param_get_value(table, key);
  if (!value) return value.failure();
  const std::string word = vxbas35w::to_upper(*value);
  if (std::ranges::count(on, word) != 0) return true;
  if (std::ranges::count(off, word) != 0) return false;
  return vxutil_error_record{error::not_a_boolean, {std::string(key), *value}};
}

Result<std::int32_t> vxutil_param_get_long(const ParameterTable& table, std::string_view key) {
  const auto value = vxutil_param_get_value(table, key);
  if (!value) return value.failure();
  if (const auto number = vxbas35w_text_to_long(*value)) return *number;
  return vxutil_error_record{error::not_a_number, {std::string(key), *value}};
}
