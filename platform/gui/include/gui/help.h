#pragma once

#include <QString>

// The programs' help: one short page for each, installed in the home's share/help/.
namespace gui {

/// The page of a program, such as "vxe"; it need not exist.
[[nodiscard]] QString help_page(const QString& program);

/// Shows a program's page in the desktop's viewer. False when the page is not installed or
/// nothing could show it.
[[nodiscard]] bool open_help(const QString& program);

}  // namespace gui
