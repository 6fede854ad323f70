// Names in dot notation, and the distinguished names of LDAP that they stand for.

#include "platform/netware/names.h"

#include <ldap.h>

#include <cctype>
#include <memory>

#include "netware/netware.h"

namespace nw {
namespace {

constexpr std::string_view root_text = "[Root]";

struct FreeDn {
  void operator()(LDAPDN dn) const { ldap_dnfree(dn); }
};

// The cast matters for UTF-8: a byte above 0x7F may be a negative char, which isalpha must not
// get.
bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A descriptor (a letter, then letters, digits and hyphens) or a numeric object identifier.
bool is_attribute_description(std::string_view text) {
  if (text.empty()) return false;
  if (is_letter(text.front())) {
    for (const char c : text) {
      if (!is_letter(c) && !is_digit(c) && c != '-') return false;
    }
    return true;
  }
  bool digit_before = false;
  for (const char c : text) {
    if (is_digit(c)) {
      digit_before = true;
    } else if (c == '.' && digit_before) {
      digit_before = false;
    } else {
      return false;
    }
  }
  return digit_before;
}

// The default type of a typeless part at `index` of a full name of `count` parts.
std::string_view default_type(std::size_t index, std::size_t count) {
  // Tested first, so a lone part is CN and not O. Of four parts the types are CN, OU, OU and O.
  if (index == 0) return "CN";
  return index + 1 == count ? "O" : "OU";
}

// A value as RFC 4514 wants it in a distinguished name.
std::string escaped_value(std::string_view value) {
  std::string text;
  for (std::size_t index = 0; index < value.size(); ++index) {
    const char c = value[index];
    const bool edge_space = c == ' ' && (index == 0 || index + 1 == value.size());
    if (c == '\0') {
      text += "\\00";
      continue;
    }
    // Spaces matter only at the ends, and # only at the start, where it would announce a
    // hexadecimal value: "#1, a#2" becomes "\#1\, a#2".
    if (std::string_view(",+\"\\<>;=").find(c) != std::string_view::npos || edge_space ||
        (c == '#' && index == 0)) {
      text += '\\';
    }
    text += c;
  }
  return text;
}

// A part of dot notation with its backslashes, for the text of a name.
std::string escaped_part(std::string_view value) {
  // Undone by parse_name: "a.b" becomes "a\.b". Without the backslash before =, the value "x=y"
  // would come back as type x.
  std::string text;
  for (const char c : value) {
    if (c == '.' || c == '=' || c == '\\') text += '\\';
    text += c;
  }
  return text;
}

// value collects characters until the first plain =, which turns them into the type. "CN=a=b" is
// type CN with value "a=b"; "a\=b" has no type.
std::int32_t parse_part(std::string_view text, bool typeless, NamePart& part) {
  std::string type;
  std::string value;
  bool typed = false;
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char c = text[index];
    if (c == '\\') {
      value += text[++index];  // a closing backslash was refused before
    } else if (c == '=' && !typed) {
      typed = true;
      type = std::move(value);
      value.clear();
    } else {
      value += c;
    }
  }
  if (value.empty()) return NW_BAD_NAME;
  // Also refuses "=x", whose type is empty.
  if (typed && !is_attribute_description(type)) return NW_BAD_NAME;
  if (!typed && !typeless) return NW_NAME_NOT_TYPED;
  part = {std::move(type), std::move(value)};
  return NW_SUCCESS;
}

}  // namespace

std::int32_t parse_name(std::string_view text, bool typeless, Name& name) {
  name = {};
  if (text.size() >= NW_MAX_NAME_BYTES) return NW_BAD_NAME;
  if (text == root_text || text.empty()) return NW_SUCCESS;
  if (text.front() == '.') {
    name.from_root = true;
    text.remove_prefix(1);
  }
  // Split at the dots that no backslash takes.
  std::size_t start = 0;
  // Runs one step past the end, so that the last part is closed like the others. ".sales.a\.b"
  // gives "sales" and "a.b"; a dot at the end leaves an empty part, which parse_part refuses.
  for (std::size_t index = 0; index <= text.size(); ++index) {
    if (index < text.size() && text[index] == '\\') {
      // Steps over the escaped character. Refusing a backslash at the end here lets parse_part
      // read the next character without a check.
      if (++index == text.size()) return NW_BAD_NAME;
      continue;
    }
    if (index < text.size() && text[index] != '.') continue;
    NamePart part;
    if (const std::int32_t failed = parse_part(text.substr(start, index - start), typeless, part)) {
      return failed;
    }
    name.parts.push_back(std::move(part));
    start = index + 1;
  }
  return NW_SUCCESS;
}

std::vector<NamePart> full_name(const Name& name, const std::vector<NamePart>& context) {
  std::vector<NamePart> parts = name.parts;
  // Names run leaf first, so the context goes at the end.
  if (!name.from_root) parts.insert(parts.end(), context.begin(), context.end());
  return parts;
}

std::string name_text(const std::vector<NamePart>& parts) {
  if (parts.empty()) return std::string(root_text);
  std::string text;
  for (const NamePart& part : parts) {
    if (!text.empty()) text += '.';
    if (!part.type.empty()) text += part.type + '=';
    text += escaped_part(part.value);
  }
  return text;
}

// Keeps the order, as LDAP too puts the leaf first: "sales.eng.acme" becomes
// "CN=sales,OU=eng,O=acme". The default types depend on position and count, so parts must be the
// full name, context included. An empty list gives an empty DN, the root.
std::string distinguished_name(const std::vector<NamePart>& parts) {
  std::string dn;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    if (index > 0) dn += ',';
    const NamePart& part = parts[index];
    dn += part.type.empty() ? default_type(index, parts.size()) : std::string_view(part.type);
    dn += '=';
    dn += escaped_value(part.value);
  }
  return dn;
}

std::optional<std::vector<NamePart>> parts_of_dn(const std::string& dn) {
  LDAPDN parsed = nullptr;
  if (ldap_str2dn(dn.c_str(), &parsed, LDAP_DN_FORMAT_LDAPV3) != LDAP_SUCCESS) return std::nullopt;
  const std::unique_ptr<LDAPRDN, FreeDn> owned(parsed);
  std::optional<std::vector<NamePart>> parts{std::in_place};
  // An empty DN can parse to null; it gives an empty list, the root, and not nullopt.
  for (LDAPRDN* rdn = parsed; rdn != nullptr && *rdn != nullptr; ++rdn) {
    // A part of two values, or of a value in binary form, has no dot notation.
    if ((*rdn)[1] != nullptr || ((*rdn)[0]->la_flags & LDAP_AVA_BINARY) != 0) {
      parts.reset();
      break;
    }
    const LDAPAVA& ava = *(*rdn)[0];
    parts->push_back({std::string(ava.la_attr.bv_val, ava.la_attr.bv_len),
                      std::string(ava.la_value.bv_val, ava.la_value.bv_len)});
  }
  return parts;
}

std::optional<std::string> ldap_attribute(std::string_view name) {
  std::string attribute;
  for (const char c : name) {
    if (c != ':') attribute += c;
  }
  // Checked after the colons are gone: ":" alone leaves nothing and gives nullopt, as does
  // "mail;binary" for its semicolon.
  if (!is_attribute_description(attribute)) return std::nullopt;
  return attribute;
}

}  // namespace nw
