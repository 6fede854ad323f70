// The editor's directory chooser, message boxes and help.

#include "vxe/sheet/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "gui/help.h"
#include "vxe/core/strings.h"

namespace vxe {
namespace {

// Shows the editor's dialogs on the desktop and turns string-table numbers into QStrings for them.
// Messages and questions both pass through show_box, which picks the icon from the buttons and
// returns only when the user has closed the box. The help page falls back on such a message when
// it cannot be opened.
QMessageBox::StandardButton show_box(QWidget* parent, const QString& text,
                                     QMessageBox::StandardButtons buttons) {
  QMessageBox box(buttons == QMessageBox::Ok ? QMessageBox::Information : QMessageBox::Question,
                  text_of(text::program_title), text, buttons, parent);
  box.setObjectName("message");
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

QString text_of(int id) {
  // The view need not end in a NUL, so its size is passed on; a number without a text gives an
  // empty QString.
  const std::string_view text = text::get(id);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString text_of(int id, const QString& argument) { return text_of(id).arg(argument); }

std::optional<QString> DesktopDialogs::choose_directory(QWidget* parent, const QString& title,
                                                        const QString& start) {
  // The desktop's own chooser may be another process, out of reach of the program's tests.
  QFileDialog chooser(parent, title);
  chooser.setObjectName("directory_chooser");
  chooser.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  chooser.setFileMode(QFileDialog::Directory);
  chooser.setLabelText(QFileDialog::Accept, QMessageBox::tr("OK"));
  // Only directories are shown, so there is no type of file to choose.
  for (const char* name : {"fileTypeLabel", "fileTypeCombo"}) {
    // These parts are found by the object names that Qt's own dialog gives them, so the native
    // dialog has to be switched off first. A name that is not found is passed over.
    if (auto* part = chooser.findChild<QWidget*>(name)) part->hide();
  }
  if (!start.isEmpty() && QDir(start).exists()) chooser.setDirectory(start);
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return QDir::cleanPath(chooser.selectedFiles().constFirst());
}

void DesktopDialogs::inform(QWidget* parent, const QString& text) {
  show_box(parent, text, QMessageBox::Ok);
}

bool DesktopDialogs::ask(QWidget* parent, const QString& text) {
  // Escape counts as No, the box's only button with a rejecting role, so closing the question that
  // way never agrees to an overwrite.
  return show_box(parent, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void DesktopDialogs::help(QWidget* parent) {
  if (!gui::open_help("vxe")) inform(parent, text_of(text::help_missing, gui::help_page("vxe")));
}

}  // namespace vxe
