// vxe: edits the client parameter file tarvix.zlk on one sheet of six pages.

#include <QApplication>
#include <QStringList>

#include "vxe/editor.h"
#include "vxe/sheet/dialogs.h"

int main(int argc, char** argv) {
  const QApplication application(argc, argv);
  QApplication::setApplicationName("vxe");

  // The whole command line is the path, as a shell that opens a .zlk file gives it.
  QStringList words = QApplication::arguments();
  words.removeFirst();
  vxe::DesktopDialogs dialogs;
  return vxe::run_editor(words.join(' '), dialogs);
}
