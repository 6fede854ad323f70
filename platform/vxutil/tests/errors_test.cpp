#include <gtest/gtest.h>

#include "tests/support/home.h"
#include "vxutil/context.h"

extern "C" int c_host_run(void (*library_function)(vxutil_global_context*), char* errors,
                          std::size_t size);

namespace {

namespace error = vxutil::error;

TEST(Errors, ARaiseReachesTheRegionOfAHostInC) {
  const test::Home home;
  char errors[200];

  const int result = c_host_run(
      [](vxutil_global_context* context) {
        vxutil_err_push(*context, error::file_missing, {"a.zlk"});
        vxutil_err_raise(*context, error::no_such_element, {"PATH", 3});
      },
      errors, sizeof errors);

  EXPECT_EQ(result, 409);
  EXPECT_STREQ(errors,
               "VXUTIL 409: the parameter PATH has no element 3\n"
               "VXUTIL 405: the file a.zlk does not exist\n");
}

TEST(Errors, AFullStackKeepsTheLatest) {
  vxutil_global_context context;
  for (int number = 1; number <= 100; ++number) vxutil_err_push(context, {9, number});

  EXPECT_EQ(vxutil_err_code_at(&context, 0), 100);
  EXPECT_EQ(vxutil_err_code_at(&context, 1), 99);
  EXPECT_EQ(vxutil_err_code_at(&context, 100), 0);
}

TEST(Messages, AreReadAtTheFirstTextNeeded) {
  const test::Home home;
  vxutil_global_context context;
  EXPECT_EQ(vxutil_msg_register(context, 77, "NETWORK", "OWN"), 605);
  home.write("network/mesg/own.msg", "");
  ASSERT_EQ(vxutil_msg_register(context, 77, "NETWORK", "OWN"), 0);

  home.write("network/mesg/own.msg", "# comment\r\n1 first\r\n  goes on\r\n2 \"  a\\tb\\n\"\n");

  EXPECT_EQ(vxutil_msg_text(context, {77, 1}, VXUTIL_MSG_NUMBERED), "OWN 1: first goes on");
  EXPECT_EQ(vxutil_msg_text(context, {77, 2}), "  a\tb\n");
  EXPECT_EQ(vxutil_msg_text(context, {77, 3}), std::nullopt);
  EXPECT_TRUE(vxutil_errrec_text(context, {{77, 3}, {"why"}}).starts_with("OWN 3: no text"));
}

TEST(Format, SurvivesAFormatThatDoesNotMatchItsArguments) {
  using vxutil::format;
  EXPECT_EQ(format("%5s|%-4d|%03ld|%X|%.2s|100%%", {"ab", 7, -5, 255, "cut"}),
            "   ab|7   |-05|FF|cu|100%");
  EXPECT_EQ(format("%s %d %n%s%", {12, "text"}), "12 text ");
  EXPECT_EQ(vxutil_version_banner("KTP", 0x02302100), "KTP version 2.3.2.1.0 for Linux");
}

}  // namespace
