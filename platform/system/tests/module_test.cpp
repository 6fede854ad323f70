/*
 * Checks that a loaded module gives out its own exports alone, and that a load takes only a real
 * library given by its path.
 */
#include "system/module.h"

#include <gtest/gtest.h>

#include "tests/support/home.h"

namespace {

TEST(Module, FindsItsOwnExportsWithoutRegardToCase) {
  const test::Home home;
  const auto module = sys::Module::load(sys::module_path("VXUTIL"));
  ASSERT_TRUE(module);

  EXPECT_NE(module->find<void>("vxutil_free"), nullptr);
  EXPECT_EQ(module->find<void>("VxUtil_Free"), module->find<void>("vxutil_free"));
  EXPECT_EQ(module->find<void>("vxutil_fre"), nullptr);
  EXPECT_EQ(module->find<void>("malloc"), nullptr) << "belongs to a dependency";
}

TEST(Module, LoadsNothingButTheLibraryNamed) {
  const test::Home home;
  home.write("lib/libtext.so", "not a library");

  EXPECT_FALSE(sys::Module::load(sys::module_path("text")));
  EXPECT_FALSE(sys::Module::load(sys::module_path("missing")));
  // The dynamic loader would find this bare name on its own search path, so the refusal must come
  // from load.
  EXPECT_FALSE(sys::Module::load("libm.so.6"));
}

}  // namespace
