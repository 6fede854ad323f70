/*
 * Tests ClientConfig against real files and format_descriptor on plain strings. A test that needs
 * a configuration sets up a test::Home first and calls make_config after its files are written,
 * because creating the configuration reads them. Most expected messages are fetched through
 * config->message, so a change of wording in the message file does not break them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/home.h"
#include "tests/support/listener.h"
#include "vxstat/core/client_config.h"

namespace {

// Reports a failed creation together with the reason that create gave.
std::unique_ptr<vxstat::ClientConfig> make_config() {
  std::string failure;
  auto config = vxstat::ClientConfig::create(failure);
  EXPECT_TRUE(config) << failure;
  return config;
}

TEST(ClientConfig, CountsTheValuesOfAKey) {
  const test::Home home;
  home.set_parameters(
      "PLAIN = one\nEMPTY =\nLIST = (ktpnames, Znames)\nNAMES.DEFAULT_DOMAIN = World\n");
  const auto config = make_config();

  // A plain value counts as a list of one, while a key with nothing after "=" counts the same as
  // an absent key.
  const struct {
    const char* key;
    std::size_t count;
  } cases[] = {{"PLAIN", 1}, {"EMPTY", 0}, {"ABSENT", 0}, {"LIST", 2}};
  for (const auto& item : cases) EXPECT_EQ(config->list_count(item.key), item.count) << item.key;
  // Values are numbered from 1 and come back in upper case, "Znames" as "ZNAMES"; spelt_value
  // keeps the case of the file.
  EXPECT_EQ(config->value("LIST", 2), "ZNAMES");
  EXPECT_EQ(config->value("ABSENT"), "");
  EXPECT_EQ(config->spelt_value("NAMES.DEFAULT_DOMAIN"), "World");
}

TEST(ClientConfig, FindsTheClientFilesAndKeepsTheirCase) {
  const test::Home home;
  // Written beforehand so that trace_file() finds it. The directory has a blank and mixed case,
  // which the quotes in the parameter and the lookup must both preserve.
  home.write("work/Trace Dir/tarvix.trc", "traced\n");
  home.set_parameters("TRACE_DIRECTORY_CLIENT = '" + home.path("work/Trace Dir") +
                      "'\nTRACE_FILE_CLIENT =\nLOG_FILE_CLIENT = Client\n"
                      "TRACE_LEVEL_CLIENT = user\n");
  const auto config = make_config();

  EXPECT_EQ(config->system_file().path, home.path("network/admin/tarvix.zlk"));
  EXPECT_TRUE(config->system_file().exists);
  // The path of the user's file is given even though no such file exists yet.
  EXPECT_EQ(config->local_file().path, home.path("user/tarvix.zlk"));
  EXPECT_FALSE(config->local_file().exists);
  // The empty TRACE_FILE_CLIENT falls back to the name tarvix.trc.
  EXPECT_EQ(config->trace_file().path, home.path("work/Trace Dir/tarvix.trc"));
  EXPECT_TRUE(config->trace_file().exists);
  // No log directory is set, so only the end of the path is checked: "Client" keeps its case and
  // gains ".log".
  EXPECT_THAT(config->log_file().path, testing::EndsWith("/Client.log"));
  EXPECT_FALSE(config->log_file().exists);
  EXPECT_EQ(config->trace_level(), "USER");
  EXPECT_THAT(config->own_trace_file(), testing::EndsWith("/TSYREPRT.trc"));
  EXPECT_THAT(config->own_log_file(), testing::EndsWith("/TSYREPRT.log"));
}

// check_files_changed both reports a change and takes it in: the new values are there right after
// it returns true, and a second call returns false.
TEST(ClientConfig, NoticesParameterFilesThatChangeAndReadsThemAgain) {
  const test::Home home;
  home.set_parameters("TRACE_LEVEL_CLIENT = user\n");
  const auto config = make_config();
  EXPECT_FALSE(config->check_files_changed());

  home.write("user/tarvix.zlk", "TRACE_LEVEL_CLIENT = admin\n");
  EXPECT_TRUE(config->check_files_changed());
  EXPECT_TRUE(config->local_file().exists);
  // The user's file overrides the system file, which still says "user".
  EXPECT_EQ(config->trace_level(), "ADMIN");
  EXPECT_FALSE(config->check_files_changed());

  home.write("user/tarvix.zlk", "TRACE_LEVEL_CLIENT = 16\n");
  EXPECT_TRUE(config->check_files_changed());
  EXPECT_EQ(config->trace_level(), "16");

  // Removing the file counts as a change too, and the system file's value applies again.
  home.remove("user/tarvix.zlk");
  EXPECT_TRUE(config->check_files_changed());
  EXPECT_FALSE(config->local_file().exists);
  EXPECT_EQ(config->trace_level(), "USER");
}

// A missing message file does not stop the configuration from being made; its texts are merely
// empty, so callers must cope with that.
TEST(ClientConfig, GivesEmptyTextsWithoutTheMessageFile) {
  const test::Home home;
  home.remove("network/mesg/nmm.msg");
  const auto config = make_config();

  EXPECT_EQ(config->message(vxstat::msg::resolved), "");
}

// An element with a plain value stays on one line. One that holds others is opened, its content
// indented by three blanks a level, and its closing parenthesis put on a line of its own, with no
// line break after the last.
TEST(FormatDescriptor, PutsEachElementOnALineOfItsOwn) {
  EXPECT_EQ(vxstat::format_descriptor("(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=h)(PORT=1521))"
                                      "(CONNECT_DATA=(SID=orcl)))"),
            "(DESCRIPTION=\n"
            "   (ADDRESS=\n"
            "      (PROTOCOL=tcp)\n"
            "      (HOST=h)\n"
            "      (PORT=1521)\n"
            "   )\n"
            "   (CONNECT_DATA=\n"
            "      (SID=orcl)\n"
            "   )\n"
            ")");
  EXPECT_EQ(vxstat::format_descriptor("(DESCRIPTION_LIST=(DESCRIPTION=(A=1))(DESCRIPTION=(B=2)))"),
            "(DESCRIPTION_LIST=\n"
            "   (DESCRIPTION=\n"
            "      (A=1)\n"
            "   )\n"
            "   (DESCRIPTION=\n"
            "      (B=2)\n"
            "   )\n"
            ")");
}

TEST(Resolve, ResolvesANameOfTheNamesFile) {
  const test::Home home;
  home.set_parameters("NAMES.DIRECTORY_PATH = (KTPNAMES)\n");
  home.add_name("sales", "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=127.0.0.1)(PORT=9)))");
  const auto config = make_config();
  // Filled beforehand to show that resolve replaces the text on success as well.
  std::string warning = "No Warning.";

  const auto resolution = config->resolve("sales", warning);

  EXPECT_TRUE(resolution.resolved);
  EXPECT_EQ(resolution.resolved_from, "KTPNAMES");
  EXPECT_THAT(resolution.resolved_to, testing::StartsWith("(DESCRIPTION=\n   (ADDRESS=\n"));
  EXPECT_EQ(warning, config->message(vxstat::msg::resolved));
  // Tracing is off unless trace_on was called, so resolving alone leaves no trace.
  EXPECT_FALSE(config->was_traced());
}

TEST(Resolve, ShowsTheErrorStackForAnUnknownName) {
  const test::Home home;
  home.set_parameters("NAMES.DIRECTORY_PATH = (KTPNAMES)\n");
  const auto config = make_config();
  std::string warning;

  const auto resolution = config->resolve("nobody", warning);

  EXPECT_FALSE(resolution.resolved);
  EXPECT_EQ(resolution.resolved_to, "");
  EXPECT_THAT(warning, testing::HasSubstr("406"));
  // The error stack may span lines, but its last one must not end in a line break.
  EXPECT_FALSE(warning.ends_with('\n'));
}

TEST(Resolve, TakesADescriptorOfTheLengthThatAConnectAccepts) {
  const test::Home home;
  const auto config = make_config();
  std::string descriptor = "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=h)(PORT=1))(CONNECT_DATA=(X=";
  // Pads the descriptor to exactly the limit. The text so far has 70 characters and the closing
  // parentheses take 3, so descriptor_limit - 73 times "x" fills the rest.
  descriptor += std::string(vxstat::descriptor_limit - descriptor.size() - 3, 'x') + ")))";
  std::string warning;

  const auto resolution = config->resolve(descriptor, warning);
  EXPECT_TRUE(resolution.resolved) << warning;
  EXPECT_THAT(resolution.resolved_to, testing::EndsWith("xxx)\n   )\n)"));

  // One more character is refused, even a trailing blank, and with its own message rather than an
  // error stack.
  EXPECT_FALSE(config->resolve(descriptor + " ", warning).resolved);
  EXPECT_EQ(warning, config->message(vxstat::msg::name_too_long));
}

TEST(TestConnection, ConnectsToAListenerAndTellsWhyItCouldNot) {
  const test::Home home;
  // Lives to the end of the test, so that "live" has something to connect to.
  const test::Listener listener;
  home.add_name("live", "(DESCRIPTION=" + listener.address() + "(CONNECT_DATA=(SID=x)))");
  home.add_name("dead", "(DESCRIPTION=" + test::closed_port() + "(CONNECT_DATA=(SID=x)))");
  const auto config = make_config();
  std::string warning;

  // Only the first connection is traced, and was_traced stays true after trace_off.
  config->trace_on();
  config->test_connection("live", warning);
  config->trace_off();
  EXPECT_EQ(warning, config->message(vxstat::msg::connected));
  EXPECT_TRUE(config->was_traced());
  EXPECT_THAT(home.read("work/TSYREPRT.trc"), testing::Not(testing::IsEmpty()));

  config->test_connection("dead", warning);
  EXPECT_THAT(warning, testing::StartsWith("KTP "));
}

TEST(TestConnection, SaysSoWhenItCannotLoadTheLibrary) {
  const test::Home home;
  // Removed before any connection is tried; the address is spelt out in the call, so no name has
  // to be looked up.
  home.remove("lib/libvxlink.so");
  const auto config = make_config();
  std::string warning;

  config->test_connection("(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=h)(PORT=1)))", warning);

  EXPECT_EQ(warning,
            config->message(vxstat::msg::no_connect_library) + " " + home.path("lib/libvxlink.so"));
}

}  // namespace
