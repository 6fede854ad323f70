/*
 * Drives the main window, its pages and its dialogs by triggering commands and by clicking or
 * typing into controls found by their numeric object names. Apart from one test of library paths,
 * each test starts from a test::StatusWindow, which supplies a home folder, a program and a frame.
 * A modal dialog holds up the call that opens it, so its handler is given to test::on_next_dialog
 * before that call, copies what the test needs and closes the dialog. Work that ends later, in a
 * timer or another process, is awaited with QTRY_VERIFY.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

#include "tests/support/listener.h"
#include "vxstat/core/report.h"
#include "vxstat/tests/window_fixture.h"
#include "vxstat/window/dialogs.h"
#include "vxstat/window/printing.h"
#include "vxstat/window/tips.h"

namespace {

using test::child;
using test::pdf_text;
using testing::HasSubstr;
using vxstat::command::naming_details;
using vxstat::command::security_details;

QStringList tab_titles(const QTabWidget& sheet) {
  QStringList titles;
  for (int index = 0; index < sheet.count(); ++index) titles << sheet.tabText(index);
  return titles;
}

TEST(MainFrame, AddsAndRemovesThePagesInTheOrderOfTheCommands) {
  test::StatusWindow window;
  auto& sheet = window.frame->sheet();
  EXPECT_EQ(tab_titles(sheet), QStringList({"General", "Protocol Adapters"}));

  // The three security pages take the indexes 2 to 4 and the naming page follows at 5, since new
  // pages go behind those already there.
  window.frame->command(security_details)->trigger();
  window.frame->command(naming_details)->trigger();
  EXPECT_EQ(tab_titles(sheet), QStringList({"General", "Protocol Adapters", "Checksumming Services",
                                            "Authentication Services", "Encryption Services",
                                            "Name Resolution Services"}));

  // Index 3 is one of the pages that the next trigger removes, so the sheet has to fall back to
  // the first page.
  sheet.setCurrentIndex(3);
  window.frame->command(security_details)->trigger();
  EXPECT_EQ(sheet.currentIndex(), 0);
  EXPECT_FALSE(window.frame->command(security_details)->isChecked());
  // By now the naming page has moved up to index 2. Adding the security pages again leaves it
  // there, so the order follows the triggers and not a fixed ranking.
  window.frame->command(security_details)->trigger();
  EXPECT_EQ(sheet.tabText(2), "Name Resolution Services");
}

/// Puts the pointer on a point of a widget, and tells the widget that it moved
/// there.
void move_pointer(QWidget& widget, QPoint at) {
  const QPoint global = widget.mapToGlobal(at);
  // Moving the cursor need not deliver an event to the widget, so the move is also sent directly,
  // and is handled before sendEvent returns.
  QCursor::setPos(global);
  QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(global), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&widget, &move);
}

TEST(MainFrame, ShowsAToolbarTipAfterThePointerRestsOnAButton) {
  test::StatusWindow window;
  auto& toolbar = window.frame->toolbar();
  QWidget& button =
      *toolbar.widgetForAction(window.frame->command(vxstat::command::generate_report));
  QElapsedTimer clock;

  // The clock starts before the move, so the measured time covers the whole delay. The 50 ms taken
  // off below allow for a timer that fires a little early.
  clock.start();
  move_pointer(button, button.rect().center());
  EXPECT_EQ(window.frame->statusBar()->currentMessage(),
            window.frame->command(vxstat::command::generate_report)->statusTip());
  // The tip's timer needs a running event loop, which QTRY_VERIFY provides while it retries.
  QTRY_VERIFY(toolbar.tip() != nullptr);
  EXPECT_GE(clock.elapsed(), vxstat::TipToolBar::show_delay_ms - 50);
  EXPECT_EQ(toolbar.tip()->text(), "Generate Report");
  // The tip's position is compared in the frame's coordinates, so the button's corner is mapped
  // there first. The tip sits 3 pixels to the right of that corner and 3 below it.
  EXPECT_EQ(toolbar.tip()->pos(),
            button.mapTo(window.frame.get(), button.rect().bottomLeft()) + QPoint(3, 3));

  move_pointer(toolbar, QPoint(toolbar.width() - 2, toolbar.height() / 2));
  QTRY_VERIFY(toolbar.tip() == nullptr);
  EXPECT_EQ(window.frame->statusBar()->currentMessage(), "Ready");
}

TEST(MainFrame, ShowsTheProgramsOwnIconInItsAboutBox) {
  test::StatusWindow window;
  QImage shown;
  QString text;
  // The handler has to be set before the trigger below, and it copies the icon and the text
  // because the box may be gone afterwards.
  test::on_next_dialog([&](QDialog& about) {
    auto& box = dynamic_cast<QMessageBox&>(about);
    shown = box.iconPixmap().toImage();
    text = box.text();
    box.accept();
  });
  window.frame->findChild<QAction*>("57664")->trigger();

  EXPECT_EQ(text, "Zelkor Tessaly\nVersion 2.3.2.1.0 Production");
  const QImage icon = window.resources->image(VXSTR_PROGRAM_ICON).pixmap(32, 32).toImage();
  // Two null images compare equal, so without this check a missing icon would pass the comparison
  // below.
  EXPECT_EQ(icon.size(), QSize(32, 32));
  EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
            icon.convertToFormat(QImage::Format_ARGB32));
}

TEST(MainFrame, ShowsTheChangedParameterFileAfterActivation) {
  test::StatusWindow window("TRACE_LEVEL_CLIENT = user\nTARVIX.CLIENT_REGISTRATION = first\n");
  // The reference is kept across the activations, so the page must update this label in place and
  // not build a new one.
  auto& level = child<QLabel>(window.frame->sheet(), "1038");
  EXPECT_EQ(level.text(), "USER");

  window.home.write("user/tarvix.zlk", "TRACE_LEVEL_CLIENT = admin\n");
  window.frame->activated();
  EXPECT_EQ(level.text(), "ADMIN");
  EXPECT_TRUE(child<QPushButton>(window.frame->sheet(), "1022").isEnabled());

  // The file has not changed since the last activation, so the planted text must survive. A
  // refresh on each activation would put ADMIN back.
  level.setText("untouched");
  window.frame->activated();
  EXPECT_EQ(level.text(), "untouched");
}

TEST(MainFrame, KeepsAPageErrorInTheStatusLineUntilItIsLeft) {
  test::StatusWindow window("NAMES.DIRECTORY_PATH = (hosts)\n");
  window.frame->command(naming_details)->trigger();
  auto& sheet = window.frame->sheet();
  const QString error = window.program->message(1011);

  sheet.setCurrentIndex(2);
  EXPECT_EQ(window.frame->statusBar()->currentMessage(), error);
  // Showing and clearing a message imitates a command's prompt that comes and goes. The page's
  // error has to return afterwards, not Ready.
  window.frame->statusBar()->showMessage("a command's prompt");
  window.frame->statusBar()->clearMessage();
  EXPECT_EQ(window.frame->statusBar()->currentMessage(), error);

  sheet.setCurrentIndex(0);
  EXPECT_EQ(window.frame->statusBar()->currentMessage(), "Ready");

  // Once the parameter file names only installed methods, the error is gone.
  sheet.setCurrentIndex(2);
  window.home.write("user/tarvix.zlk", "NAMES.DIRECTORY_PATH = (ktpnames)\n");
  window.frame->activated();
  EXPECT_EQ(window.frame->statusBar()->currentMessage(), "Ready");
}

TEST(SecurityPages, ShowTheInstalledAndSelectedServices) {
  test::StatusWindow window(
      "TARVIX.CRYPTO_CHECKSUM_CLIENT = requested\n"
      "TARVIX.CRYPTO_CHECKSUM_TYPES_CLIENT = (MD5)\n"
      "TARVIX.ENCRYPTION_CLIENT = accepted\n"
      "TARVIX.ENCRYPTION_TYPES_CLIENT = (DES40, RC4_56)\n"
      "TARVIX.AUTHENTICATION_SERVICES = (secureid, KERBEROS5)\n"
      "TARVIX.SERVER_AUTHENTICATION = required\n");
  window.frame->command(security_details)->trigger();
  auto& sheet = window.frame->sheet();
  // Each page's controls by the ids of its own dialog.
  const struct {
    int tab;
    const char* page;
    // Object names of the controls on this page. An id such as 1022 is a list here and a push
    // button on another page, so the lookups start from the page.
    const char* installed;
    const char* selected;
    const char* description;
    const char* level;
    // Names in list order with duplicates kept, so a service installed twice is expected twice.
    QStringList installed_names;
    int first_description;
    const char* level_text;
  } pages[] = {
      {2, "111", "1013", "1012", "1011", "1015", {"MD5"}, 40, "REQUESTED"},
      {3, "113", "1022", "1021", "1024", "1023", {"SECUREID", "NTS", "SECUREID"}, 50, "REQUIRED"},
      {4, "112", "1017", "1018", "1019", "1016", {"DES40", "RC4_40", "RC4_56"}, 30, "ACCEPTED"},
  };
  for (const auto& expected : pages) {
    SCOPED_TRACE(expected.page);
    sheet.setCurrentIndex(expected.tab);
    QWidget& page = *sheet.currentWidget();
    EXPECT_EQ(page.objectName(), expected.page);
    const auto& installed = child<QListWidget>(page, expected.installed);
    QStringList names;
    for (int row = 0; row < installed.count(); ++row) names << installed.item(row)->text();
    EXPECT_EQ(names, expected.installed_names);  // KERBEROS5 lacks its library
    EXPECT_EQ(child<QLabel>(page, expected.description).text(),
              window.program->message(expected.first_description));
    // item(0) is null for an empty list, so the parameters above must select at least one
    // installed service for each page.
    EXPECT_EQ(child<QListWidget>(page, expected.selected).item(0)->text(),
              expected.installed_names.front());
    EXPECT_EQ(child<QLabel>(page, expected.level).text(), expected.level_text);
  }

  sheet.setCurrentIndex(3);
  QWidget& authentication = *sheet.currentWidget();
  // Of the two SECUREID entries the later one's library is shown.
  EXPECT_EQ(child<QLabel>(authentication, "1014").text().toStdString(),
            window.home.path("lib/libvxxport.so"));
  EXPECT_EQ(window.frame->statusBar()->currentMessage(), window.program->message(1041));
}

TEST(TestConnectionDialog, ResolvesTestsAndTracesAsAsked) {
  test::StatusWindow window;
  const test::Listener listener;
  // The name leads to the running listener, which therefore has to live until the connection has
  // been tested.
  window.home.add_name("live", "(DESCRIPTION=" + listener.address() + "(CONNECT_DATA=(SID=x)))");
  vxstat::TestConnectionDialog dialog(*window.program, window.frame.get());
  dialog.show();
  auto& test_button = child<QPushButton>(dialog, "1042");
  auto& close = child<QPushButton>(dialog, "2");

  // One typed letter enables the test button and makes it the default. Deleting the letter hands
  // the default back to the other button, so Enter does not land on a disabled one.
  QTest::keyClicks(&child<QLineEdit>(dialog, "1037"), "l");
  EXPECT_TRUE(test_button.isEnabled() && test_button.isDefault() && !close.isDefault());
  QTest::keyClick(&child<QLineEdit>(dialog, "1037"), Qt::Key_Backspace);
  EXPECT_TRUE(!test_button.isEnabled() && close.isDefault());

  QTest::keyClicks(&child<QLineEdit>(dialog, "1037"), "live");
  child<QCheckBox>(dialog, "1021").setChecked(true);
  test::click(dialog, "1041");
  EXPECT_EQ(child<QLabel>(dialog, "1034").text(), "KTPNAMES");
  EXPECT_THAT(child<QPlainTextEdit>(dialog, "1039").toPlainText().toStdString(),
              testing::StartsWith("(DESCRIPTION=\n   (ADDRESS=\n"));
  EXPECT_THAT(child<QLineEdit>(dialog, "1040").text().toStdString(),
              testing::EndsWith("TSYREPRT.trc"));
  EXPECT_TRUE(child<QPushButton>(dialog, "1022").isEnabled());

  test::click(dialog, "1042");
  EXPECT_EQ(child<QLabel>(dialog, "1033").text(), window.program->message(505));
  child<QCheckBox>(dialog, "1021").setChecked(false);
  EXPECT_FALSE(child<QPushButton>(dialog, "1022").isEnabled());
}

TEST(ReportDialog, OffersTheFilesThatAreThereAndWritesThemAfterTheReport) {
  // The secret stands two lines below its name, behind a comment, so masking the name's own line
  // would not be enough.
  test::StatusWindow window("TARVIX.CRYPTO_SEED =\n# my seed\n(not-for-others)\n");
  const std::string report = window.home.path("work/TSYREPRT.RPT");
  // The callback supplies the file name without asking anyone. It refers to report, which must
  // outlive the dialog.
  vxstat::ReportDialog dialog(*window.program, window.frame.get(),
                              [&](QWidget*) { return QString::fromStdString(report); });
  dialog.show();
  auto& system = child<QCheckBox>(dialog, "1073");
  EXPECT_FALSE(system.isEnabled() || system.isChecked());

  child<QRadioButton>(dialog, "1040").click();
  EXPECT_TRUE(system.isEnabled() && system.isChecked());
  EXPECT_FALSE(child<QCheckBox>(dialog, "1074").isEnabled());
  EXPECT_FALSE(child<QCheckBox>(dialog, "1075").isEnabled());  // nothing was traced
  test::click(dialog, "1045");

  const std::string written = window.home.read("work/TSYREPRT.RPT");
  EXPECT_THAT(written, HasSubstr(window.program->config.message(127)));
  EXPECT_THAT(written, HasSubstr(window.home.path("network/admin/tarvix.zlk") + "\n"));
  EXPECT_THAT(written, HasSubstr("TARVIX.CRYPTO_SEED = ********"));
  EXPECT_THAT(written, testing::Not(HasSubstr("not-for-others")));
  EXPECT_THAT(written, testing::Not(HasSubstr("my seed")));
}

TEST(ReportDialog, PrintsTheCoverPageAndTheReportToAPdfFile) {
  test::StatusWindow window("TRACE_LEVEL_CLIENT = user\n");
  const std::string pdf = window.home.path("work/report.pdf");
  // Printing to a PDF file needs no device. The settings belong to the program's printer, so they
  // are made before the dialog prints.
  window.program->printer->setOutputFormat(QPrinter::PdfFormat);
  window.program->printer->setOutputFileName(QString::fromStdString(pdf));
  vxstat::ReportDialog dialog(*window.program, window.frame.get());
  dialog.show();
  child<QRadioButton>(dialog, "1039").click();

  // The first attempt is cancelled in the print dialog. It must leave no file behind, and the
  // report dialog must work for a second attempt.
  test::on_next_dialog([](QDialog& print) { test::click(print, "2"); });
  test::click(dialog, "1045");
  EXPECT_FALSE(std::filesystem::exists(pdf));

  test::on_next_dialog([](QDialog& print) {
    child<QCheckBox>(print, "1048").setChecked(true);
    child<QLineEdit>(print, "1059").setText("Dana Reyes");
    print.accept();
  });
  test::click(dialog, "1045");

  const std::string text = pdf_text(pdf);
  EXPECT_THAT(text, HasSubstr("Dana Reyes"));
  EXPECT_THAT(text, HasSubstr(window.program->config.message(153)));
  EXPECT_THAT(text, HasSubstr(window.program->config.message(127)));
  EXPECT_THAT(text,
              HasSubstr("\f"));  // the report begins on a page after the cover
  ASSERT_NE(text.find("Dana Reyes"), std::string::npos);
  EXPECT_LT(text.find("Dana Reyes"), text.find(window.program->config.message(109)));
  // The system parameter file, checked by default, comes after the report in
  // the same file.
  const auto report_end = text.find(window.program->config.message(114));
  // The search starts at the end of the report, because an earlier mention of the path would prove
  // nothing about the order. If report_end is npos, this finds nothing either.
  const auto appended = text.find(window.home.path("network/admin/tarvix.zlk"), report_end);
  EXPECT_NE(report_end, std::string::npos);
  EXPECT_NE(appended, std::string::npos);
}

TEST(Printing, OpensNoAppendedFileWhenThePrintIsCancelled) {
  test::StatusWindow window;
  window.program->printer->setOutputFormat(QPrinter::PdfFormat);
  window.program->printer->setOutputFileName(
      QString::fromStdString(window.home.path("work/r.pdf")));
  vxstat::ReportLines report;
  report.add_line("the report");
  bool print_dialog_first = false;
  test::on_next_dialog([&](QDialog& first) {
    // Opening none.trc, which does not exist, ahead of the print dialog could bring up a message
    // box first; the type of the first dialog tells the two orders apart.
    print_dialog_first = qobject_cast<vxstat::FaxPrintDialog*>(&first) != nullptr;
    // If another dialog came first, the print dialog may still follow. Its handler is set before
    // reject() lets the printing go on, or the test would wait in an unanswered dialog.
    if (!print_dialog_first) test::on_next_dialog([](QDialog& print) { print.reject(); });
    first.reject();
  });

  const auto outcome = vxstat::print_report(*window.program, window.frame.get(), report,
                                            {window.home.path("work/none.trc")});

  EXPECT_TRUE(print_dialog_first);
  EXPECT_EQ(outcome, vxstat::PrintOutcome::cancelled);
}

/// Replaces the editor by a script that writes its argument count and arguments
/// to work/args.
void fake_editor(const test::Home& home) {
  home.remove("bin/vxe");
  // printf repeats its format for each argument, so the file holds 0| for no argument and 1|path|
  // for one. A path split at a space would raise the count.
  home.write("bin/vxe", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$ZELKOR_HOME/work/args\"\n");
  // The launch needs the execute permission, which a newly written file does not have by default.
  std::filesystem::permissions(home.path("bin/vxe"), std::filesystem::perms::owner_all);
}

TEST(EditorLaunch, OffersTheFilesThatExistAndPassesThePathAsOneArgument) {
  test::StatusWindow window("TRACE_LEVEL_CLIENT = user\n");
  fake_editor(window.home);
  vxstat::EditorLaunchDialog dialog(*window.program, window.frame.get());
  EXPECT_TRUE(child<QRadioButton>(dialog, "1077").isEnabled());
  EXPECT_FALSE(child<QRadioButton>(dialog, "1078").isEnabled());
  EXPECT_EQ(dialog.choice(), vxstat::EditorLaunchDialog::system_file);

  ASSERT_TRUE(vxstat::launch_editor(*window.program, nullptr, dialog.choice()));
  // The editor runs as a process of its own, so its output can appear some time after the launch
  // returns.
  QTRY_VERIFY(!window.home.read("work/args").empty());
  EXPECT_EQ(window.home.read("work/args"),
            "1|" + window.home.path("network/admin/tarvix.zlk") + "|");

  // Without this removal the wait below would end at once on the output of the first launch.
  window.home.remove("work/args");
  ASSERT_TRUE(
      vxstat::launch_editor(*window.program, nullptr, vxstat::EditorLaunchDialog::other_file));
  QTRY_VERIFY(!window.home.read("work/args").empty());
  EXPECT_EQ(window.home.read("work/args"), "0|");
}

TEST(EditorLaunch, ShowsAStartThatFails) {
  test::StatusWindow window;
  window.home.remove("bin/vxe");
  QString warning;
  test::on_next_dialog([&](QDialog& box) {
    warning = box.findChild<QLabel*>("qt_msgbox_label")->text();
    box.accept();
  });

  EXPECT_FALSE(
      vxstat::launch_editor(*window.program, nullptr, vxstat::EditorLaunchDialog::other_file));
  EXPECT_THAT(warning.toStdString(), testing::StartsWith(window.program->config.message(511)));
}

}  // namespace

namespace {

/// What the file viewer showed: the text of a message box before it, and its
/// own text.
struct Viewed {
  // Differs from the results that the tests expect, 0 and 1004, so a value that was never set is
  // noticed.
  int result = -1;
  QString warning;
  QString text;
};

/// Shows a file in the viewer, answering the message box that comes first and
/// then the viewer, when `viewer_follows`.
Viewed view(vxstat::Program& program, const std::string& path, bool viewer_follows) {
  Viewed viewed;
  test::on_next_dialog([&](QDialog& box) {
    viewed.warning = box.findChild<QLabel*>("qt_msgbox_label")->text();
    if (viewer_follows) {
      // This second handler is set while the box is still open, because accept() lets show_file()
      // go on to the viewer. With no viewer to come it is left out, so it cannot catch a later
      // dialog.
      test::on_next_dialog([&](QDialog& viewer) {
        viewed.text = child<QPlainTextEdit>(viewer, "1046").toPlainText();
        viewer.reject();
      });
    }
    box.accept();
  });
  vxstat::FileViewerDialog viewer(program, path, nullptr);
  viewed.result = viewer.show_file();
  return viewed;
}

TEST(FileViewer, ShowsTheHeadOfALongFileAndTellsWhyAFileCannotBeShown) {
  test::StatusWindow window;
  window.home.write("work/long.trc", std::string(40000, 'x'));
  // A trace file of some gigabytes (sparse here) shows its head in the same
  // way.
  window.home.write("work/huge.trc", "the first line\n");
  // The file grows to 3 << 30, that is 3221225472 bytes, more than a signed 32-bit size can hold.
  // The cast keeps the shift itself from overflowing an int.
  std::filesystem::resize_file(window.home.path("work/huge.trc"), std::uintmax_t{3} << 30);

  const Viewed long_file = view(*window.program, window.home.path("work/long.trc"), true);
  EXPECT_EQ(long_file.result, 0);
  EXPECT_EQ(long_file.warning, window.program->message(1043));
  EXPECT_EQ(long_file.text, QString(vxstat::FileViewerDialog::shown_bytes, 'x'));

  const Viewed huge = view(*window.program, window.home.path("work/huge.trc"), true);
  EXPECT_EQ(huge.result, 0);
  EXPECT_EQ(huge.warning, window.program->message(1043));
  EXPECT_TRUE(huge.text.startsWith("the first line\n"));

  const Viewed missing = view(*window.program, window.home.path("work/none.trc"), false);
  // A failure returns the number of the message that was shown, and no viewer opens.
  EXPECT_EQ(missing.result, 1004);
  EXPECT_EQ(missing.warning, window.program->message(1004));
}

TEST(FaxHeader, KeepsTheAddressesFromRunToRunButNotTheSubject) {
  test::StatusWindow window;
  {
    // The block destroys the first header before the second is built, so the values must have been
    // stored by then.
    vxstat::FaxHeader first(*window.program);
    EXPECT_EQ(first.fields[vxstat::FaxHeader::support_company], window.program->message(153));
    EXPECT_EQ(first.fields[vxstat::FaxHeader::support_department], window.program->message(155));
    EXPECT_EQ(first.fields[vxstat::FaxHeader::client_name], "");
    first.fields[vxstat::FaxHeader::client_name] = "Branch 7";
    // An emptied field has to stay empty in the next run and not fall back to message 153.
    first.fields[vxstat::FaxHeader::support_company] = "";
    first.fields[vxstat::FaxHeader::subject] = "a subject";
  }
  const vxstat::FaxHeader second(*window.program);

  EXPECT_EQ(second.fields[vxstat::FaxHeader::client_name], "Branch 7");
  EXPECT_EQ(second.fields[vxstat::FaxHeader::support_company], "");
  EXPECT_EQ(second.fields[vxstat::FaxHeader::subject], "");
}

}  // namespace

namespace {

TEST(Resources, AreFoundByTheLanguageOfTheInstallation) {
  const test::Home home;

  EXPECT_EQ(vxstat::library_path("network", "resource", "vxstr", true),
            home.path("network/resource/libvxstren.so"));
  EXPECT_TRUE(vxstat::Resources::load(home.path("network/resource/libvxstren.so")));

  // The line break after de must not get into the name. A path comes back although loading it
  // fails, so finding a library and loading it are separate checks.
  home.write("network/resource/language", "de\n");
  const auto german = vxstat::library_path("network", "resource", "vxstr", true);
  EXPECT_EQ(german, home.path("network/resource/libvxstrde.so"));
  EXPECT_FALSE(vxstat::Resources::load(german.value_or("")));
}

TEST(Resources, HoldTheLayoutsOfTheDialogs) {
  test::StatusWindow window;
  const auto moved = vxstat::Resources::load(VXSTR_MOVED_PATH);
  ASSERT_TRUE(moved);
  // This program shares the window's configuration but takes its dialogs from the moved library,
  // which holds a template for dialog 116 only.
  vxstat::Program program(*window.config, *moved, vxstat::ServiceLibraries::installed());

  vxstat::EditorLaunchDialog launch(program, nullptr);
  launch.show();
  const auto& other = child<QRadioButton>(launch, "1079");
  const auto& system = child<QRadioButton>(launch, "1077");
  EXPECT_EQ(other.text(), "Other");
  EXPECT_EQ(other.y(), system.y());
  EXPECT_LT(other.x(), system.x());
  // The choice that the library lacks is there for the program but not shown.
  EXPECT_TRUE(child<QRadioButton>(launch, "1078").isHidden());
  // The preselected choice does not depend on its position: Other now comes first, yet the system
  // file stays chosen.
  EXPECT_EQ(launch.choice(), vxstat::EditorLaunchDialog::system_file);

  // A dialog that the library lacks comes up empty, and its controls still
  // work.
  vxstat::TestConnectionDialog test(program, nullptr);
  // The moved library has no template for this dialog, hence no title; typing a name still enables
  // the test button.
  EXPECT_TRUE(test.windowTitle().isEmpty());
  QTest::keyClicks(&child<QLineEdit>(test, "1037"), "live");
  EXPECT_TRUE(child<QPushButton>(test, "1042").isEnabled());
}

}  // namespace
