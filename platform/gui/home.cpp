#include "gui/home.h"

#include <QCoreApplication>
#include <QDir>

namespace gui {

QString product_home() {
  const QString named = qEnvironmentVariable("ZELKOR_HOME");
  if (!named.isEmpty()) return QDir::cleanPath(named);
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/..");
}

QString home_path(const QString& relative) { return product_home() + '/' + relative; }

QString admin_directory() {
  const QString named = qEnvironmentVariable("KTP_ADMIN");
  if (!named.isEmpty()) return QDir::cleanPath(named);
  return home_path("network/admin");
}

}  // namespace gui
