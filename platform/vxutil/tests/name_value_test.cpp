#include "vxutil/name_value.h"

#include <gtest/gtest.h>

namespace {

using vxutil::Binding;

TEST(NameValue, ParsesAndPrints) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"(A=)", "(A=)"},
      {" ( a = two words )\n", "(a=two words)"},
      {"(A=\n (B=1)\n (C=(D=x=y)))", "(A=(B=1)(C=(D=x=y)))"},
      {R"((A= '(B=") ' ))", R"((A='(B=") '))"},
      {"(A=it's)", "(A=it's)"},
      {{"(A=1)\0", 6}, "(A=1)"},
  };
  for (const auto& [text, printed] : cases) {
    const auto tree = vxutil_nv_parse(text);
    ASSERT_TRUE(tree) << text;
    EXPECT_EQ(vxutil_nv_to_text(*tree), printed);
  }
}

TEST(NameValue, NamesTheErrorAndWhereItIs) {
  std::string deep;
  for (int i = 0; i < 100'000; ++i) deep += "(A=";
  const std::tuple<std::string, int, std::string> cases[] = {
      {"", 351, "1"},       {"A=1", 351, "1"},        {"(=1)", 352, "2"},
      {"(A)", 353, "3"},    {"(A=(B=1)", 354, "9"},   {"(A=x(B=1))", 354, "5"},
      {"(A='x)", 355, "4"}, {"(A=1)(B=2)", 356, "6"}, {"(A=(B=1)x)", 354, "9"},
      {deep, 357, "193"},
  };
  for (const auto& [text, number, position] : cases) {
    const auto tree = vxutil_nv_parse(text);
    ASSERT_EQ(tree.error(), number) << text.substr(0, 20);
    EXPECT_EQ(tree.failure().arguments.at(0), position) << text.substr(0, 20);
  }
}

TEST(NameValue, PathsStartAtTheNodeAndIgnoreCase) {
  Binding tree = *vxutil_nv_parse("(D=(L=(A='1')(A=2))(E=))");

  EXPECT_EQ(vxutil_nv_get_value(tree, "d/l/a"), "'1'");
  EXPECT_EQ(vxutil_nv_get_text(tree, "d/l/a"), "1");
  EXPECT_EQ(vxutil_nv_get_value(tree, "D/E"), "");
  EXPECT_EQ(vxutil_nv_get_value(tree, "D/L"), std::nullopt);
  EXPECT_EQ(vxutil_nv_find(tree, "L/A"), nullptr);

  Binding first = *vxutil_nv_find(tree, "D/L")->take_first("a");
  tree.child("E")->append(std::move(first));
  EXPECT_EQ(vxutil_nv_to_text(tree), "(D=(L=(A=2))(E=(A='1')))");
}

TEST(NameValue, OutsideTextCannotChangeTheStructure) {
  for (const char* text : {"x)(SERVER=shared", "'", "\"')(A='\"", " padded ", "a=b", "line\n"}) {
    const auto tree = vxutil_nv_parse(vxutil_nv_to_text(vxutil::wrap("CID", Binding(text, text))));

    ASSERT_TRUE(tree) << text;
    ASSERT_EQ(tree->children().size(), 1U) << text;
    EXPECT_EQ(tree->children()[0].text(), text);
  }
}

TEST(NameValue, MasksPasswordsEvenInBrokenText) {
  const std::pair<const char*, const char*> cases[] = {
      {"(A=(password = 'x)y')(VALUE=3))", "(A=(password =********)(VALUE=3))"},
      {"(COMMAND=change_password)(VALUE=new)", "(COMMAND=change_password)(VALUE=********)"},
      {"bad: (A=(PASSWORD=cut\n", "bad: (A=(PASSWORD=********\n"},
  };
  for (const auto& [text, masked] : cases) EXPECT_EQ(vxutil_nv_mask_secrets(text), masked);
}

}  // namespace
