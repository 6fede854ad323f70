#include "vxutil/parameters.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/allocations.h"
#include "tests/support/home.h"

namespace {

using vxutil::ParameterTable;

ParameterTable table_of(std::string contents) {
  ParameterTable table;
  EXPECT_EQ(table.read(std::move(contents), "file"), std::nullopt);
  return table;
}

TEST(ParameterFile, FindsTheWholeValue) {
  const std::pair<const char*, const char*> cases[] = {
      {"key=1", "1"},
      {"\xEF\xBB\xBF# note\r\n\tKEY\t= two words # note\r\nother = 2\r\n", "two words"},
      {"key = old\nKey = new\n", "new"},
      {"key =\n  (A =\n# it's (old\n(B=1)\n\n  (C=2)) # note\nother = 2\n", "(A =(B=1)(C=2))"},
      {"key =\n\n# note\n(A=1)\n", "(A=1)"},
      {"key = one\n\ttwo\n", "one two"},
      {"other = 1\n\n  key = indented\n", "indented"},
      {"key = (A=')# (')\n", "(A=')# (')"},
      {"key = a#b's\n", "a#b's"},
      {"key =\nother = 2", ""},
  };
  for (const auto& [contents, value] : cases) {
    const auto read = vxutil_param_get_value(table_of(contents), "key", vxutil::whole_value);
    EXPECT_EQ(read.value_or("<absent>"), value) << contents;
  }
}

TEST(ParameterFile, ReadsListsBooleansAndNumbers) {
  const auto table = table_of(
      "list = (a, 'b, c',\n d)\nnone = ()\none = \"/a b\"\ntree = (A=(B=1))\n"
      "on = yes\noff = Off\nnumber = -12\nhuge = 4294967296\n");

  EXPECT_EQ(vxutil_param_list_count(table, "list").value_or(0), 3U);
  EXPECT_EQ(vxutil_param_get_value(table, "list", 2).value_or(""), "b, c");
  EXPECT_EQ(vxutil_param_get_value(table, "list", 4).error(), 409);
  EXPECT_EQ(vxutil_param_list_count(table, "none").value_or(9), 0U);
  EXPECT_EQ(vxutil_param_list_count(table, "one").error(), 427);
  EXPECT_EQ(vxutil_param_list_count(table, "tree").error(), 427);
  EXPECT_EQ(vxutil_param_get_value(table, "one").value_or(""), "/a b");
  EXPECT_EQ(vxutil_param_get_value(table, "missing").error(), 408);
  EXPECT_TRUE(vxutil_param_get_bool(table, "on").value_or(false));
  EXPECT_FALSE(vxutil_param_get_bool(table, "off").value_or(true));
  EXPECT_EQ(vxutil_param_get_bool(table, "number").error(), 410);
  EXPECT_EQ(vxutil_param_get_long(table, "number").value_or(0), -12);
  EXPECT_EQ(vxutil_param_get_long(table, "huge").error(), 411);
}

TEST(ParameterFile, AnErrorNamesItsLineAndKeepsWhatCameBefore) {
  const std::pair<std::string, int> cases[] = {
      {"no sign\n", 421},   {"(A=1)\n", 421},     {"k = (A=(B=1)\n", 422}, {"k = (A=1))\n", 422},
      {"k = a) (b\n", 422}, {"k = 'open\n", 423}, {{"k = \0\n", 6}, 424},  {"\177ELF\2\1\1\n", 424},
  };
  for (const auto& [line, number] : cases) {
    ParameterTable table;
    const auto failure = table.read("before = 1\n\n" + line + "after = 2\n", "my.zlk");

    ASSERT_TRUE(failure) << line;
    EXPECT_EQ(failure->code.number, number) << line;
    EXPECT_EQ(failure->arguments, (std::vector<std::string>{"my.zlk", "3"}));
    EXPECT_EQ(table.entries().size(), 1U);
  }
}

TEST(ParameterFile, TellsAMissingFileFromOneThatCannotBeRead) {
  const test::Home home;
  ASSERT_EQ(::mkfifo(home.path("pipe").c_str(), 0600), 0);
  ParameterTable table;

  EXPECT_EQ(vxutil_param_load(table, home.path("missing"))->code.number, 405);
  EXPECT_EQ(vxutil_param_load(table, home.path("work"))->code.number, 406);
  EXPECT_EQ(vxutil_param_load(table, home.path("pipe"))->code.number, 406);
}

TEST(ParameterFile, MakesNoAllocationPerEntry) {
  std::string contents;
  for (int i = 0; i < 10'000; ++i) {
    contents += "a_rather_long_service_name_" + std::to_string(i) + " =\n  (A=(B=c))\n";
  }
  ParameterTable table;

  EXPECT_LT(test::count_allocations([&] { static_cast<void>(table.read(contents, "f")); }), 25U);
  EXPECT_EQ(table.entries().size(), 10'000U);
}

}  // namespace
