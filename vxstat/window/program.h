#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QIcon>
#include <QString>

#include "system/module.h"
#include "vxstat/core/client_config.h"
#include "vxstat/core/services.h"
#include "vxstat/vxstr/vxstr.h"

class QWidget;
class QPrinter;

// What every window of the status reporter stands on: the configuration context, the resource
// library, the service lists and the printer.
namespace vxstat {

/// The loaded resource library.
class Resources {
 public:
  /// Nothing when the library is missing or lacks its entries.
  [[nodiscard]] static std::optional<Resources> load(const std::string& path);

  [[nodiscard]] QString string(int number) const;
  [[nodiscard]] QString text(int dialog, int control) const;
  [[nodiscard]] const vxstr_menu_item* menu() const { return menu_(); }
  [[nodiscard]] QIcon image(int index) const;
  /// Lays out `target` as dialog or page `dialog`; one that the library lacks stays empty.
  void build(QWidget& target, int dialog) const;

 private:
  explicit Resources(sys::Module library) : library_(std::move(library)) {}

  sys::Module library_;
  decltype(&vxstr_string) string_ = nullptr;
  decltype(&vxstr_dialog_text) text_ = nullptr;
  decltype(&vxstr_menu) menu_ = nullptr;
  decltype(&vxstr_image) image_ = nullptr;
  const gui::DialogTemplate* dialogs_ = nullptr;
};

class FaxHeader;

/// The program's state that the windows share. It outlives them all.
struct Program {
  ClientConfig& config;
  const Resources& resources;
  Services services;
  std::unique_ptr<QPrinter> printer;
  std::unique_ptr<FaxHeader> fax;
  /// Puts a text into the status line in place of the idle prompt; an empty one brings it back.
  std::function<void(const QString&)> set_status_text = [](const QString&) {};

  Program(ClientConfig& configuration, const Resources& texts, const ServiceLibraries& libraries);
  ~Program();

  [[nodiscard]] QString message(int number) const {
    return QString::fromStdString(config.message(number));
  }
  /// Shows a message of the program's own in a box over `parent`.
  void show_message(QWidget* parent, const QString& text) const;
};

/// Centres a window over its parent, or over the screen when it has none or `on_screen` is set.
void center_window(QWidget& window, bool on_screen = false);

}  // namespace vxstat
