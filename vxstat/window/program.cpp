/*
 * Gives the windows their shared state and the texts, images and layouts from the resource
 * library. Resources::load finds the library's entries once, and the other methods call through
 * the stored pointers. Program ties these resources to the configuration, services, printer and
 * fax header.
 */
#include "vxstat/window/program.h"

#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>

#include "gui/dialog.h"
#include "vxstat/window/printing.h"

namespace vxstat {

// Succeeds only with all five entries present, which lets the other methods use the pointers
// without testing them. A new entry belongs in the test below as well.
std::optional<Resources> Resources::load(const std::string& path) {
  auto library = sys::Module::load(path);
  if (!library) return std::nullopt;
  Resources resources(std::move(*library));
  resources.string_ =
      resources.library_.find<std::remove_pointer_t<decltype(string_)>>("vxstr_string");
  resources.text_ =
      resources.library_.find<std::remove_pointer_t<decltype(text_)>>("vxstr_dialog_text");
  resources.menu_ = resources.library_.find<std::remove_pointer_t<decltype(menu_)>>("vxstr_menu");
  resources.image_ =
      resources.library_.find<std::remove_pointer_t<decltype(image_)>>("vxstr_image");
  resources.dialogs_ = resources.library_.find<const gui::DialogTemplate>("vxstr_dialogs");
  if (!resources.string_ || !resources.text_ || !resources.menu_ || !resources.image_ ||
      !resources.dialogs_) {
    return std::nullopt;
  }
  return resources;
}

QString Resources::string(int number) const {
  return QString::fromUtf8(string_(static_cast<std::uint16_t>(number)));
}

QString Resources::text(int dialog, int control) const {
  return QString::fromUtf8(
      text_(static_cast<std::uint16_t>(dialog), static_cast<std::uint16_t>(control)));
}

// The library hands out XPM data; a null pointer gives an empty icon.
QIcon Resources::image(int index) const {
  const char* const* image = image_(static_cast<std::uint16_t>(index));
  return image != nullptr ? QIcon(QPixmap(image)) : QIcon();
}

// The templates end with one whose id is 0, which stops the search and is what an unknown number
// is laid out from.
void Resources::build(QWidget& target, int dialog) const {
  const gui::DialogTemplate* found = dialogs_;
  while (found->id != 0 && found->id != dialog) ++found;
  // The texts go by the template's own number for them, which need not be the dialog's.
  const int texts = found->texts;
  gui::build_dialog(target, *found, [this, texts](int control) { return text(texts, control); });
}

// The fax header comes last because its constructor already reads default messages through this
// object's config.
Program::Program(ClientConfig& configuration, const Resources& texts,
                 const ServiceLibraries& libraries)
    : config(configuration),
      resources(texts),
      services(Services::read(configuration, libraries)),
      printer(std::make_unique<QPrinter>()),
      fax(std::make_unique<FaxHeader>(*this)) {}

// Defined here, where QPrinter and FaxHeader are complete types, as their unique_ptr members need.
// Destroying the fax header writes its kept fields to the profile.
Program::~Program() = default;

void Program::show_message(QWidget* parent, const QString& text) const {
  QMessageBox::information(parent, resources.string(57344), text);
}

// Works with the outer frame, title bar included. On an available area of 1000 by 800 at the
// origin the centre is (499, 399), so a 400 by 300 frame moves to (299, 249).
void center_window(QWidget& window, bool on_screen) {
  QWidget* parent = on_screen ? nullptr : window.parentWidget();
  const QRect reference =
      parent != nullptr ? parent->window()->frameGeometry() : window.screen()->availableGeometry();
  const QRect frame = window.frameGeometry();
  window.move(reference.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

}  // namespace vxstat
