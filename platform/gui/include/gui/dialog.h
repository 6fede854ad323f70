#pragma once

#include <functional>

#include <QString>
#include <QWidget>
#include <QtGlobal>

#include "gui/dialog_template.h"

// Dialogs and pages built from their templates.
namespace gui {

/// The text of a control by its number among the dialog's texts.
using DialogTexts = std::function<QString(int text)>;

/// Fills `target`, which has no layout yet, with the controls of `dialog`. A QDialog also gets
/// its caption and first size, and closes from the buttons that accept or reject.
void build_dialog(QWidget& target, const DialogTemplate& dialog, const DialogTexts& texts);

/// The control of `parent` that has this id, never null. One that the template lacks is made
/// hidden, so that a resource library that has fallen behind the program hides a control but breaks
/// nothing.
template <class Widget>
Widget* control(QWidget& parent, int id) {
  const QString name = QString::number(id);
  if (auto* found = parent.findChild<Widget*>(name)) return found;
  qWarning("control %d is missing from the template of its dialog", id);
  auto* made = new Widget(&parent);
  made->setObjectName(name);
  made->hide();
  return made;
}

}  // namespace gui
