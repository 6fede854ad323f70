#pragma once

#include <QString>

// Where a program finds the product's files.
namespace gui {

/// ZELKOR_HOME when it is set, else the folder above the program's own bin/.
[[nodiscard]] QString product_home();

/// A path below the product home, such as "network/log".
[[nodiscard]] QString home_path(const QString& relative);

/// Where the system's configuration files lie: KTP_ADMIN when it is set, else network/admin of the
/// product home.
[[nodiscard]] QString admin_directory();

}  // namespace gui
