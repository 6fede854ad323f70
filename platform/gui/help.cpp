#include "gui/help.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "gui/home.h"

namespace gui {

QString help_page(const QString& program) { return home_path("share/help/" + program + ".html"); }

bool open_help(const QString& program) {
  const QString page = help_page(program);
  return QFileInfo(page).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

}  // namespace gui
