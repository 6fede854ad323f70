/*
 * Runs save_document and read_document on real files below a test::Home that each test makes for
 * itself. The tests set up modes, links, limits or rights with system calls, save, and then
 * compare contents, mode and the number of directory entries, where a leftover helper file would
 * show. The umask and RLIMIT_FSIZE belong to the whole process, so both are put back right after
 * the save.
 */
#include "gui/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "tests/support/home.h"
#include "tests/support/no_write_rights.h"

namespace gui {
namespace {

namespace fs = std::filesystem;

// Uses lstat, so a link is described itself and not its target. EXPECT is needed because ASSERT
// cannot leave a function that returns a value.
struct stat status_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

// A default directory_iterator is the end. The count takes hidden files and subfolders too, but
// does not descend.
std::size_t files_in(const std::string& directory) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(directory), {}));
}

TEST(SaveDocument, MakesANewFilePrivateToItsOwner) {
  const test::Home home;
  // Under 022 a file created with 0666 would end as 0644, so the 0600 below cannot come from the
  // umask.
  const mode_t previous = ::umask(022);
  const auto failure = save_document(home.path("work/tarvix.zlk"), "A = 1\r\n");
  ::umask(previous);

  ASSERT_FALSE(failure);
  EXPECT_EQ(home.read("work/tarvix.zlk"), "A = 1\r\n");
  EXPECT_EQ(status_of(home.path("work/tarvix.zlk")).st_mode & 07777, 0600U);
}

TEST(SaveDocument, KeepsTheModeAndOwnerOfTheFileThatItReplaces) {
  const test::Home home;
  const std::string path = home.path("work/tarvix.zlk");
  home.write("work/tarvix.zlk", "old\n");
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  // Only root may give a file to another user, so the owner is checked in that case alone.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
  }

  ASSERT_FALSE(save_document(path, "new\n"));

  EXPECT_EQ(home.read("work/tarvix.zlk"), "new\n");
  const struct stat status = status_of(path);
  EXPECT_EQ(status.st_mode & 07777, 0644U);
  if (root) {
    EXPECT_EQ(std::make_pair(status.st_uid, status.st_gid), std::make_pair(4321U, 4322U));
  }
}

TEST(SaveDocument, WritesThroughASymbolicLink) {
  const test::Home home;
  home.write("user/real/tarvix.zlk", "old\n");
  // The relative target counts from the folder of the link, work, and not from the current
  // directory.
  fs::create_symlink("../user/real/tarvix.zlk", home.path("work/tarvix.zlk"));

  ASSERT_FALSE(save_document(home.path("work/tarvix.zlk"), "new\n"));

  // A rename onto the link itself would have left a regular file here.
  EXPECT_TRUE(S_ISLNK(status_of(home.path("work/tarvix.zlk")).st_mode));
  EXPECT_EQ(home.read("user/real/tarvix.zlk"), "new\n");
  EXPECT_EQ(files_in(home.path("work")), 1U);
}

TEST(SaveDocument, LeavesTheOldFileWholeWhenTheDiskIsFull) {
  const test::Home home;
  const std::string old(4096, 'o');
  home.write("work/tarvix.zlk", old);
  const std::size_t before = files_in(home.path("work"));

  // A file size limit fails the writes as a full disk would.
  ASSERT_NE(std::signal(SIGXFSZ, SIG_IGN), SIG_ERR);
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Only the soft limit drops, since a process without privileges can raise it again no further
  // than the hard one.
  const struct rlimit small { 100, limit.rlim_max };
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto failure = save_document(home.path("work/tarvix.zlk"), std::string(1000, 'n'));
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);

  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->step, SaveStep::write);
  EXPECT_EQ(failure->error, std::errc::file_too_large);
  EXPECT_EQ(home.read("work/tarvix.zlk"), old);
  EXPECT_EQ(files_in(home.path("work")), before);
}

TEST(SaveDocument, WritesInPlaceInAFolderThatTakesNoNewFile) {
  const test::Home home;
  const std::string path = home.path("work/tarvix.zlk");
  const std::string old(500, 'o');
  home.write("work/tarvix.zlk", old);
  ASSERT_EQ(::chmod(home.path("").c_str(), 0711), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  // By default SIGXFSZ ends the process; ignored, it lets the write return EFBIG, which compares
  // equal to file_too_large.
  ASSERT_NE(std::signal(SIGXFSZ, SIG_IGN), SIG_ERR);
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // The old 500 bytes fit under this limit and the new 4000 do not.
  const struct rlimit small { 1000, limit.rlim_max };

  std::optional<SaveFailure> too_large;
  std::optional<SaveFailure> failure;
  {
    const test::NoWriteRights protect(home.path("work"));
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    too_large = save_document(path, std::string(4000, 'n'));
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_EQ(home.read("work/tarvix.zlk"), old);
    failure = save_document(path, "new\n");
  }

  ASSERT_TRUE(too_large);
  EXPECT_EQ(too_large->step, SaveStep::write);
  EXPECT_EQ(too_large->error, std::errc::file_too_large);
  EXPECT_FALSE(failure) << failure->error.message();
  EXPECT_EQ(home.read("work/tarvix.zlk"), "new\n");
  EXPECT_EQ(files_in(home.path("work")), 1U);
}

TEST(SaveDocument, FailsToCreateInAMissingDirectory) {
  const test::Home home;
  const auto failure = save_document(home.path("work/gone/tarvix.zlk"), "A = 1\n");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->step, SaveStep::create);
  EXPECT_EQ(failure->error, std::errc::no_such_file_or_directory);
}

TEST(ReadDocument, TellsAMissingFileFromOneThatCannotBeRead) {
  const test::Home home;
  home.write("work/tarvix.zlk", std::string(100000, 'x'));
  // Opening a FIFO for reading waits for a writer by default, and there is none, so a plain open
  // would hang here.
  ASSERT_EQ(::mkfifo(home.path("work/pipe").c_str(), 0600), 0);

  const ReadResult whole = read_document(home.path("work/tarvix.zlk"));
  EXPECT_FALSE(whole.failure);
  EXPECT_EQ(whole.contents.size(), 100000U);
  EXPECT_EQ(read_document(home.path("work/none")).failure, ReadFailure::missing);
  EXPECT_EQ(read_document(home.path("work")).failure, ReadFailure::unopenable);
  EXPECT_EQ(read_document(home.path("work/pipe")).failure, ReadFailure::unopenable);
}

}  // namespace
}  // namespace gui
