#include <gmock/gmock.h>

#include "tests/support/home.h"
#include "vxctl/names/names_mib.h"
#include "vxctl/snmp/snmp.h"
#include "vxlink/names/tests/wire.h"
#include "vxutil/context.h"

namespace {

using names_test::hex;
using names_test::octets;
using names_test::Wire;
using testing::ElementsAre;
using testing::ElementsAreArray;

nmp_oid oid(std::initializer_list<std::uint32_t> arcs) { return {{arcs.begin(), arcs.end()}}; }

std::vector<std::uint32_t> arcs(const nmp_oid& oid) { return {oid.arcs.begin(), oid.arcs.end()}; }

class SnmpOid : public testing::Test {
 protected:
  nmp_oid parse(std::string_view text, bool expected = true) {
    nmp_oid parsed;
    EXPECT_EQ(nmp_text_to_oid(context, text, false, parsed), expected) << text;
    return parsed;
  }
  [[nodiscard]] std::string written() const { return hex(wire.written); }

  test::Home home;
  vxutil_global_context context;
  Wire wire;
  vxutil::Owned<npl_context> codec = wire.codec(context);
};

// The contents are worked out from the encoding rules: the first two arcs make one
// sub-identifier, 40 times the first plus the second, and each sub-identifier is written in
// groups of seven bits, most significant first, with the top bit set on all but the last.
TEST_F(SnmpOid, WritesSubIdentifiersInBase128) {
  const struct {
    nmp_oid oid;
    const char* octets;
  } cases[] = {
      {oid({1, 3, 6, 1, 2, 1, 1, 3, 0}), "06 08 2b 06 01 02 01 01 03 00"},
      {oid({2, 999, 3}), "06 03 88 37 03"},
      {oid({1, 3, 6, 1, 4, 1, 311}), "06 07 2b 06 01 04 01 82 37"},
      {oid({1, 2, 0xFFFFFFF}), "06 05 2a ff ff ff 7f"},
      {oid({1, 2, 0xFFFFFFFF}), "06 06 2a 8f ff ff ff 7f"},
      {oid({1}), "06 01 28"},
  };
  for (const auto& [value, expected] : cases) {
    wire.written.clear();
    ASSERT_EQ(npl_put_oid(codec.get(), nullptr, value), 0);
    EXPECT_EQ(written(), expected);
  }
}

TEST_F(SnmpOid, ReadsWhatTheStandardEncodes) {
  const struct {
    const char* octets;
    std::vector<std::uint32_t> arcs;
  } cases[] = {
      {"06 08 2b 06 01 02 01 01 03 00", {1, 3, 6, 1, 2, 1, 1, 3, 0}},
      {"06 03 88 37 03", {2, 999, 3}},
      {"06 01 27", {0, 39}},
      {"06 01 4f", {1, 39}},
      {"06 02 ff 7f", {2, 16303}},
      {"06 00", {0}},
  };
  for (const auto& [input, expected] : cases) {
    wire = Wire{};
    codec = wire.codec(context);
    wire.incoming = octets(input);
    nmp_oid read;
    ASSERT_EQ(npl_get_oid(codec.get(), nullptr, read), 0) << input;
    EXPECT_EQ(arcs(read), expected) << input;
  }
}

TEST_F(SnmpOid, RefusesMalformedContent) {
  const struct {
    std::string input;
    int error;
  } cases[] = {
      {"06 02 2b 86", npl::error::oid_unterminated},
      {"06 06 2b 81 81 81 81 01", npl::error::oid_arc_too_long},
  };
  for (const auto& [input, error] : cases) {
    wire = Wire{};
    codec = wire.codec(context);
    wire.incoming = octets(input);
    nmp_oid read;
    EXPECT_EQ(npl_get_oid(codec.get(), nullptr, read), error) << input;
    EXPECT_TRUE(context.errors.top().is({npl::facility, error}));
  }
}

TEST_F(SnmpOid, ReadsAtMost128Arcs) {
  for (const std::size_t count : {128U, 129U}) {
    wire = Wire{};
    codec = wire.codec(context);
    // count - 1 sub-identifiers, the first standing for two arcs.
    std::vector<std::uint8_t> input = {0x06, 0x81, static_cast<std::uint8_t>(count - 1)};
    input.insert(input.end(), count - 1, 0x01);
    wire.incoming = input;
    nmp_oid read;
    const int result = npl_get_oid(codec.get(), nullptr, read);
    if (count == nmp::max_arcs) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(read.count(), count);
    } else {
      EXPECT_EQ(result, npl::error::oid_too_many_arcs);
    }
  }
}

TEST_F(SnmpOid, ParsesDottedText) {
  EXPECT_THAT(arcs(parse("1.3.6.1")), ElementsAre(1, 3, 6, 1));
  EXPECT_THAT(arcs(parse("0x10.1")), ElementsAre(16, 1));
  EXPECT_THAT(arcs(parse("010.7")), ElementsAre(8, 7));
  EXPECT_THAT(arcs(parse("4294967295")), ElementsAre(4294967295U));
  EXPECT_THAT(arcs(parse("1x.2")), ElementsAre(1, 2)) << "what follows the digits is ignored";
  nmp_oid reversed;
  ASSERT_TRUE(nmp_text_to_oid(context, "1.2.3", true, reversed));
  EXPECT_THAT(arcs(reversed), ElementsAre(3, 2, 1));

  for (const char* malformed : {"", ".1", "1.", "1..2", "1.x", "0x", "4294967296", "."}) {
    parse(malformed, false);
  }
  parse(std::string_view("1.2\0.3", 6), false);

  std::string text = "1";
  for (int arc = 1; arc < 128; ++arc) text += ".1";
  EXPECT_EQ(parse(text).count(), 128U);
  parse(text + ".1", false);
}

TEST_F(SnmpOid, WritesTextCutBeforeTheArcThatDoesNotFit) {
  std::string text;
  EXPECT_TRUE(nmp_oid_to_text(oid({1, 3, 600}), 10, false, text));
  EXPECT_EQ(text, "1.3.600");
  EXPECT_FALSE(nmp_oid_to_text(oid({1, 3, 600}), 7, false, text));
  EXPECT_EQ(text, "1.3");
  EXPECT_TRUE(nmp_oid_to_text(oid({1, 3, 600}), 8, true, text));
  EXPECT_EQ(text, "600.3.1");
  text = "kept";
  EXPECT_TRUE(nmp_oid_to_text(oid({}), 8, false, text));
  EXPECT_EQ(text, "kept");
}

TEST_F(SnmpOid, OrdersByArcThenByLength) {
  const struct {
    nmp_oid a;
    nmp_oid b;
    int order;
    int last_equal;
  } cases[] = {
      {oid({1, 3, 6}), oid({1, 3, 6}), 0, 2},    {oid({1, 3, 5}), oid({1, 3, 6}), -1, 1},
      {oid({1, 4}), oid({1, 3, 6}), 1, 0},       {oid({1, 3}), oid({1, 3, 6}), -1, 1},
      {oid({1, 3, 6, 0}), oid({1, 3, 6}), 1, 2}, {oid({0x80000000}), oid({1}), 1, -1},
  };
  for (const auto& [a, b, order, last_equal] : cases) {
    int seen = 99;
    EXPECT_EQ(nmp_oid_compare(a, b, &seen), order);
    EXPECT_EQ(seen, last_equal);
  }
}

TEST(NamesMib, HasEveryRowInAscendingOrder) {
  const test::Home home;
  vxutil_global_context context;
  const nmp_mib mib = nncc_make_mib(context);

  ASSERT_EQ(mib.count(), nncc_mib_size);
  for (std::size_t index = 1; index < mib.slots.size(); ++index) {
    EXPECT_LT(nmp_oid_compare(mib.slots[index - 1].name, mib.slots[index].name), 0) << index;
  }
  EXPECT_EQ(mib.slots[63].statistic_id, 914);
  EXPECT_EQ(mib.slots[63].flags, nmp_flag_yes_no);
  EXPECT_EQ(mib.slots[166].syntax, nmp_octet_string);
  EXPECT_EQ(mib.slots[166].flags, nmp_flag_text);
}

TEST(NamesMib, FindsTheSlotOfEachName) {
  const test::Home home;
  vxutil_global_context context;
  const nmp_mib mib = nncc_make_mib(context);
  const struct {
    const char* name;
    std::uint16_t slot;
    nmp_match kind;
  } cases[] = {
      {"1.3.6.1.2.1.1.3.0", 1, nmp_exact},
      {"1.3.6.1.3.1.1.8.27.0", 167, nmp_exact},
      {"1.3.6.1.3.1.1.1.1.1.0", 2, nmp_exact},
      {"1.3.6.1.3.1.1.5.1.1.1.7", 98, nmp_table_index},
      {"1.3.6.1.3.1.1.8.1", 140, nmp_nearest},
      {"1.3.6.1.4", 167, nmp_nearest},
      {"1.3.6.1.3.1.1.8.27.0.5", 167, nmp_nearest},
      {"0.0", 0, nmp_nearest},
  };
  for (const auto& [name, slot, kind] : cases) {
    nmp_variable variable;
    ASSERT_TRUE(nmp_text_to_oid(context, name, false, variable.name));
    nmp_match found = nmp_nearest;
    EXPECT_EQ(nmpifnd_find_match(context, variable, mib.slots, found), slot) << name;
    EXPECT_EQ(found, kind) << name;
  }
}

}  // namespace
