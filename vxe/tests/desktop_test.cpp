// The editor with the desktop's own dialogs: the real chooser, message boxes and help.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "tests/support/home.h"
#include "vxe/tests/sheet_driver.h"

namespace vxe::testing {
namespace {

/// Enters a path in the chooser and presses Enter.
void choose(QFileDialog& chooser, const std::string& directory) {
  // fileNameEdit is a child of Qt's own chooser widget, so a native platform chooser would fail
  // here; the assertion leaves just this function, not the test.
  auto* name = chooser.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  name->setFocus();
  // Typed, the path would open the completer's list, which takes the Enter.
  name->setText(QString::fromStdString(directory));
  QTest::keyClick(name, Qt::Key_Return);
}

// The suite starts the application once, before the first fixture makes its members; home and
// dialogs are made anew for each test.
class Desktop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { start_application(); }

  const test::Home home;
  DesktopDialogs dialogs;
};

TEST_F(Desktop, OpensTheFileInTheDirectoryThatTheUserChooses) {
  home.write("network/admin/tarvix.zlk", "LOG_FILE_CLIENT = chosen.log\n");
  std::string title;
  std::string start;
  // Set up before the run, because the chooser comes up inside run_with_sheet, ahead of the sheet.
  // The strings are captured by reference and compared after the run.
  when_shown<QFileDialog>([&](QFileDialog& chooser) {
    title = chooser.windowTitle().toStdString();
    start = chooser.directory().absolutePath().toStdString();
    choose(chooser, home.path("network/admin"));
  });
  const ExitStatus status = run_with_sheet("", dialogs, [](VxeSheet& sheet) {
    EXPECT_EQ(control<QLineEdit>(sheet, general, 1007)->text(), "chosen.log");
    type_over(control<QLineEdit>(sheet, general, 1007), "new.log");
    click_ok(sheet);
  });

  EXPECT_EQ(status, done);
  EXPECT_EQ(title, "Select tarvix.zlk Directory");
  EXPECT_EQ(start, home.path("network/admin"));
  // The changed line keeps its place at the top, so its 26 characters, 25 and the line end, are
  // compared and whatever is appended behind it is left out.
  EXPECT_EQ(home.read("network/admin/tarvix.zlk").substr(0, 26), "LOG_FILE_CLIENT = new.log\n");
}

TEST_F(Desktop, LooksForTheFileAtTheRootWhenTheRootIsChosen) {
  std::string message;
  std::string caption;
  when_shown<QFileDialog>([](QFileDialog& chooser) { choose(chooser, "/"); });
  when_shown<QMessageBox>([&](QMessageBox& box) {
    message = box.text().toStdString();
    caption = box.windowTitle().toStdString();
    QTest::keyClick(&box, Qt::Key_Return);
  });
  const ExitStatus status =
      run_with_sheet("", dialogs, [](VxeSheet& sheet) { click_cancel(sheet); });

  EXPECT_EQ(status, done);
  EXPECT_EQ(caption, "Vxe Windows Application");
  EXPECT_EQ(message.rfind("A tarvix.zlk file was not found.", 0), 0U) << message;
  // The line end in front pins the joined path: a root of "/" must give /tarvix.zlk, not
  // //tarvix.zlk.
  EXPECT_NE(message.find("\n/tarvix.zlk: "), std::string::npos) << message;
}

// Takes the place of the desktop's browser. QDesktopServices calls the slot by its name, so the
// class needs its meta-object, which the moc include at the end supplies.
class PageViewer : public QObject {
  Q_OBJECT

 public:
  QUrl shown;

 public slots:
  void show(const QUrl& url) { shown = url; }
};

TEST_F(Desktop, HelpShowsTheInstalledPage) {
  home.write("work/tarvix.zlk", "");
  PageViewer viewer;
  QDesktopServices::setUrlHandler("file", &viewer, "show");
  const auto file = QString::fromStdString(home.path("work/tarvix.zlk"));
  const ExitStatus status = run_with_sheet(file, dialogs, [](VxeSheet& sheet) {
    sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help)->click();
    click_cancel(sheet);
  });
  // The handler holds for the whole process and points at viewer, so it goes before viewer does.
  QDesktopServices::unsetUrlHandler("file");

  EXPECT_EQ(status, done);
  EXPECT_EQ(viewer.shown.toLocalFile().toStdString(), home.path("share/help/vxe.html"));
}

}  // namespace
}  // namespace vxe::testing

#include "desktop_test.moc"
