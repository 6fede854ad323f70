/*
 * Checks merge_file and new_file by comparing the texts they give. A merge test reads a file
 * through read_unchanged, changes fields of the document as the user would, and merges it back
 * into that same text. What was left alone keeps its bytes, changed keys are rewritten where they
 * stand, cleared ones go unless that would alter another entry, and missing keys are added where a
 * reader still gets to them.
 */
#include "vxe/core/merge.h"

#include <gtest/gtest.h>

#include <string>

#include "vxe/core/document.h"
#include "vxe/core/values.h"
#include "vxutil/parameters.h"

namespace vxe {
namespace {

/// The document as the sheet hands it back when the user changed nothing.
VxeDoc read_unchanged(std::string_view file) {
  // Reading fills as_read, but merge_file writes edited; without the copy the lists would look
  // cleared and their lines would be dropped. Rows count from 1, since key_index gives 0 for an
  // unknown key.
  VxeDoc document;
  (void)read_file_text(document, file);
  for (std::size_t index = 1; index <= key_count; ++index) {
    if (const KeyRow& row = key_row(index); row.kind() == Kind::list) {
      (document.*row.list).edited = (document.*row.list).as_read;
    }
  }
  return document;
}

// A boolean has no empty state, so a file that lacks these four gets them, here with their
// defaults. Tests that put them into the file beforehand keep merge_file from adding them.
constexpr std::string_view all_booleans_appended =
    "AUTOMATIC_IPC = ON\n"
    "DISABLE_OOB = OFF\n"
    "USE_DEDICATED_SERVER = OFF\n"
    "TRACE_UNIQUE_CLIENT = OFF\n";

TEST(Merge, ReplacesKnownKeysInPlaceAndKeepsEverythingElse) {
  const std::string file =
      "# client settings\n"
      "\n"
      "trace_level_client = admin   # louder\n"
      "SQLNET.EXPIRE_TIME = 10\n"
      "  goes on over a second line\n"
      "LOG_FILE_CLIENT = old.log\n";
  VxeDoc document = read_unchanged(file);
  document.trace_level = "USER";
  document.crypto_seed = "s33d";
  document.naming_path.edited = {"ZNAMES", "KTPNAMES"};

  // The rewritten line takes the table's spelling of the key but keeps the blanks and the comment
  // behind the value. Added keys follow the file's last line, the booleans first.
  EXPECT_EQ(merge_file(file, document),
            "# client settings\n"
            "\n"
            "TRACE_LEVEL_CLIENT = USER   # louder\n"
            "SQLNET.EXPIRE_TIME = 10\n"
            "  goes on over a second line\n"
            "LOG_FILE_CLIENT = old.log\n" +
                std::string(all_booleans_appended) +
                "TARVIX.CRYPTO_SEED  = s33d\n"
                "NAMES.DIRECTORY_PATH = (ZNAMES, KTPNAMES)\n");
}

TEST(Merge, DropsKeysWhoseValueWasClearedButNeverABoolean) {
  const std::string file =
      "LOG_FILE_CLIENT = old.log\n"
      "AUTOMATIC_IPC = OFF\n"
      "NAMES.DIRECTORY_PATH = (KTPNAMES)\n"
      "LOG_FILE_CLIENT = again.log\n";
  VxeDoc document = read_unchanged(file);
  document.log_file.clear();
  document.naming_path.edited.clear();
  document.automatic_ipc = true;

  EXPECT_EQ(merge_file(file, document),
            "AUTOMATIC_IPC = ON\n"
            "DISABLE_OOB = OFF\n"
            "USE_DEDICATED_SERVER = OFF\n"
            "TRACE_UNIQUE_CLIENT = OFF\n");
}

TEST(Merge, ReplacesAValueWithTheLinesThatItGoesOnOver) {
  const std::string file =
      "NAMES.DIRECTORY_PATH = (KTPNAMES,\n"
      "                        ZNAMES)\n"
      "sales = (DESCRIPTION =\n"
      "  (ADDRESS = (PROTOCOL = tcp)(HOST = db1)(PORT = 4100))\n"
      "  (CONNECT_DATA = (SID = sales)))\n"
      "  LOG_FILE_CLIENT = continues.sales\n"
      "names.directory_path = (DES)\n" +
      std::string(all_booleans_appended);
  // The two lines of this key read as one list: KTPNAMES, ZNAMES, DES. Without DES, the list is
  // written at the first line and the second line goes, as a second copy would add its items
  // again. The indented LOG_FILE_CLIENT line is part of sales, so it stays.
  VxeDoc document = read_unchanged(file);
  document.naming_path.edited.pop_back();

  EXPECT_EQ(merge_file(file, document),
            "NAMES.DIRECTORY_PATH = (KTPNAMES, ZNAMES)\n"
            "sales = (DESCRIPTION =\n"
            "  (ADDRESS = (PROTOCOL = tcp)(HOST = db1)(PORT = 4100))\n"
            "  (CONNECT_DATA = (SID = sales)))\n"
            "  LOG_FILE_CLIENT = continues.sales\n" +
                std::string(all_booleans_appended));
}

TEST(Merge, KeepsAClearedKeyWhenDroppingItWouldChangeTheEntryBeforeIt) {
  // Without the TRACE_LEVEL_CLIENT line, the "(" line, where every reader now stops, would be the
  // value of sales.
  const std::string entries =
      "sales =\n"
      "TRACE_LEVEL_CLIENT = ADMIN\n"
      "\n"
      "(DESCRIPTION = (ADDRESS = (PROTOCOL = tcp)))\n";
  const std::string file = std::string(all_booleans_appended) + entries;
  VxeDoc document = read_unchanged(file);
  document.trace_level.clear();
  EXPECT_EQ(merge_file(file, document), file);

  // Here sales has a value of its own, x, and the empty line ends its entry, so the "(" line
  // cannot join it and the cleared key may go.
  const std::string apart =
      std::string(all_booleans_appended) + "sales = x\n" + entries.substr(entries.find('\n') + 1);
  EXPECT_EQ(merge_file(apart, document).find("TRACE_LEVEL_CLIENT"), std::string::npos);
}

TEST(Merge, LeavesAValueThatItReadOnlyInPartUntilTheUserChangesIt) {
  const std::string file =
      "LOG_DIRECTORY_CLIENT = \"/var/log/my client\"\n"
      "DISABLE_OOB = TRUE\n"
      "TARVIX.AUTHENTICATION_SERVICES = (KERBEROS5 v2, SECURID)\n";
  VxeDoc document = read_unchanged(file);
  const std::string unchanged = merge_file(file, document);
  // Compared up to the file's old length, since the missing booleans follow. A rewrite from the
  // document would lose text, as these values were read in part: KERBEROS5 v2 is held as
  // KERBEROS5.
  EXPECT_EQ(unchanged.substr(0, file.size()), file);

  document.log_directory = "/var/log";
  document.disable_oob = false;
  document.authentication_services.edited = {"SECURID"};
  const std::string changed = merge_file(file, document);
  EXPECT_EQ(changed.substr(0, changed.find("AUTOMATIC_IPC")),
            "LOG_DIRECTORY_CLIENT = /var/log\n"
            "DISABLE_OOB = OFF\n"
            "TARVIX.AUTHENTICATION_SERVICES = (SECURID)\n");
}

TEST(Merge, PutsTheKeysThatItAddsBeforeAnEntryThatIsNeverClosed) {
  const std::string file =
      "LOG_FILE_CLIENT = x\n"
      "\n"
      "  broken = (a\n"
      "LOG_FILE_CLIENT = unread\n";
  VxeDoc document = read_unchanged(file);
  document.naming_path.edited = {"a(b", "ZNAMES"};

  // An item that cannot be stored, a(b, is left out of the list. An indented line goes on with the
  // entry before it, so an empty line is added to end NAMES.DIRECTORY_PATH and keep broken an
  // entry of its own.
  EXPECT_EQ(merge_file(file, document),
            "LOG_FILE_CLIENT = x\n"
            "\n" +
                std::string(all_booleans_appended) +
                "NAMES.DIRECTORY_PATH = (ZNAMES)\n"
                "\n"
                "  broken = (a\n"
                "LOG_FILE_CLIENT = unread\n");
}

TEST(Merge, AddsKeysWhereTheClientStillReadsThem) {
  // No reader of the file goes on past a syntax error, so what stands behind one is not in force.
  const std::string broken_lines[] = {
      "no sign\n",      "(A=1)\n",     "TWO WORDS = 1\n",          "k = (A=1))\n",
      "k = (A=(B=1)\n", "k = 'open\n", std::string("k = \0\n", 6), "\177ELF\2\1\1\n",
  };
  // Each tail starts with a line that stops the readers. The text with the zero byte is given its
  // length, 6, because a plain C string would end in front of that byte.
  for (const std::string& broken : broken_lines) {
    const std::string tail = broken + "TRACE_LEVEL_CLIENT = ADMIN\n";
    const std::string file = "LOG_FILE_CLIENT = x\n" + tail;
    VxeDoc document = read_unchanged(file);
    // Empty although the tail sets ADMIN, because reading stopped at the broken line; the tail
    // must therefore come back byte for byte.
    EXPECT_EQ(document.trace_level, "") << broken;
    document.naming_path.edited = {"ZNAMES"};

    const std::string merged = merge_file(file, document);
    EXPECT_EQ(merged, "LOG_FILE_CLIENT = x\n" + std::string(all_booleans_appended) +
                          "NAMES.DIRECTORY_PATH = (ZNAMES)\n" + tail)
        << broken;
    // A second reader confirms the place. Its result is ignored because the broken line is still
    // in the text; what counts is that the table holds the key read before that line.
    vxutil::ParameterTable table;
    (void)table.read(merged, "tarvix.zlk");
    EXPECT_EQ(vxutil_param_get_value(table, "NAMES.DIRECTORY_PATH").value_or(""), "ZNAMES")
        << broken;
  }
}

// In the first case written lines take CRLF although two of the three lines end in LF, and B = 2
// keeps its LF. In the second, the last line gets a line end before anything follows it. In the
// third, the byte order mark does not hide the key behind it, and \x1A stays last.
TEST(Merge, WritesTheFilesOwnLineEnds) {
  const struct {
    std::string file;
    std::string merged;
  } cases[] = {
      {"A = 1\r\nLOG_FILE_CLIENT = x\nB = 2\n",
       "A = 1\r\nLOG_FILE_CLIENT = y\r\nB = 2\n"
       "AUTOMATIC_IPC = ON\r\nDISABLE_OOB = OFF\r\nUSE_DEDICATED_SERVER = OFF\r\n"
       "TRACE_UNIQUE_CLIENT = OFF\r\n"},
      {"A = 1\nB = 2",
       "A = 1\nB = 2\n" + std::string(all_booleans_appended) + "LOG_FILE_CLIENT = y\n"},
      {"\xEF\xBB\xBFLOG_FILE_CLIENT = x\n" + std::string(all_booleans_appended) + "\x1A",
       "\xEF\xBB\xBFLOG_FILE_CLIENT = y\n" + std::string(all_booleans_appended) + "\x1A"},
  };
  for (const auto& c : cases) {
    VxeDoc document = read_unchanged(c.file);
    document.log_file = "y";
    EXPECT_EQ(merge_file(c.file, document), c.merged) << c.file;
  }
}

TEST(Merge, MergingTwiceGivesTheFileOfMergingOnce) {
  const std::string file =
      "names.directory_path = (A)\n"
      "TRACE_FILE_CLIENT = one\n"
      "NAMES.DIRECTORY_PATH = (B, C)\n"
      "trace_file_client = two\n"
      "keep = this";
  VxeDoc document = read_unchanged(file);
  const std::string as_read = merge_file(file, document);
  EXPECT_EQ(as_read, file + "\n" + std::string(all_booleans_appended));

  document.trace_file = "three";
  // Of repeated strings the last counts, but repeated lists add up. So both TRACE_FILE_CLIENT
  // lines get three, while the list is written once, at its first line.
  document.naming_path.edited = {"C", "B", "A"};
  const std::string once = merge_file(file, document);
  // Merged again with the same document, whose as_read still holds A, B, C, and then with one read
  // anew from the result: neither may change a byte.
  EXPECT_EQ(merge_file(once, document), once);
  EXPECT_EQ(merge_file(once, read_unchanged(once)), once);
  EXPECT_NE(once.find("NAMES.DIRECTORY_PATH = (C, B, A)\nTRACE_FILE_CLIENT = three\n"
                      "TRACE_FILE_CLIENT = three\nkeep = this\n"),
            std::string::npos)
      << once;
}

TEST(Merge, KeepsTheLinesOfAKeyWhoseValueStaysAsTheyAre) {
  const std::string file = std::string(all_booleans_appended) +
                           "# A comment\n"
                           "trace_level_client   = ADMIN            # another one\n"
                           "NAMES.DIRECTORY_PATH = (KTPNAMES,\n"
                           "  # the server comes second\n"
                           "  ZNAMES)\n"
                           "LOG_DIRECTORY_CLIENT = \"/var/log/my client\"\n"
                           "disable_oob = no\n";
  // The second DISABLE_OOB entry says no, which reads as off like the first, so it keeps its
  // spelling. Tidied blanks, quotes or comments would show here too.
  EXPECT_EQ(merge_file(file, read_unchanged(file)), file);
}

TEST(Merge, KeepsEveryCommentWhereItStoodWhenTheValueChanges) {
  // A dropped key leaves its comment on a line of its own, with that line's CRLF. A comment tight
  // against the value gets a blank before it, as does one behind a lone carriage return, which
  // does not end the line.
  const struct {
    const char* file;
    void (*edit)(VxeDoc&);
    const char* merged;
  } cases[] = {
      {"TRACE_LEVEL_CLIENT = ADMIN   # while we debug\n", [](VxeDoc& d) { d.trace_level = "USER"; },
       "TRACE_LEVEL_CLIENT = USER   # while we debug\n"},
      {"NAMES.DIRECTORY_PATH = (KTPNAMES,\n  # the server comes second\n  ZNAMES)\n",
       [](VxeDoc& d) {
         // The new list fits on one line, and the comment from its middle keeps the next line and
         // its indent. In the case after this, the tab before ZNAMES likewise ends up before #
         // last.
         d.naming_path.edited = {"ZNAMES", "KTPNAMES"};
       },
       "NAMES.DIRECTORY_PATH = (ZNAMES, KTPNAMES)\n  # the server comes second\n"},
      {"NAMES.DIRECTORY_PATH = (KTPNAMES,\t# first\n\tZNAMES) # last\n",
       [](VxeDoc& d) { d.naming_path.edited = {"ZNAMES"}; },
       "NAMES.DIRECTORY_PATH = (ZNAMES)\t# first\n\t# last\n"},
      {"LOG_FILE_CLIENT = old.log # for now\r\n", [](VxeDoc& d) { d.log_file.clear(); },
       "# for now\r\n"},
      {"NAMES.DIRECTORY_PATH = (A)\nnames.directory_path = (B) # more\n",
       [](VxeDoc& d) { d.naming_path.edited = {"B"}; }, "NAMES.DIRECTORY_PATH = (B)\n# more\n"},
      {"NAMES.DIRECTORY_PATH = # soon\n\n# below\n(A)\n",
       [](VxeDoc& d) { d.naming_path.edited = {"B"}; },
       "NAMES.DIRECTORY_PATH = (B) # soon\n# below\n"},
      {"NAMES.DIRECTORY_PATH = (A)#tight\n", [](VxeDoc& d) { d.naming_path.edited = {"B"}; },
       "NAMES.DIRECTORY_PATH = (B) #tight\n"},
      {"LOG_FILE_CLIENT =\r# none yet\n", [](VxeDoc& d) { d.log_file = "new.log"; },
       "LOG_FILE_CLIENT = new.log # none yet\n"},
  };
  for (const auto& c : cases) {
    const std::string file = std::string(all_booleans_appended) + c.file;
    VxeDoc document = read_unchanged(file);
    c.edit(document);
    const std::string merged = merge_file(file, document);
    EXPECT_EQ(merged, std::string(all_booleans_appended) + c.merged) << c.file;
    EXPECT_EQ(merge_file(merged, document), merged) << c.file;
  }
}

TEST(NewFile, HoldsTheKeysThatHaveValuesWithCrLf) {
  EXPECT_EQ(new_file(VxeDoc{}),
            "AUTOMATIC_IPC = ON\r\n"
            "DISABLE_OOB = OFF\r\n"
            "USE_DEDICATED_SERVER = OFF\r\n"
            "TRACE_UNIQUE_CLIENT = OFF\r\n");

  VxeDoc document;
  document.log_directory = "/var/log";
  document.probe_trace_directory = "/tmp";
  document.checksum_level = "REQUIRED";
  // An empty item may be stored, unlike a(b above, and leaves just the blank behind the comma. The
  // as_read list has no part in a new file.
  document.encryption_types.edited = {"RC4_40", ""};
  document.encryption_types.as_read = {"never written"};
  // Unlike keys added by a merge, these do not start with the booleans: LOG_DIRECTORY_CLIENT
  // precedes them and the checksum level stands among them.
  EXPECT_EQ(new_file(document),
            "LOG_DIRECTORY_CLIENT = /var/log\r\n"
            "AUTOMATIC_IPC = ON\r\n"
            "DISABLE_OOB = OFF\r\n"
            "USE_DEDICATED_SERVER = OFF\r\n"
            "TARVIX.CRYPTO_CHECKSUM_CLIENT  = REQUIRED\r\n"
            "TRACE_UNIQUE_CLIENT = OFF\r\n"
            "VXPROBE.TRACE_DIRECTORY  = /tmp\r\n"
            "TARVIX.ENCRYPTION_TYPES_CLIENT = (RC4_40, )\r\n");
}

}  // namespace
}  // namespace vxe
