#pragma once

#include <QString>

// Where a program finds the product's files.
namespace gui {

/// ZELKOR_HOME when it is set, else the folder above the program's own bin/.
[[nodiscard]] QString product_home();

/// A path below the product home, such as "network/admin".
[[nodiscard]] QString home_path(const QString& relative);

}  // namespace gui
