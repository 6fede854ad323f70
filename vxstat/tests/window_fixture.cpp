/*
 * Gives the window tests a running main window and the means to work its dialogs. The window's
 * constructor starts Qt once per process, fills the home, and then builds configuration,
 * resources, program and frame, each from those before it. The helpers press buttons, answer a
 * modal dialog from a timer and read a printed PDF back.
 */
#include "vxstat/tests/window_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace test {
namespace {

QApplication& application() {
  // QApplication keeps references to these, so they must live as long as it does.
  static int argc = 1;
  static char name[] = "vxstat_window_test";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static auto* instance = new QApplication(argc, argv);  // outlives Qt's globals
  return *instance;
}

}  // namespace

StatusWindow::StatusWindow(const std::string& parameters) {
  (void)application();
  home.remove("lib/libvxsec.so");
  std::filesystem::create_symlink(VXSEC_FILLED_PATH, home.path("lib/libvxsec.so"));
  if (!parameters.empty()) home.set_parameters(parameters);
  std::string failure;
  config = vxstat::ClientConfig::create(failure);
  EXPECT_TRUE(config) << failure;
  const auto path = vxstat::library_path("network", "resource", "vxstr", true);
  resources = vxstat::Resources::load(path.value_or(""));
  EXPECT_TRUE(resources) << path.value_or("");
  program =
      std::make_unique<vxstat::Program>(*config, *resources, vxstat::ServiceLibraries::installed());
  frame = std::make_unique<vxstat::MainFrame>(*program);
  frame->show();
}

StatusWindow::~StatusWindow() {
  // The frame was built on the program and so goes first.
  frame.reset();
  program.reset();
}

// Call this before the step that opens the dialog: a modal dialog blocks its caller, but its event
// loop still runs the timer.
void on_next_dialog(std::function<void(QDialog&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    // Stopped before acting, so that a further dialog opened by the action is not answered too.
    // Deletion waits until the timer's own signal is done.
    timer->stop();
    timer->deleteLater();
    act(*dialog);
  });
  timer->start();
}

void click(QWidget& parent, const char* name) {
  auto* button = parent.findChild<QAbstractButton*>(name);
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

std::string pdf_text(const std::string& path) {
  QProcess process;
  // The last argument sends the text to standard output.
  process.start("pdftotext", {"-layout", QString::fromStdString(path), "-"});
  process.waitForFinished(30000);
  return process.readAllStandardOutput().toStdString();
}

}  // namespace test

// The desktop's font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
