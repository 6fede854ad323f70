#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nw {

/// One part of a name: its type, empty when it was left out, and its value.
struct NamePart {
  std::string type;
  std::string value;

  bool operator==(const NamePart&) const = default;
};

/// A name in dot notation, taken apart.
struct Name {
  bool from_root = false;  ///< it began with a dot
  std::vector<NamePart> parts;
};

/// Takes a name apart; a negative code when it breaks the rules, or has a typeless part where
/// `typeless` does not allow one.
[[nodiscard]] std::int32_t parse_name(std::string_view text, bool typeless, Name& name);

/// The name from the root: `name` itself when it begins with a dot, else `name` and then
/// `context`.
[[nodiscard]] std::vector<NamePart> full_name(const Name& name,
                                              const std::vector<NamePart>& context);

/// Dot notation again, with the parts in the form they were given; "[Root]" for no parts.
[[nodiscard]] std::string name_text(const std::vector<NamePart>& parts);

/// The distinguished name of an LDAP entry. Every value is escaped, so that no name can add a part.
[[nodiscard]] std::string distinguished_name(const std::vector<NamePart>& parts);

/// The parts of a distinguished name, all typed; nothing when it is not one or has a part of two
/// values.
[[nodiscard]] std::optional<std::vector<NamePart>> parts_of_dn(const std::string& dn);

/// The LDAP attribute that an attribute name stands for: the name without its colons, or nothing
/// when that is no valid attribute description.
[[nodiscard]] std::optional<std::string> ldap_attribute(std::string_view name);

}  // namespace nw
