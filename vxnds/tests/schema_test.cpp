// The schema files of the product, as a server takes them.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/child.h"
#include "tests/support/home.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as "", so its absence shows only where a test counts the
// definitions.
std::string contents(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// The definitions of a schema file, each on one line with single blanks.
std::vector<std::string> definitions(const std::string& text) {
  // Folds continuation lines into one. A break before a character in the first column stays, and
  // the dot in the pattern below does not match it, so a definition cannot run into the next one.
  const std::string joined = std::regex_replace(text, std::regex("\n[ \t]+"), " ");
  std::vector<std::string> found;
  // The keyword before the parenthesis stays out of the match, so both file formats can give equal
  // strings.
  const std::regex definition(R"(\( (2\.25\.[0-9.]+) .*\))");
  for (std::sregex_iterator match(joined.begin(), joined.end(), definition), end; match != end;
       ++match) {
    found.push_back(std::regex_replace(match->str(), std::regex("[ \t]+"), " "));
  }
  return found;
}

TEST(Schema, IsTheSameForBothKindsOfConfiguration) {
  const auto from_conf = definitions(contents(test::built("home/share/ldap/zelkor.schema")));
  const auto from_ldif = definitions(contents(test::built("home/share/ldap/zelkor.ldif")));

  // Two missing files would give two empty lists, which compare equal; the count rules that out.
  EXPECT_EQ(from_conf.size(), 2U);
  EXPECT_EQ(from_conf, from_ldif);
}

TEST(Schema, LoadsIntoAServerConfiguredThroughCnConfig) {
  const test::Home home;
  const std::string configuration = home.path("work/slapd.d");
  fs::create_directories(configuration);
  home.write("work/config.ldif",
             "dn: cn=config\nobjectClass: olcGlobal\ncn: config\n\n"
             "dn: cn=schema,cn=config\nobjectClass: olcSchemaConfig\ncn: schema\n\n"
             "include: file:///etc/ldap/schema/core.ldif\n\n"
             "include: file://" +
                 test::built("home/share/ldap/zelkor.ldif") + "\n");

  // Database 0 is the server's own configuration, where the schema entries live.
  const test::Outcome loaded = test::run(
      {"/usr/sbin/slapadd", "-n", "0", "-F", configuration, "-l", home.path("work/config.ldif")});

  EXPECT_EQ(loaded.status, 0) << loaded.errors;
  // Schema entries are numbered in the order of loading: core comes first as {0}, so this one is
  // {1}. Another include before it would change the name.
  EXPECT_TRUE(fs::exists(configuration + "/cn=config/cn=schema/cn={1}zelkor.ldif"));
}

}  // namespace
