/*
 * Checks how the text of a file becomes a VxeDoc, how keys are looked up and which values may be
 * stored. Most reading tests go through read, which starts from a default document, and compare
 * fields; the test of partial values calls read_file_text itself for its notes. Together the cases
 * fix where an entry begins, how far it goes on and what ends it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vxe/core/document.h"
#include "vxe/core/values.h"

namespace vxe {
namespace {

using ::testing::ElementsAre;

VxeDoc read(std::string_view file) {
  VxeDoc document;
  (void)read_file_text(document, file);
  return document;
}

TEST(KeyTable, FindsEachKeyWithoutRegardToCase) {
  // Rows count from 1, as key_index answers 0 for a name that is not in the table; LOG_FILE, just
  // the front of a real key, gets 0 too.
  for (std::size_t index = 1; index <= key_count; ++index) {
    std::string key(key_row(index).key);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(key_index(key), index) << key;
  }
  EXPECT_EQ(key_index("LOG_FILE"), 0U);
  EXPECT_EQ(key_index(""), 0U);
}

TEST(Reading, FindsAKeyHoweverItIsSpaced) {
  // The indented lines count as keys here because no entry stands before them; behind one, the
  // indent would make them a continuation.
  for (const char* line :
       {"LOG_FILE_CLIENT = client.log", "log_file_client=client.log",
        "   Log_File_Client   =   client.log   more words", "LOG_FILE_CLIENT\t=\tclient.log\r\n",
        "LOG_FILE_CLIENT = client.log # why", "\v\f LOG_FILE_CLIENT = client.log",
        "\r\f# note\nLOG_FILE_CLIENT = client.log"}) {
    EXPECT_EQ(read(line).log_file, "client.log") << line;
  }
}

TEST(Reading, TakesTheFirstWordOfAString) {
  const VxeDoc document = read(
      "TRACE_LEVEL_CLIENT = USER and then some\n"
      "TRACE_DIRECTORY_CLIENT = /var/trace/my client\n"
      "TRACE_FILE_CLIENT = first\n"
      "TRACE_FILE_CLIENT = second\n"
      "NAMES.DEFAULT_DOMAIN = world");  // no line end
  // A blank ends a string, so the directory loses client, and of two lines for one key the last
  // counts.
  EXPECT_EQ(document.trace_level, "USER");
  EXPECT_EQ(document.trace_directory, "/var/trace/my");
  EXPECT_EQ(document.trace_file, "second");
  EXPECT_EQ(document.default_domain, "world");
}

TEST(Reading, ReadsBooleansAsEveryReaderOfTheFileDoes) {
  const struct {
    const char* value;
    bool on;
  } cases[] = {{"OFF", false}, {"off", false}, {"No", false}, {"FALSE", false}, {"0", false},
               {"ON", true},   {"yes", true},  {"", true},    {"maybe", true},  {"off-ish", true}};
  // OFF, No, FALSE and 0 turn a key off; other values turn it on, even an empty one or off-ish.
  for (const auto& c : cases) {
    EXPECT_EQ(read(std::string("AUTOMATIC_IPC = ") + c.value).automatic_ipc, c.on) << c.value;
    EXPECT_EQ(read(std::string("DISABLE_OOB = ") + c.value).disable_oob, c.on) << c.value;
  }
  const VxeDoc untouched = read("");
  EXPECT_TRUE(untouched.automatic_ipc);
  EXPECT_FALSE(untouched.use_dedicated_server || untouched.disable_oob || untouched.trace_unique);
}

TEST(Reading, SplitsLists) {
  const struct {
    const char* value;
    std::vector<std::string> items;
  } cases[] = {
      {"(KTPNAMES, ZNAMES)", {"KTPNAMES", "ZNAMES"}},
      {"KTPNAMES", {"KTPNAMES"}},
      {"(KTPNAMES,,ZNAMES)", {"KTPNAMES", "", "ZNAMES"}},
      {"()", {""}},
      {"( a b , c ) d, e", {"a", "c"}},
      {"(KTPNAMES,\n      ZNAMES)", {"KTPNAMES", "ZNAMES"}},  // a value goes on over its lines
      {"\n\n(KTPNAMES)", {"KTPNAMES"}},                       // and may begin further down
  };
  // Each item keeps its first word, so ( a b , c ) gives a and c, and what follows the bracket is
  // ignored. An empty place counts as an item: () gives one, not none.
  for (const auto& c : cases) {
    EXPECT_EQ(read(std::string("NAMES.DIRECTORY_PATH = ") + c.value).naming_path.as_read, c.items)
        << c.value;
  }
  EXPECT_THAT(
      read("NAMES.DIRECTORY_PATH = (A)\nnames.directory_path = (B, C)\n").naming_path.as_read,
      ElementsAre("A", "B", "C"));
}

TEST(Reading, TakesKeysOnlyWhereAnEntryBegins) {
  // A line of over 300 characters must stay one line: read in pieces, its end could pass for an
  // entry and turn the boolean off.
  const std::string long_comment = "# " + std::string(300, '-') + " AUTOMATIC_IPC = OFF\n";
  EXPECT_TRUE(read(long_comment).automatic_ipc);

  const VxeDoc document = read(
      "sales =\n"
      "  (DESCRIPTION =\n"
      "    (ADDRESS = (PROTOCOL = tcp)(HOST = db1)(PORT = 4100))\n"
      "LOG_FILE_CLIENT = inside.log)\n"
      "  DISABLE_OOB = ON\n"
      "quoted = 'a (\n"
      "TRACE_FILE_CLIENT = inside.trc'\n"
      "\n"
      "  USE_DEDICATED_SERVER = ON\n");
  // LOG_FILE_CLIENT stands inside the bracket that DESCRIPTION opened, DISABLE_OOB is indented,
  // and TRACE_FILE_CLIENT is inside quotes, where the ( does not count.
  EXPECT_EQ(document.log_file, "");
  EXPECT_FALSE(document.disable_oob);
  EXPECT_EQ(document.trace_file, "");
  EXPECT_TRUE(document.use_dedicated_server);  // an empty line ends the entry before it
}

TEST(Reading, IgnoresWhatFollowsAnEntryThatIsNeverClosed) {
  // Every reader stops there.
  EXPECT_EQ(
      read("LOG_FILE_CLIENT = before.log\nbroken = (a\nLOG_FILE_CLIENT = after.log\n").log_file,
      "before.log");
  EXPECT_EQ(read("broken = 'a\nLOG_FILE_CLIENT = after.log\n").log_file, "");
}

TEST(Reading, NotesValuesThatItReadsOnlyInPart) {
  const ReadNotes notes = read_file_text(*std::make_unique<VxeDoc>(),
                                         "LOG_DIRECTORY_CLIENT = \"/var/log/my client\"\n"
                                         "LOG_FILE_CLIENT = whole.log\n"
                                         "AUTOMATIC_IPC = off\n"
                                         "DISABLE_OOB = TRUE\n"
                                         "NAMES.DIRECTORY_PATH = (KTPNAMES,ZNAMES)\n"
                                         "TARVIX.AUTHENTICATION_SERVICES = (A B)\n");
  EXPECT_TRUE(notes.present[key_index("LOG_FILE_CLIENT")]);
  EXPECT_FALSE(notes.present[key_index("TRACE_FILE_CLIENT")]);
  // The quoted path and the item of two words lose text when read. TRUE is noted as partial too,
  // while off is not; merge_file keeps such lines until their value changes.
  const std::vector<std::pair<const char*, bool>> partial = {
      {"LOG_DIRECTORY_CLIENT", true},  {"LOG_FILE_CLIENT", false},
      {"AUTOMATIC_IPC", false},        {"DISABLE_OOB", true},
      {"NAMES.DIRECTORY_PATH", false}, {"TARVIX.AUTHENTICATION_SERVICES", true}};
  for (const auto& [key, expected] : partial)
    EXPECT_EQ(notes.partial[key_index(key)], expected) << key;
}

TEST(Values, StorableOnlyWhatReadsBackTheSame) {
  for (const char* value : {"", "/var/log/client", "a#b", "USER", "x=y"}) {
    EXPECT_TRUE(storable(value)) << value;
  }
  // A # opens a comment at the start of a word but not inside one, so a#b passes and #x does not.
  // Blanks, brackets and quotes would change what is read back.
  for (const char* value : {"my dir", "tab\there", "a(b", "b)", "'q", "\"q\"", "#x"}) {
    EXPECT_FALSE(storable(value)) << value;
  }
}

}  // namespace
}  // namespace vxe
