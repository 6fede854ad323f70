#pragma once

#include <optional>

#include <QDialog>
#include <QIcon>

#include "vxprobe/screen_text.h"
#include "vxprobe/stdio_window.h"

namespace vxprobe {

/// The window's icon, drawn here: a screen with a prompt on it.
[[nodiscard]] QIcon window_icon();

/// Asks for a pattern and whether its case matters; nothing when the user cancels. The field
/// starts empty each time.
[[nodiscard]] std::optional<Pattern> ask_pattern(QWidget* parent);

/// Shows the About box with the program's lines, or the window's own where the program has none.
void show_about(QWidget* parent, const WindowAbout& about);

}  // namespace vxprobe
