#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "system/descriptor.h"
#include "tests/support/child.h"

namespace test {

/// An LDAP server of one test's own: a real slapd on 127.0.0.1, with the product's schema, the
/// entries given in LDIF below o=acme, and anonymous reads of the attributes that clients need. It
/// ends with this object.
class DirectoryServer {
 public:
  /// `settings` are further lines of its slapd.conf, such as "require authc".
  explicit DirectoryServer(std::string_view entries, std::string_view settings = {});
  DirectoryServer(const DirectoryServer&) = delete;
  DirectoryServer& operator=(const DirectoryServer&) = delete;
  ~DirectoryServer();

  /// ldap://127.0.0.1:port/
  [[nodiscard]] const std::string& uri() const { return uri_; }

 private:
  std::string directory_;
  std::string uri_;
  std::optional<Child> process_;
};

/// A port on 127.0.0.1 that takes connections and never answers, as a hung server does.
class SilentServer {
 public:
  SilentServer();
  [[nodiscard]] const std::string& uri() const { return uri_; }

 private:
  sys::Descriptor socket_;
  std::string uri_;
};

/// Points libldap's settings for this process at `uri`, with no name context of their own and no
/// SASL plugins: reads are anonymous, and plugins with thread-local data trouble the leak checker
/// when they are unloaded at exit. libldap reads its settings once, at the first lookup of a
/// process, so this throws once libldap is loaded.
void use_directory(const std::string& uri);

/// The URI of a port on 127.0.0.1 where nobody listens.
[[nodiscard]] std::string closed_uri();

}  // namespace test
