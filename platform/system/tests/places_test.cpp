/*
 * Checks where the runtime directory is made, when it is refused, and how a name becomes a single
 * file name.
 */
#include "system/places.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/home.h"

namespace {

namespace fs = std::filesystem;

TEST(RuntimeDirectory, IsMadePrivateInTheFirstPlaceThatIsNamed) {
  const test::Home home;
  const std::string work = home.path("work");
  ::unsetenv("ZELKOR_RUNTIME");
  ::setenv("XDG_RUNTIME_DIR", work.c_str(), 1);

  EXPECT_EQ(sys::runtime_directory("ipc"), work + "/zelkor/ipc");
  EXPECT_EQ(fs::status(work + "/zelkor").permissions(), fs::perms::owner_all);
}

TEST(RuntimeDirectory, IsRefusedBehindASymbolicLink) {
  const test::Home home;
  fs::create_directory_symlink(home.path("work"), home.path("planted"));
  ::setenv("ZELKOR_RUNTIME", home.path("planted").c_str(), 1);

  EXPECT_FALSE(sys::runtime_directory("ipc"));
}

// Coding the first dot and the slash is enough to make "../up" harmless as a path, and a percent
// sign is coded so that it cannot pass for a code.
TEST(EntryName, NeverLeavesItsDirectory) {
  EXPECT_EQ(sys::entry_name("sales.world_1"), "sales.world_1");
  EXPECT_EQ(sys::entry_name("../up"), "%2e.%2fup");
  EXPECT_EQ(sys::entry_name("50%"), "50%25");
}

}  // namespace
