#pragma once

#include <functional>
#include <memory>

#include <QDialog>

#include "tests/support/home.h"
#include "vxstat/window/frame.h"
#include "vxstat/window/program.h"

namespace test {

/// The status reporter's main window on a home of its own, with the security library's filled
/// tables. Parameters go into the home before the window is made.
class StatusWindow {
 public:
  explicit StatusWindow(const std::string& parameters = {});
  ~StatusWindow();

  Home home;
  std::unique_ptr<vxstat::ClientConfig> config;
  std::optional<vxstat::Resources> resources;
  std::unique_ptr<vxstat::Program> program;
  std::unique_ptr<vxstat::MainFrame> frame;
};

/// Runs `act` on the next modal dialog, as soon as it is shown.
void on_next_dialog(std::function<void(QDialog&)> act);

/// Clicks the button of a dialog that has this object name.
void click(QWidget& parent, const char* name);

}  // namespace test
