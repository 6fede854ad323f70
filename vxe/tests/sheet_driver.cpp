/*
 * Works the editor's sheet from within the editor's own event loop. A timer is armed first, the
 * editor is then run, and once the sheet is visible the test's callback gets it and sends it keys
 * and clicks. Scripted dialogs record each request before they answer, so a run needs no person.
 */
#include "vxe/tests/sheet_driver.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace vxe::testing {

void start_application() {
  // QApplication keeps referring to argc and argv, so both must live as long as it does.
  static int argc = 1;
  static char name[] = "vxe_test";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() != nullptr) return;
  // Qt picks its platform while the application is constructed, so this has to come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);  // lives as long as the process
}

std::optional<QString> ScriptedDialogs::choose_directory(QWidget* /*parent*/, const QString& title,
                                                         const QString& start) {
  choices.push_back({title.toStdString(), start.toStdString()});
  if (directories.empty()) return std::nullopt;
  auto answer = directories.front();
  directories.pop_front();
  return answer;
}

void ScriptedDialogs::inform(QWidget* /*parent*/, const QString& text) {
  messages.push_back(text.toStdString());
}

bool ScriptedDialogs::ask(QWidget* /*parent*/, const QString& text) {
  messages.push_back(text.toStdString());
  return answer_yes;
}

void ScriptedDialogs::help(QWidget* /*parent*/) { ++help_requests; }

ExitStatus run_with_sheet(const QString& command_line, Dialogs& dialogs,
                          const std::function<void(VxeSheet&)>& drive) {
  when_shown<VxeSheet>([&drive](VxeSheet& sheet) {
    // An exception must not pass through Qt's event loop, so it becomes a test failure here.
    try {
      drive(sheet);
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
    if (sheet.isVisible()) {
      ADD_FAILURE() << "the sheet was left open";
      sheet.reject();
    }
  });
  return run_editor(command_line, dialogs);
}

void show_page(VxeSheet& sheet, int page) {
  QTabBar* bar = sheet.tabs()->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
}

namespace {

void click(VxeSheet& sheet, QDialogButtonBox::StandardButton which) {
  QPushButton* button = sheet.findChild<QDialogButtonBox*>()->button(which);
  QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

void click_ok(VxeSheet& sheet) { click(sheet, QDialogButtonBox::Ok); }
void click_cancel(VxeSheet& sheet) { click(sheet, QDialogButtonBox::Cancel); }

void type_over(QWidget* edit, const QString& text) {
  edit->setFocus();
  // Deleting first means that an empty `text` leaves the edit empty.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

}  // namespace vxe::testing

// The desktop's font library keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
