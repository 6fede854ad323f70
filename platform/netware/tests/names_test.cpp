// Names in dot notation and the distinguished names that they become.

#include "platform/netware/names.h"

#include <gmock/gmock.h>

#include "netware/netware.h"

namespace {

struct Case {
  std::string_view name;
  std::string_view context;
  std::string_view dn;  ///< empty when the name is refused
  std::int32_t failure = NW_SUCCESS;
};

std::int32_t resolve(const Case& test, std::string& dn) {
  nw::Name context;
  nw::Name name;
  if (const std::int32_t failed = nw::parse_name(test.context, true, context)) return failed;
  if (const std::int32_t failed = nw::parse_name(test.name, true, name)) return failed;
  dn = nw::distinguished_name(nw::full_name(name, context.parts));
  return NW_SUCCESS;
}

TEST(Names, BecomeTheDistinguishedNamesOfTheirEntries) {
  const std::string long_name(300, 'a');
  const Case cases[] = {
      {"sales.eng.acme", "", "CN=sales,OU=eng,O=acme"},
      {"sales", "eng.acme", "CN=sales,OU=eng,O=acme"},
      {"sales.eng", "acme", "CN=sales,OU=eng,O=acme"},
      {".sales.acme", "eng.acme", "CN=sales,O=acme"},  // a leading dot starts at the root
      {"cn=sales.ou=eng.o=acme", "[Root]", "cn=sales,ou=eng,o=acme"},
      {"sales", "ou=eng.o=acme", "CN=sales,ou=eng,o=acme"},
      {"cn=sales.l=berlin", "o=acme", "cn=sales,l=berlin,o=acme"},
      {"sales", "", "CN=sales"},
      {"a\\.b.acme", "", "CN=a.b,O=acme"},
      // Nothing in a name can add a part to the distinguished name or reach another entry.
      {"cn=sales\\,ou\\=eng.o=acme", "", "cn=sales\\,ou\\=eng,o=acme"},
      {"x+y;z<\\\\>\"", "acme", "CN=x\\+y\\;z\\<\\\\\\>\\\",O=acme"},
      {" #lead.acme ", "", "CN=\\ #lead,O=acme\\ "},
      {"sales..acme", "", "", NW_BAD_NAME},
      {"sales.", "", "", NW_BAD_NAME},
      {"=sales", "", "", NW_BAD_NAME},
      {"c n=sales", "", "", NW_BAD_NAME},
      {"sales\\", "", "", NW_BAD_NAME},
      {long_name, "", "", NW_BAD_NAME},
  };
  for (const Case& test : cases) {
    std::string dn;
    EXPECT_EQ(resolve(test, dn), test.failure) << test.name;
    EXPECT_EQ(dn, test.dn) << test.name;
  }
}

TEST(Names, NeedTypesUnlessTypelessNamesAreAllowed) {
  nw::Name name;
  EXPECT_EQ(nw::parse_name("cn=sales.o=acme", false, name), NW_SUCCESS);
  EXPECT_EQ(nw::parse_name("cn=sales.acme", false, name), NW_NAME_NOT_TYPED);
  EXPECT_EQ(nw::parse_name("cn=sales.acme", true, name), NW_SUCCESS);
}

TEST(Names, KeepTheirFormWhenWrittenAgain) {
  for (const std::string_view text :
       {"sales.eng.acme", "cn=sales.ou=eng.o=acme", "a\\.b\\=c.acme", "[Root]"}) {
    nw::Name name;
    ASSERT_EQ(nw::parse_name(text, true, name), NW_SUCCESS);
    EXPECT_EQ(nw::name_text(name.parts), text);
  }
}

TEST(Names, ComeFromDistinguishedNames) {
  const auto parts = nw::parts_of_dn("ou=eng,o=ac\\2Cme");
  ASSERT_TRUE(parts);
  EXPECT_EQ(nw::name_text(*parts), "ou=eng.o=ac,me");
  EXPECT_FALSE(nw::parts_of_dn("cn=a+sn=b,o=acme"));
  EXPECT_FALSE(nw::parts_of_dn("not a dn"));
}

TEST(Names, SpellAttributesForLdap) {
  EXPECT_EQ(nw::ldap_attribute("ZELKOR:KTPAddress"), "ZELKORKTPAddress");
  EXPECT_EQ(nw::ldap_attribute("2.5.4.3"), "2.5.4.3");
  EXPECT_FALSE(nw::ldap_attribute("v1addr.npd.omd"));
  EXPECT_FALSE(nw::ldap_attribute(""));
}

}  // namespace
