/*
 * Tests the editor from end to end. A test puts a file in its home, or leaves it out, and passes a
 * callback that works the open sheet; afterwards it compares the exit status, the dialogs raised
 * and the bytes on disk. Expectations inside the callback see the sheet before it closes, those
 * after the run see what was saved. Controls are looked up by page and id together, because an id
 * can recur: 1011 is a button on the general page and a list on the authentication page.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "tests/support/home.h"
#include "tests/support/no_write_rights.h"
#include "vxe/tests/sheet_driver.h"

namespace vxe::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Choice = ScriptedDialogs::Choice;

QStringList entries(const QListWidget* list) {
  QStringList texts;
  for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
  return texts;
}

// An empty string stands for no selection.
QString selected_entry(const QListWidget* list) {
  const auto items = list->selectedItems();
  return items.isEmpty() ? QString() : items.constFirst()->text();
}

// Throws both for a missing entry and for one that occurs twice, so a click cannot land on the
// wrong row. Inside a callback the exception ends the script and run_with_sheet reports it.
QPoint place_of(QListWidget* list, const QString& text) {
  const auto found = list->findItems(text, Qt::MatchExactly);
  if (found.size() != 1) throw std::runtime_error("no entry " + text.toStdString());
  return list->visualItemRect(found[0]).center();
}

void select_entry(QListWidget* list, const QString& text) {
  // visualItemRect gives viewport coordinates, so the click must go to the viewport and not to the
  // list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place_of(list, text));
}

void double_click(QListWidget* list, const QString& text) {
  select_entry(list, text);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place_of(list, text));
}

// Each test has a home, a script of dialogs and a record of its own, while the one application is
// shared and stays alive after the suite.
class Editor : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { start_application(); }

  /// Writes the file and runs the editor on it.
  ExitStatus edit(std::string_view contents, const std::function<void(VxeSheet&)>& drive) {
    home.write(file, contents);
    return run_with_sheet(path(), dialogs, drive);
  }
  /// Writes the file with `mode` in a folder where the user may make no file, and types a new log
  /// file name and OK as that user.
  ExitStatus save_as_user_without_folder_rights(std::string_view contents, mode_t mode) {
    home.write(file, contents);
    // With 0711 a user who does not own the home can pass through it to a known path but cannot
    // list it. The file has to be written before these rights are narrowed.
    EXPECT_EQ(::chmod(home.path("").c_str(), 0711), 0);
    EXPECT_EQ(::chmod(home.path(file).c_str(), mode), 0);
    // Held in a local so that it covers the whole run: the return value is computed before
    // `protect` is destroyed.
    const test::NoWriteRights protect(home.path("network/admin"));
    return run_with_sheet(path(), dialogs, [](VxeSheet& sheet) {
      type_over(control<QLineEdit>(sheet, general, 1007), "new.log");
      click_ok(sheet);
    });
  }
  [[nodiscard]] QString path() const { return QString::fromStdString(home.path(file)); }
  [[nodiscard]] std::string written() const { return home.read(file); }

  const test::Home home;
  const std::string file = "network/admin/tarvix.zlk";
  ScriptedDialogs dialogs;
};

TEST_F(Editor, MergesTheEditedValuesIntoTheFileOnTheCommandLine) {
  const ExitStatus status = edit(
      "# Tarvix client\r\n"
      "trace_level_client = u\r\n"
      "SQLNET.EXPIRE_TIME = 10\r\n"
      "LOG_FILE_CLIENT = old.log\r\n"
      "LOG_DIRECTORY_CLIENT = \"/var/log/my client\"\r\n"
      "AUTOMATIC_IPC = OFF\r\n",
      [](VxeSheet& sheet) {
        EXPECT_EQ(control<QLineEdit>(sheet, general, 1007)->text(), "old.log");
        // The field shows the value only up to its space, opening quote included. Since the test
        // leaves the field alone, the full quoted value must still be in the file afterwards.
        EXPECT_EQ(control<QLineEdit>(sheet, general, 1006)->text(), "\"/var/log/my");
        EXPECT_FALSE(control<QCheckBox>(sheet, general, 1018)->isChecked());
        type_over(control<QLineEdit>(sheet, general, 1007), "client.log");
        QTest::keyClick(control<QCheckBox>(sheet, general, 1019), Qt::Key_Space);
        click_ok(sheet);
      });

  EXPECT_EQ(status, done);
  EXPECT_THAT(dialogs.messages, ElementsAre());
  // Tracing was never shown, so its level stays as the file had it.
  EXPECT_EQ(written(),
            "# Tarvix client\r\n"
            "trace_level_client = u\r\n"
            "SQLNET.EXPIRE_TIME = 10\r\n"
            "LOG_FILE_CLIENT = client.log\r\n"
            "LOG_DIRECTORY_CLIENT = \"/var/log/my client\"\r\n"
            "AUTOMATIC_IPC = OFF\r\n"
            "DISABLE_OOB = OFF\r\n"
            "USE_DEDICATED_SERVER = ON\r\n"
            "TRACE_UNIQUE_CLIENT = OFF\r\n");
}

TEST_F(Editor, KeepsEveryCommentOfTheFileWhereItStood) {
  // The four check box parameters are listed because OK appends those that are missing, and the
  // first run could then not give back identical bytes.
  const std::string contents =
      "# A comment\n"
      "TRACE_LEVEL_CLIENT   = ADMIN            # while we debug\n"
      "NAMES.DIRECTORY_PATH = (KTPNAMES,\n"
      "  # the server comes second\n"
      "  ZNAMES)\n"
      "AUTOMATIC_IPC = ON\nDISABLE_OOB = OFF\nUSE_DEDICATED_SERVER = OFF\nTRACE_UNIQUE_CLIENT = "
      "OFF\n";
  EXPECT_EQ(edit(contents, [](VxeSheet& sheet) { click_ok(sheet); }), done);
  EXPECT_EQ(written(), contents);

  // The second run starts again from the same contents, since edit() writes the file anew. It
  // changes one commented value and removes the first method of the commented list.
  EXPECT_EQ(edit(contents,
                 [](VxeSheet& sheet) {
                   show_page(sheet, tracing);
                   auto* level = control<QComboBox>(sheet, tracing, 1031);
                   level->setCurrentIndex(level->findText("USER"));
                   show_page(sheet, name_resolution);
                   control<QListWidget>(sheet, name_resolution, 1028)->setCurrentRow(0);
                   control<QPushButton>(sheet, name_resolution, 1027)->click();
                   click_ok(sheet);
                 }),
            done);
  // A changed line loses its padding before the equals sign but keeps the gap before its comment.
  // The list shrinks to one line, and the comment that stood inside it follows on the next.
  EXPECT_EQ(written(),
            "# A comment\n"
            "TRACE_LEVEL_CLIENT = USER            # while we debug\n"
            "NAMES.DIRECTORY_PATH = (ZNAMES)\n"
            "  # the server comes second\n"
            "AUTOMATIC_IPC = ON\nDISABLE_OOB = OFF\nUSE_DEDICATED_SERVER = "
            "OFF\nTRACE_UNIQUE_CLIENT = OFF\n");
}

TEST_F(Editor, CancelLeavesEveryFileAsItWas) {
  const std::string contents = "LOG_FILE_CLIENT = old.log\n";
  // Changes are pending on two pages when Cancel is clicked, so having left a page must not have
  // saved anything.
  const ExitStatus status = edit(contents, [](VxeSheet& sheet) {
    type_over(control<QLineEdit>(sheet, general, 1007), "new.log");
    show_page(sheet, name_resolution);
    control<QPushButton>(sheet, name_resolution, 1026)->click();
    click_cancel(sheet);
  });

  EXPECT_EQ(status, done);
  EXPECT_EQ(written(), contents);
  // One directory entry, the file itself, shows that no temporary or backup file was left beside
  // it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path("network/admin")), {}), 1);
}

TEST_F(Editor, KeepsTextThatIsNoUtf8AsTheFileHasIt) {
  // The lone byte E9 is not valid UTF-8. The escapes end where intended because neither '.' nor
  // ')' is a hex digit.
  const ExitStatus status =
      edit("LOG_FILE_CLIENT = caf\xE9.log\nNAMES.DIRECTORY_PATH = (KTPNAMES, z\xE9)\n",
           [](VxeSheet& sheet) {
             show_page(sheet, name_resolution);
             auto* path = control<QListWidget>(sheet, name_resolution, 1028);
             path->setCurrentRow(0);
             control<QPushButton>(sheet, name_resolution, 1027)->click();
             click_ok(sheet);
           });

  EXPECT_EQ(status, done);
  // The log name is never touched, but the list is written anew without KTPNAMES, so its remaining
  // entry must survive the way into the list widget and back. Only the beginning is compared, as
  // check box lines follow.
  const std::string kept = "LOG_FILE_CLIENT = caf\xE9.log\nNAMES.DIRECTORY_PATH = (z\xE9)\n";
  EXPECT_EQ(written().substr(0, kept.size()), kept);
}

TEST_F(Editor, FillsALevelWithTheItemThatItBegins) {
  const ExitStatus status =
      edit("TRACE_LEVEL_CLIENT = u\nVXPROBE.TRACE_LEVEL = 4\n", [](VxeSheet& sheet) {
        // Showing the page is what turns `u` into USER in the saved file; a tracing page that is
        // never shown leaves the abbreviation alone.
        show_page(sheet, tracing);
        EXPECT_EQ(control<QComboBox>(sheet, tracing, 1031)->currentText(), "USER");
        EXPECT_EQ(control<QComboBox>(sheet, tracing, 1032)->currentText(), "4");
        show_page(sheet, encryption);
        EXPECT_EQ(control<QComboBox>(sheet, encryption, 1032)->currentText(), "");
        show_page(sheet, checksumming);
        auto* level = control<QComboBox>(sheet, checksumming, 1030);
        level->setFocus();
        QTest::keyClicks(level, "REQUIRED");
        click_ok(sheet);
      });

  EXPECT_EQ(status, done);
  // The encryption level was shown but stayed empty, so it gets no line. The two spaces before the
  // last equals sign belong to the expected bytes.
  EXPECT_EQ(written(),
            "TRACE_LEVEL_CLIENT = USER\n"
            "VXPROBE.TRACE_LEVEL = 4\n"
            "AUTOMATIC_IPC = ON\n"
            "DISABLE_OOB = OFF\n"
            "USE_DEDICATED_SERVER = OFF\n"
            "TRACE_UNIQUE_CLIENT = OFF\n"
            "TARVIX.CRYPTO_CHECKSUM_CLIENT  = REQUIRED\n");
}

TEST_F(Editor, ShowsTheNamingPathInItsOrderAndMovesMethodsBetweenTheLists) {
  const ExitStatus status =
      edit("NAMES.DIRECTORY_PATH = (KTPNAMES, ZNAMES)\n", [](VxeSheet& sheet) {
        show_page(sheet, name_resolution);
        auto* available = control<QListWidget>(sheet, name_resolution, 1025);
        auto* path = control<QListWidget>(sheet, name_resolution, 1028);
        auto* add = control<QPushButton>(sheet, name_resolution, 1026);
        auto* description = control<QLabel>(sheet, name_resolution, 1029);
        // Both methods are already in the path, which leaves nothing to offer, nothing to describe
        // and nothing to add.
        EXPECT_EQ(entries(path), QStringList({"KTPNAMES", "ZNAMES"}));
        EXPECT_EQ(available->count(), 0);
        EXPECT_EQ(description->text(), "");
        EXPECT_FALSE(add->isEnabled());

        // A double click moves the entry to the other list and selects it there, which fills the
        // description and enables the add button. Adding appends at the end: (KTPNAMES, ZNAMES)
        // becomes (ZNAMES), then (ZNAMES, KTPNAMES).
        double_click(path, "KTPNAMES");
        EXPECT_EQ(entries(available), QStringList({"KTPNAMES"}));
        EXPECT_EQ(description->text(), "KTPNAMES");
        EXPECT_TRUE(add->isEnabled());
        add->click();
        EXPECT_EQ(entries(path), QStringList({"ZNAMES", "KTPNAMES"}));
        click_ok(sheet);
      });

  EXPECT_EQ(status, done);
  EXPECT_THAT(written(), HasSubstr("NAMES.DIRECTORY_PATH = (ZNAMES, KTPNAMES)\n"));
}

TEST_F(Editor, MatchesAServiceByTheBeginningOfItsName) {
  const ExitStatus status =
      edit("TARVIX.AUTHENTICATION_SERVICES = (KERBEROS)\n", [](VxeSheet& sheet) {
        show_page(sheet, authentication);
        auto* available = control<QListWidget>(sheet, authentication, 1011);
        auto* selected = control<QListWidget>(sheet, authentication, 1012);
        auto* remove = control<QPushButton>(sheet, authentication, 1014);
        // KERBEROS is the beginning of KERBEROS5, so the file's entry takes that one's place: it
        // is shown as the file spells it, and the longer name is no longer offered.
        EXPECT_EQ(entries(selected), QStringList({"KERBEROS"}));
        EXPECT_FALSE(entries(available).contains("KERBEROS5"));
        // Where the removed entry stood.
        EXPECT_EQ(selected_entry(available), "FORTEZZA");
        EXPECT_EQ(control<QLabel>(sheet, authentication, 1015)->text(),
                  "Fortezza Authentication Adapter");

        remove->click();
        // The selected list is empty now, so there is nothing left to remove. The entry comes back
        // at the end of the offered ones, still in the file's spelling.
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_EQ(entries(available).last(), "KERBEROS");
        // It keeps the description of the entry that it matched.
        select_entry(available, "KERBEROS");
        EXPECT_EQ(control<QLabel>(sheet, authentication, 1015)->text(),
                  "Kerberos Authentication Adapter");
        // BULL alone is moved over, so the saved list must name it and no longer KERBEROS.
        select_entry(available, "BULL");
        control<QPushButton>(sheet, authentication, 1013)->click();
        click_ok(sheet);
      });

  EXPECT_EQ(status, done);
  EXPECT_THAT(written(), HasSubstr("TARVIX.AUTHENTICATION_SERVICES = (BULL)\n"));
}

TEST_F(Editor, AddsNothingWhenNothingIsSelected) {
  const ExitStatus status = edit("TARVIX.ENCRYPTION_TYPES_CLIENT = (OTHER)\n", [](VxeSheet& sheet) {
    show_page(sheet, encryption);
    auto* available = control<QListWidget>(sheet, encryption, 1033);
    // OTHER matches none of the offered types. Nothing was taken out of that list, so no neighbour
    // is selected, and the click on the add button below has to leave both lists as they are.
    EXPECT_EQ(selected_entry(available), "");
    control<QPushButton>(sheet, encryption, 1034)->click();
    EXPECT_EQ(available->count(), 4);
    auto* selected = control<QListWidget>(sheet, encryption, 1036);
    EXPECT_EQ(entries(selected), QStringList({"OTHER"}));

    // An entry that the editor does not know can still be moved out and back again without being
    // lost; it merely has no description.
    double_click(selected, "OTHER");
    select_entry(available, "OTHER");
    EXPECT_EQ(control<QLabel>(sheet, encryption, 1037)->text(), "");
    double_click(available, "OTHER");
    EXPECT_EQ(entries(selected), QStringList({"OTHER"}));
    click_ok(sheet);
  });

  EXPECT_EQ(status, done);
  EXPECT_THAT(written(), HasSubstr("TARVIX.ENCRYPTION_TYPES_CLIENT = (OTHER)\n"));
}

TEST_F(Editor, KeepsTheUserOnThePageUntilEveryValueCanBeStored) {
  // The limit is 12 characters and the file's name has 17. Typing x is refused because the text is
  // over the limit already. Backspace leaves 16 characters, which now count as the user's edit, so
  // OK complains and the sheet stays open.
  const ExitStatus status = edit("LOG_FILE_CLIENT = much_too_long.log\n", [this](VxeSheet& sheet) {
    auto* name = control<QLineEdit>(sheet, general, 1007);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, "x");
    EXPECT_EQ(name->text(), "much_too_long.log");
    // Shorter, but still too long: now the user's own text.
    QTest::keyClick(name, Qt::Key_Backspace);
    click_ok(sheet);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_THAT(dialogs.messages, ElementsAre("Please enter no more than 12 characters."));

    // Of the 16 letters typed, the field takes the first 12, a to l.
    type_over(name, "abcdefghijklmnop");
    EXPECT_EQ(name->text(), "abcdefghijkl");
    type_over(control<QLineEdit>(sheet, general, 1016), "two words");
    // The space cannot be stored, so the click on the tab raises a message and the general page
    // stays in front.
    show_page(sheet, tracing);
    EXPECT_EQ(sheet.tabs()->currentIndex(), general);
    click_ok(sheet);
    EXPECT_TRUE(sheet.isVisible());
    // The messages so far are one for the long name, one for the refused tab and one for the
    // refused OK. The assertion guards the index below; when it fails it leaves the callback, and
    // run_with_sheet closes the sheet.
    ASSERT_EQ(dialogs.messages.size(), 3U);
    EXPECT_THAT(dialogs.messages[2], HasSubstr("\"two words\" cannot be stored as entered"));

    type_over(control<QLineEdit>(sheet, general, 1016), "one");
    click_ok(sheet);
  });

  EXPECT_EQ(status, done);
  EXPECT_THAT(written(), HasSubstr("LOG_FILE_CLIENT = abcdefghijkl\n"));
  EXPECT_THAT(written(), HasSubstr("TARVIX.CLIENT_REGISTRATION = one\n"));
}

TEST_F(Editor, TakesALongLogFileNameThatTheFileHoldsAsItIs) {
  const std::string contents = "LOG_FILE_CLIENT = much_too_long.log\n";
  // The same 17 characters are accepted here both when leaving the page and on OK, because the
  // user has not edited them: the limit applies to new text, not to what the file holds.
  const ExitStatus status = edit(contents, [](VxeSheet& sheet) {
    EXPECT_EQ(control<QLineEdit>(sheet, general, 1007)->text(), "much_too_long.log");
    show_page(sheet, tracing);
    EXPECT_EQ(sheet.tabs()->currentIndex(), tracing);
    show_page(sheet, general);
    click_ok(sheet);
    EXPECT_FALSE(sheet.isVisible());
  });

  EXPECT_EQ(status, done);
  EXPECT_THAT(dialogs.messages, ElementsAre());
  // Only the beginning is compared, since OK appends the check box values.
  EXPECT_THAT(written(), ::testing::StartsWith(contents));
}

TEST_F(Editor, SetsDirectoriesThroughTheChooser) {
  // The answers are used in this order: a directory that can be stored, one whose space makes it
  // unusable, and Cancel. The second must leave the field at the first answer, the third must
  // leave the trace directory empty.
  dialogs.directories = {"/var/log/tarvix", "/my logs", std::nullopt};
  const ExitStatus status = edit("", [](VxeSheet& sheet) {
    auto* directory = control<QLineEdit>(sheet, general, 1006);
    EXPECT_TRUE(directory->isReadOnly());
    control<QPushButton>(sheet, general, 1011)->click();
    EXPECT_EQ(directory->text(), "/var/log/tarvix");
    control<QPushButton>(sheet, general, 1011)->click();
    EXPECT_EQ(directory->text(), "/var/log/tarvix");
    show_page(sheet, tracing);
    control<QPushButton>(sheet, tracing, 1010)->click();
    EXPECT_EQ(control<QLineEdit>(sheet, tracing, 1002)->text(), "");
    click_ok(sheet);
  });

  EXPECT_EQ(status, done);
  // Both log requests start in the same folder, although the field held /var/log/tarvix by the
  // second one: the chooser does not start from the field's value.
  const Choice log{"Select log directory", home.path("network/log")};
  EXPECT_THAT(dialogs.choices,
              ElementsAre(log, log, Choice{"Select trace directory", home.path("network/trace")}));
  // One message for three answers: the refused directory is reported, while Cancel passes
  // silently.
  EXPECT_THAT(dialogs.messages, ElementsAre(HasSubstr("\"/my logs\" cannot be stored")));
  // A file that was empty gets CRLF endings. The cancelled trace directory adds no line.
  EXPECT_EQ(written(),
            "AUTOMATIC_IPC = ON\r\n"
            "DISABLE_OOB = OFF\r\n"
            "USE_DEDICATED_SERVER = OFF\r\n"
            "TRACE_UNIQUE_CLIENT = OFF\r\n"
            "LOG_DIRECTORY_CLIENT = /var/log/tarvix\r\n");
}

TEST_F(Editor, AsksWhereToSaveWhenNoFileWasRead) {
  // The first answer cancels the question of which file to open, the second names the folder to
  // save in.
  dialogs.directories = {std::nullopt, QString::fromStdString(home.path("work"))};
  const ExitStatus status = run_with_sheet("", dialogs, [](VxeSheet& sheet) {
    // The box starts ticked, so one press of Space gives AUTOMATIC_IPC = OFF below.
    QTest::keyClick(control<QCheckBox>(sheet, general, 1018), Qt::Key_Space);
    click_ok(sheet);
  });

  EXPECT_EQ(status, done);
  const std::string admin = home.path("network/admin");
  EXPECT_THAT(dialogs.choices,
              ElementsAre(Choice{"Select tarvix.zlk Directory", admin},
                          Choice{"Save As - Directory for tarvix.zlk file", admin}));
  EXPECT_THAT(dialogs.messages,
              ElementsAre("No Initial File Choosen.  Will prompt with Save As at end."));
  EXPECT_EQ(home.read("work/tarvix.zlk"),
            "AUTOMATIC_IPC = OFF\r\n"
            "DISABLE_OOB = OFF\r\n"
            "USE_DEDICATED_SERVER = OFF\r\n"
            "TRACE_UNIQUE_CLIENT = OFF\r\n");
  struct stat status_of_file {};
  ASSERT_EQ(::stat(home.path("work/tarvix.zlk").c_str(), &status_of_file), 0);
  // The mask drops the file type and keeps the permission bits. A newly made file must be readable
  // and writable by its owner alone.
  EXPECT_EQ(status_of_file.st_mode & 07777, 0600U);
}

TEST_F(Editor, StartsTheChooserInTheFolderThatKtpAdminNames) {
  // The variable is set for this run only and cleared before the checks, because a failed
  // assertion returns early and would leave it set for later tests in the process.
  const std::string admin = home.path("elsewhere/admin");
  ::setenv("KTP_ADMIN", admin.c_str(), 1);
  const ExitStatus status =
      run_with_sheet("", dialogs, [](VxeSheet& sheet) { click_cancel(sheet); });
  ::unsetenv("KTP_ADMIN");

  EXPECT_EQ(status, done);
  // Calling front() on an empty vector is undefined, so the test has to stop here if nothing was
  // asked.
  ASSERT_FALSE(dialogs.choices.empty());
  EXPECT_EQ(dialogs.choices.front(), (Choice{"Select tarvix.zlk Directory", admin}));
}

TEST_F(Editor, WritesOverAFileFoundAtTheNewPlaceOnlyWhenTheUserSaysSo) {
  // Both rounds share one fixture, so the target file, the answers and the messages are set up
  // again each time. Declining is no error: the status is `done` in both rounds.
  for (const bool yes : {false, true}) {
    home.write("work/tarvix.zlk", "KEEP = me\n");
    dialogs.directories = {QString::fromStdString(home.path("work"))};
    dialogs.answer_yes = yes;
    dialogs.messages.clear();
    const ExitStatus status = run_with_sheet(QString::fromStdString(home.path("user/none.zlk")),
                                             dialogs, [](VxeSheet& sheet) { click_ok(sheet); });

    EXPECT_EQ(status, done);
    ASSERT_EQ(dialogs.messages.size(), 2U);
    EXPECT_THAT(dialogs.messages[0],
                HasSubstr("A tarvix.zlk file was not found. Will prompt with Save As at end."));
    EXPECT_EQ(dialogs.messages[1], "tarvix.zlk file found at this location.  Write over it?");
    // The old text must still be there exactly when the answer was no, so the comparison is
    // expected to equal `!yes`.
    EXPECT_EQ(home.read("work/tarvix.zlk") == "KEEP = me\n", !yes);
  }
}

TEST_F(Editor, TellsTheUserAndEndsWithStatusOneWhenTheFileCannotBeWritten) {
  // This makes 2 + 4000 + 1 = 4003 bytes, well over the limit of 1000 set below. SIGXFSZ would by
  // default end the process; once it is ignored, the write fails with "File too large" instead.
  const std::string contents = "# " + std::string(4000, '-') + "\n";
  // A file size limit fails the writes as a full disk would.
  ASSERT_NE(std::signal(SIGXFSZ, SIG_IGN), SIG_ERR);
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Written while the old limit still holds, as the test's own write would otherwise fail too.
  home.write(file, contents);
  // Only the soft limit is lowered. With the hard limit unchanged, the process may raise it again
  // without special rights.
  const struct rlimit small { 1000, limit.rlim_max };
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const ExitStatus status = run_with_sheet(path(), dialogs, [](VxeSheet& sheet) {
    type_over(control<QLineEdit>(sheet, general, 1007), "new.log");
    click_ok(sheet);
  });
  // Restored before the checks, so that an assertion that returns early cannot leave later tests
  // with the small limit.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);

  EXPECT_EQ(status, not_written);
  ASSERT_EQ(dialogs.messages.size(), 1U);
  EXPECT_THAT(dialogs.messages[0], HasSubstr("Failed to write to file"));
  EXPECT_THAT(dialogs.messages[0], HasSubstr("File too large"));
  // The file is longer than the limit, so finding it whole shows that the failed save did not cut
  // it short.
  EXPECT_EQ(written(), contents);
}

TEST_F(Editor, SavesAFileThatTheUserMayWriteInAFolderThatTheyMayNot) {
  // Mode 0666 lets the user write the file, but the folder takes no new one, so the save cannot
  // depend on making a second file there and renaming it.
  const ExitStatus status = save_as_user_without_folder_rights("LOG_FILE_CLIENT = old.log\n", 0666);

  EXPECT_EQ(status, done);
  EXPECT_THAT(dialogs.messages, ElementsAre());
  EXPECT_THAT(written(), ::testing::StartsWith("LOG_FILE_CLIENT = new.log\nAUTOMATIC_IPC = ON\n"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path("network/admin")), {}), 1);
}

TEST_F(Editor, SaysThatAReadOnlyFileCannotBeWritten) {
  const std::string contents = "LOG_FILE_CLIENT = old.log\n";
  // With 0444 the file cannot be opened for writing and no replacement can be made beside it. The
  // save must then fail, give the system's reason and leave the contents alone.
  const ExitStatus status = save_as_user_without_folder_rights(contents, 0444);

  EXPECT_EQ(status, not_written);
  ASSERT_EQ(dialogs.messages.size(), 1U);
  EXPECT_THAT(dialogs.messages[0],
              HasSubstr("Failed to open existing tarvix.zlk file for writing variable values"));
  EXPECT_THAT(dialogs.messages[0], HasSubstr("Permission denied"));
  EXPECT_EQ(written(), contents);
}

TEST_F(Editor, OffersHelpAndNothingToApply) {
  // An empty file still counts as a file that was read, so no chooser comes up before the sheet.
  const ExitStatus status = edit("", [](VxeSheet& sheet) {
    auto* buttons = sheet.findChild<QDialogButtonBox*>();
    EXPECT_FALSE(buttons->button(QDialogButtonBox::Apply)->isEnabled());
    // Help does not close the sheet, so the callback still has to cancel it.
    QTest::mouseClick(buttons->button(QDialogButtonBox::Help), Qt::LeftButton);
    EXPECT_EQ(sheet.windowTitle(), "Tarvix.zlk Editor");
    click_cancel(sheet);
  });

  EXPECT_EQ(status, done);
  EXPECT_EQ(dialogs.help_requests, 1);
}

}  // namespace
}  // namespace vxe::testing
