#include "vxlink/names/values.h"

#include <gmock/gmock.h>

#include "tests/support/allocations.h"
#include "vxlink/names/names_errors.h"
#include "vxlink/names/record_types.h"
#include "vxutil/context.h"

namespace {

using testing::HasSubstr;

TEST(DomainNames, FollowTheLabelSyntax) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"", true},        {"sales", true},    {"a_b-c$1.x9", true}, {"sales.world", true},
      {"a\\.b", true},   {"world\\.", true}, {"*", true},          {"*.acme.com", true},
      {".world", false}, {"world.", false},  {"a..b", false},      {"acme.*", false},
      {"*a.com", false}, {"a.*b", false},    {"a b", false},       {"a/b", false},
      {"\\\\.", false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(nng_domain_syntax_ok(name), valid) << name;
}

TEST(DomainNames, StoreOnlyValidNamesAndShowTheRootAsSuch) {
  vxutil_global_context context;
  nng_counted_name name;
  EXPECT_STREQ(nng_domain_text(nullptr), "[root]");
  EXPECT_STREQ(nng_domain_text(name), "[root]");

  ASSERT_TRUE(nng_set_domain_name(context, "sales.world", name));
  EXPECT_FALSE(nng_set_domain_name(context, "sales..world", name));
  EXPECT_STREQ(nng_domain_text(name), "sales.world");
  const std::string long_name = std::string(300, 'a') + ".world";
  ASSERT_TRUE(nng_set_domain_name(context, long_name, name));
  EXPECT_EQ(name.text, long_name);
}

TEST(Values, AreBuiltFromHexText) {
  vxutil_global_context context;
  const struct {
    const char* text;
    const char* octets;  // null when refused
  } cases[] = {
      {"0x", ""},       {"0X0a", "\x0a"},  {"0xAbcD", "\xab\xcd"}, {"0x0a0B0c", "\x0a\x0b\x0c"},
      {"0x0", nullptr}, {"1x00", nullptr}, {"00ab", nullptr},      {"0x0g", nullptr},
      {"", nullptr},
  };
  for (const auto& [text, octets] : cases) {
    nng_value value{.type = nng_text, .data = "kept"};
    EXPECT_EQ(nng_make_octet_from_hex(context, text, value), octets != nullptr) << text;
    if (octets != nullptr) {
      EXPECT_EQ(value, (nng_value{.type = nng_octet, .data = octets})) << text;
    } else {
      EXPECT_EQ(value.data, "kept") << "a refusal leaves the value as it was";
    }
  }
}

TEST(Values, RefuseWhatTheirTypeCannotHold) {
  vxutil_global_context context;
  nng_value value;
  EXPECT_FALSE(nng_make_meta_value(context, 0, 1, value));
  EXPECT_FALSE(nng_make_meta_value(context, 9, 1, value));
  EXPECT_TRUE(nng_make_meta_value(context, nng_ctext, 0x21, value));
  EXPECT_EQ(value, (nng_value{.type = nng_meta, .meta_type = nng_ctext, .meta_flags = 0x21}));

  EXPECT_FALSE(nng_make_addr_value(context, "(ADDRESS=(HOST=a)", value));
  EXPECT_FALSE(nng_make_text_value(context, nng_nvstr, "not name-value", value));
  EXPECT_TRUE(nng_make_text_value(context, nng_ctext, "not name-value", value));
  EXPECT_FALSE(nng_make_domain_value(context, "a..b", value));
  EXPECT_TRUE(nng_make_domain_value(context, "", value)) << "the root";
  EXPECT_FALSE(
      nng_make_octet_value(context, vxutil::Bytes(std::vector<std::uint8_t>(70000)), value));
}

TEST(Values, HoldAsMuchAsTheirPayloadNeeds) {
  vxutil_global_context context;
  const std::string address =
      "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=" + std::string(4000, 'h') + ")(PORT=1)))";
  nng_value value;
  ASSERT_TRUE(nng_make_addr_value(context, address, value));
  value.srtt = 7;

  nng_value copy;
  nng_copy_value(context, copy, value);

  EXPECT_EQ(copy, value);
  EXPECT_EQ(copy.data, address);
}

TEST(Values, RaiseWhenMemoryRunsOut) {
  vxutil_global_context context;
  const std::string text(600, 't');
  const std::string domain(600, 'n');
  test::fail_each_allocation(
      [&] {
        return vxutil::protect(context, vxutil::error::no_memory, [&] {
          nng_value value;
          nng_counted_name name;
          static_cast<void>(nng_make_text_value(context, nng_text, text, value));
          static_cast<void>(nng_set_domain_name(context, domain, name));
          return 0;
        });
      },
      {nnc::error::no_memory_for_value, nnc::error::no_memory_for_name});
}

TEST(ValueText, ShowsEachDataType) {
  vxutil_global_context context;
  const struct {
    nng_value value;
    const char* text;
  } cases[] = {
      {{}, "\tSyntax is NULL: [null data]\n"},
      {{.type = nng_octet, .data = "\x0a\xff"}, "\tSyntax is OCTET: 0x0aff\n"},
      {{.type = nng_addr, .data = "(A=b)", .srtt = 150},
       "\tSyntax is ADDR: \n\t...SRTT is 1.50 seconds\n\t...(A=b)\n"},
      {{.type = nng_addr, .data = "(A=b)", .cost = 3},
       "\tSyntax is ADDR: \n\t...cost metric is 3\n\t...(A=b)\n"},
      {{.type = nng_meta, .meta_type = nng_addr, .meta_flags = 10},
       "\tSyntax is META: type code is ADDR (4), flags are 0x0a\n"},
      {{.type = nng_domain}, "\tSyntax is DOMAIN: [root]\n"},
      {{.type = nng_ctext, .data = "hi"}, "\tSyntax is CTEXT: \"hi\"\n"},
  };
  for (const auto& [value, expected] : cases) {
    std::string text;
    nng_trace_value(context, value, text);
    EXPECT_EQ(text, expected);
  }

  std::string text;
  EXPECT_THROW(nng_trace_value(context, {.type = nng_unused1}, text), vxutil::Raised);
  EXPECT_EQ(context.errors.top(), nnc::error::value_type_untraceable);
  EXPECT_STREQ(nng_data_type_name(9), "[unknown]");
}

TEST(ValueText, ShowsTimesToLiveInDaysAndHours) {
  const struct {
    std::uint32_t seconds;
    const char* text;
  } cases[] = {{0, ""},
               {59, "00:00:59"},
               {86400, "1 day"},
               {2 * 86400, "2 days"},
               {86400 + 3600 + 60 + 1, "1 day, 01:01:01"},
               {36000, "10:00:00"}};
  for (const auto& [seconds, expected] : cases) {
    std::string text;
    nng_trace_ttl(seconds, text);
    EXPECT_EQ(text, expected) << seconds;
  }
}

TEST(RecordTypes, KnowTheirCodesWithoutRegardToCase) {
  vxutil_global_context context;
  const struct {
    const char* name;
    std::uint8_t code;
    const char* text;
  } cases[] = {
      {"A.SMD", nncp_a_type, "a.smd"},
      {"cname.smd", nncp_cname_type, "cname.smd"},
      {"related.smd", nncp_related_type, "related.smd"},
      {"V1ADDR.NPD.OMD", nncp_named_type, "V1ADDR.NPD.OMD"},
      {"svc-def.oro.omd", nncp_named_type, "svc-def.oro.omd"},
      {"own.type", nncp_named_type, "own.type"},
      {"", nncp_any_type, "[any]"},
  };
  for (const auto& [name, code, text] : cases) {
    nncp_type_ref reference;
    ASSERT_TRUE(nncp_parse_type(context, name, reference)) << name;
    EXPECT_EQ(reference.code, code) << name;
    EXPECT_STREQ(nncp_type_name(reference), text) << name;
  }

  nncp_type_ref kept{.code = nncp_a_type};
  EXPECT_FALSE(nncp_parse_type(context, "a..smd", kept));
  EXPECT_EQ(kept.code, nncp_a_type);
}

TEST(RecordTypes, ShowWhatCodesFromTheWireStandFor) {
  EXPECT_STREQ(nncp_type_name({.code = 9}), "dl.rdbms.omd");
  EXPECT_STREQ(nncp_type_name({.code = 15}), "svc-def.oro.omd");
  EXPECT_STREQ(nncp_type_name({.code = 16}), "[unknown]");
  EXPECT_STREQ(nncp_type_name({.code = 255}), "[unknown]");
  EXPECT_STREQ(nncp_type_name({.code = nncp_named_type}), "[root]");
}

}  // namespace
