#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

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

/// The child of a window that has this object name; throws when there is none.
template <class Widget>
Widget& child(QWidget& parent, const char* name) {
  auto* widget = parent.findChild<Widget*>(name);
  if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return *widget;
}

/// The text of a PDF file, a form feed between its pages, as an independent reader finds it.
[[nodiscard]] std::string pdf_text(const std::string& path);

}  // namespace test
