// vxstat: shows, tests, reports and prints the client's configuration.
#include <QApplication>
#include <QMessageBox>

#include "vxstat/core/client_config.h"
#include "vxstat/window/frame.h"
#include "vxstat/window/program.h"

// Starts up in steps that each need the one before: configuration, resource library, window.
// Message texts come from the configuration, so a failure to create that is shown in its own
// words. Every failed step returns 1 before a window is made.
int main(int argc, char** argv) {
  // Qt needs its application object before any message box can be shown.
  QApplication application(argc, argv);
  QApplication::setApplicationName("vxstat");
  QApplication::setOrganizationName("Tarvix");

  std::string failure;
  const auto config = vxstat::ClientConfig::create(failure);
  if (!config) {
    if (!failure.empty()) QMessageBox::critical(nullptr, "vxstat", QString::fromStdString(failure));
    return 1;
  }
  const auto path = vxstat::library_path("network", "resource", "vxstr", true);
  if (!path) {
    QMessageBox::critical(nullptr, "vxstat",
                          QString::fromStdString(config->message(vxstat::msg::no_resource_path)));
    return 1;
  }
  const auto resources = vxstat::Resources::load(*path);
  if (!resources) {
    QMessageBox::critical(
        nullptr, "vxstat",
        QString::fromStdString(config->message(vxstat::msg::no_resource_library) + " " + *path));
    return 1;
  }

  // Declared before the frame, so it is destroyed after the frame that was built on it.
  vxstat::Program program(*config, *resources, vxstat::ServiceLibraries::installed());
  vxstat::MainFrame frame(program);
  vxstat::center_window(frame, true);
  frame.show();
  return QApplication::exec();
}
