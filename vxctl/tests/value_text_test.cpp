#include "vxctl/names/value_text.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "tests/support/home.h"
#include "vxctl/names/names_mib.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"

namespace {

using testing::ElementsAre;

class ValueText : public testing::Test {
 protected:
  static nncc::Units registered_units(vxutil_global_context& context) {
    static_cast<void>(vxutil_msg_register(context, 8, "NETWORK", "NNC"));
    return nncc_load_unit_texts(context);
  }

  // The centiseconds and the arguments taken, or the error raised.
  std::pair<std::int32_t, std::size_t> interval(std::vector<std::string_view> arguments) {
    std::size_t taken = 99;
    std::int32_t value = -1;
    const int result = vxutil::protect(context, vxutil::error::no_memory, [&] {
      value = nncc_parse_interval(context, units, arguments, taken);
      return 0;
    });
    if (result != 0) return {-result, 0};
    return {value, taken};
  }

  test::Home home;
  vxutil_global_context context;
  nncc::Units units = registered_units(context);
};

TEST_F(ValueText, LoadsTheUnitWordsOrAStar) {
  EXPECT_EQ(units[nncc::Unit::day], "day");
  EXPECT_EQ(units[nncc::Unit::word_now], "now");
  vxutil_global_context bare;
  EXPECT_EQ(nncc_load_unit_texts(bare)[nncc::Unit::seconds], "*");
}

TEST_F(ValueText, ReadsIntervals) {
  const std::int32_t hour = 360000;
  const struct {
    std::vector<std::string_view> arguments;
    std::int32_t centiseconds;
    std::size_t taken;
  } cases[] = {
      {{"now"}, 1, 1},
      {{"NoW", "3"}, 1, 1},
      {{"OFF"}, 0, 1},
      {{"90"}, 9000, 1},
      {{"0x10"}, 1600, 1},
      {{"010"}, 800, 1},
      {{"12seconds"}, 1200, 1},
      {{"1:30:00"}, hour * 3 / 2, 1},
      {{"0:30:0"}, hour / 2, 1},
      {{"0x1:0x1E:0"}, hour * 3 / 2, 1},
      {{"0:010: 0"}, 48000, 1},
      {{"::5"}, 500, 1},
      {{"1:2"}, 100, 1},
      {{"1:x:3"}, 100, 1},
      {{"3", "days"}, 3 * 24 * hour, 2},
      {{"1", "Day", "1:0:0"}, 25 * hour, 3},
      {{"1", "day", "30"}, 24 * hour + 3000, 3},
  };
  for (const auto& [arguments, centiseconds, taken] : cases) {
    EXPECT_EQ(interval(arguments), std::make_pair(centiseconds, taken)) << arguments[0];
  }
}

TEST_F(ValueText, RefusesAnIntervalWithoutANumber) {
  for (const std::vector<std::string_view>& arguments : std::vector<std::vector<std::string_view>>{
           {"soon"}, {"x", "days"}, {":"}, {"99999999"}, {"-5"}}) {
    EXPECT_EQ(interval(arguments).first, -nncc::error::no_usable_number) << arguments[0];
    EXPECT_TRUE(context.errors.top().is(nncc::error::no_usable_number));
  }
  EXPECT_THAT(context.errors.at(0).arguments, ElementsAre("-5"));
}

TEST_F(ValueText, ReadsNumbersAsTheCLibraryDoes) {
  EXPECT_EQ(nncc_read_number("  -12x"), -12);
  EXPECT_EQ(nncc_read_number("0x1F"), 31);
  EXPECT_EQ(nncc_read_number("017"), 15);
  EXPECT_EQ(nncc_read_number("0x"), 0);
  EXPECT_EQ(nncc_read_number("99999999999"), INT32_MAX);
  EXPECT_EQ(nncc_read_number("x1"), std::nullopt);
  EXPECT_EQ(nncc_read_number(""), std::nullopt);
}

TEST_F(ValueText, WritesIntervalsInWords) {
  const struct {
    std::uint32_t centiseconds;
    const char* text;
  } cases[] = {
      {0, "0 seconds"},
      {100, "1 second"},
      {150, "1.50 seconds"},
      {8640000, "1 day"},
      {9000, "1 minute 30 seconds"},
      {8640000 + 360000 + 150, "1 day 1 hour 1.50 seconds"},
      {2 * 8640000 + 2 * 360000 + 2 * 6000 + 5, "2 days 2 hours 2 minutes 0.05 seconds"},
  };
  for (const auto& [centiseconds, text] : cases) {
    EXPECT_EQ(nncc_format_interval(units, centiseconds), text);
  }
}

nmp_variable value(nmp_syntax syntax, std::uint32_t number, std::string octets = {}) {
  nmp_variable made;
  made.syntax = syntax;
  made.number = number;
  made.octets = std::move(octets);
  return made;
}

nmp_variable slot(std::uint8_t flags, std::uint16_t statistic = 0) {
  nmp_variable made;
  made.flags = flags;
  made.statistic_id = statistic;
  return made;
}

TEST_F(ValueText, PrintsPlainValues) {
  const struct {
    nmp_variable binding;
    nmp_variable slot;
    const char* text;
  } cases[] = {
      {value(nmp_number, 5), slot(nmp_flag_yes_no), "on"},
      {value(nmp_number, 0), slot(nmp_flag_yes_no), "off"},
      {value(nmp_counter, 4000000000U), slot(0), "4000000000"},
      {value(nmp_octet_string, 0, "\x01\x02\xff"), slot(0), "[ 01 02 ff ]\n"},
      {value(nmp_octet_string, 0, ""), slot(nmp_flag_text), "\"\"\n"},
      {value(nmp_octet_string, 0, "%s%n"), slot(nmp_flag_text), "%s%n\n"},
      {value(nmp_time_ticks, 0), slot(0), "never\n"},
      {value(nmp_time_ticks, 9000), slot(0), "1 minute 30 seconds\n"},
      {value(nmp_ip_address, 0, "abcd"), slot(0), ""},
  };
  for (const auto& [binding, kind, text] : cases) {
    vxctl::Output output;
    nncc_print_value(context, units, output, &binding, kind);
    EXPECT_EQ(output.text(), text);
  }
  vxctl::Output output;
  nncc_print_value(context, units, output, nullptr, slot(0));
  EXPECT_EQ(output.text(), "");
  const nmp_variable object = value(nmp_object_id, 0);
  EXPECT_EQ(vxutil::protect(context, vxutil::error::no_memory,
                            [&] {
                              nncc_print_value(context, units, output, &object, slot(0));
                              return 0;
                            }),
            nmp::error::bad_value);
}

TEST_F(ValueText, PrintsALabelWithItsValueAndNeverPastTheOutput) {
  home.write("network/mesg/nnl.msg", "990 the cache is %s\n991 %s and %d\n");
  ASSERT_EQ(vxutil_msg_register(context, 20, "NETWORK", "NNL"), 0);
  vxctl::Output output;
  const nmp_variable on = value(nmp_number, 1);
  nncc_print_labelled(context, units, output, &on, slot(nmp_flag_yes_no, 990));
  const nmp_variable text = value(nmp_octet_string, 0, "%s%s");
  nncc_print_labelled(context, units, output, &text, slot(nmp_flag_text, 991));
  nncc_print_labelled(context, units, output, &on, slot(0, 1000));
  EXPECT_EQ(output.text(), "the cache is on\n%s%s and \nstatistic 1000: 1\n")
      << "a label that does not match its value reads nothing else";

  const nmp_variable long_text = value(nmp_octet_string, 0, std::string(3000, 'x'));
  nncc_print_labelled(context, units, output, &long_text, slot(nmp_flag_text, 990));
  EXPECT_EQ(output.length(), vxctl::output_room - 1);
}

TEST_F(ValueText, LabelsEveryVariableOfTheTableInOneColumn) {
  ASSERT_EQ(vxutil_msg_register(context, 20, "NETWORK", "NNL"), 0);
  constexpr std::size_t column = 32;
  std::size_t labelled = 0;
  for (const nmp_mib_row& row : nmp_mib_rows()) {
    if (row.statistic_id == 0) continue;
    ++labelled;
    // A value of the row's own kind, and how it must read after its label.
    nmp_variable binding = value(row.syntax, 4242);
    std::string shown = "4242";
    if ((row.flags & nmp_flag_yes_no) != 0) {
      shown = "on";
    } else if (row.syntax == nmp_number) {
      binding.number = static_cast<std::uint32_t>(-7);
      shown = "-7";
    } else if (row.syntax == nmp_time_ticks) {
      binding.number = 150;
      shown = "1.50 seconds";
    } else if (row.syntax == nmp_octet_string) {
      binding.octets = "names.trc";
      shown = "names.trc";
    }
    vxctl::Output output;
    nncc_print_labelled(context, units, output, &binding, slot(row.flags, row.statistic_id));
    const std::string line = output.text();
    SCOPED_TRACE(line);
    ASSERT_GT(line.size(), column) << row.statistic_id;
    EXPECT_NE(line[0], ' ');
    EXPECT_EQ(line.find("statistic "), std::string::npos) << row.statistic_id;
    EXPECT_EQ(line.substr(column), shown + "\n") << row.statistic_id;
    EXPECT_EQ(line[column - 1], ' ');
  }
  EXPECT_EQ(labelled, 162u);  // all rows but the root, the up-time and the two tables' heads
}

}  // namespace
