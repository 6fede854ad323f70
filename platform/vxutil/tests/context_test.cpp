#include "vxutil/context.h"

#include <gmock/gmock.h>

#include <thread>

#include "tests/support/allocations.h"
#include "tests/support/home.h"

namespace {

using testing::HasSubstr;

constexpr vxutil_program_record record = {
    .flags = VXUTIL_SYSTEM_PARAMETERS | VXUTIL_LOCAL_PARAMETERS | VXUTIL_LOG | VXUTIL_TRACE,
    .trace_directory_key = "TRACE_DIRECTORY",
};

std::string parameter(const vxutil::ContextUse& context, std::string_view key) {
  return vxutil_param_get_value(context->parameters, key).value_or("<absent>");
}

TEST(Context, IsSharedWithinAThreadAndEndsWithItsLastUser) {
  const test::Home home;
  auto first = *vxutil::attach();
  auto second = *vxutil::attach(&record);
  EXPECT_EQ(first.get(), second.get());
  std::thread([&] { EXPECT_NE(vxutil::attach()->get(), first.get()); }).join();

  first.reset();
  EXPECT_EQ(vxutil_task_global().context, second.get());
  second.reset();
  EXPECT_EQ(vxutil_task_global().context, nullptr);
}

TEST(Context, ALocalKeyOverridesTheSystemsAndChangesAreFollowed) {
  const test::Home home;
  home.write("elsewhere/tarvix.zlk", "a = system\nb = system\n");
  ::setenv("KTP_ADMIN", home.path("elsewhere").c_str(), 1);
  home.write("user/tarvix.zlk", "b = local\n");
  const auto context = *vxutil::attach(&record);
  EXPECT_EQ(parameter(context, "a"), "system");
  EXPECT_EQ(parameter(context, "b"), "local");

  home.remove("user/tarvix.zlk");
  const auto later = *vxutil::attach(&record);

  EXPECT_EQ(parameter(context, "b"), "system");
  EXPECT_FALSE(context->local_parameters.found());
}

TEST(Context, LogsAnErrorInAParameterFileAndGoesOn) {
  const test::Home home;
  home.set_parameters("a = 1\noops\n");

  const auto context = *vxutil::attach(&record);

  EXPECT_EQ(parameter(context, "a"), "1");
  EXPECT_TRUE(context->system_parameters.failed);
  EXPECT_THAT(home.log(), HasSubstr("network/admin/tarvix.zlk, line 2"));
}

TEST(Context, SaysWhyItCannotBeMade) {
  const test::Home home;
  home.set_parameters("TRACE_DIRECTORY = " + std::string(5000, 'x'));
  vxutil_global_context* context = nullptr;
  char text[256];

  EXPECT_EQ(vxutil_init(&context, &record, text, sizeof text), 511);
  EXPECT_THAT(text, HasSubstr("the trace cannot go to"));
  EXPECT_EQ(vxutil_task_global().context, nullptr);
}

TEST(Context, SurvivesTheFailureOfEachAllocation) {
  const test::Home home;
  home.set_parameters("a = 1\noops\n");

  test::fail_each_allocation(
      [&] {
        vxutil_global_context* context = nullptr;
        const int result = vxutil_init(&context, &record, nullptr, 0);
        vxutil_term(context);
        return result;
      },
      {0, 3});

  EXPECT_EQ(vxutil_task_global().context, nullptr);
}

}  // namespace
