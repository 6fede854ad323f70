#include "gui/dialog.h"

#include <span>

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>

namespace gui {
namespace {

struct Builder {
  QDialog* dialog;
  const DialogTexts& texts;

  [[nodiscard]] QString text_of(const ControlTemplate& control) const {
    return control.text != 0 ? texts(control.text) : QString();
  }

  QWidget* make(const ControlTemplate& control) {
    const QString text = text_of(control);
    switch (control.kind) {
      case ControlKind::label: {
        auto* label = new QLabel(text);
        label->setWordWrap((control.flags & word_wrap) != 0);
        if ((control.flags & selectable) != 0) {
          label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        return label;
      }
      case ControlKind::edit: {
        auto* edit = new QLineEdit(text);
        edit->setReadOnly((control.flags & read_only) != 0);
        return edit;
      }
      case ControlKind::text_view: {
        auto* view = new QPlainTextEdit(text);
        view->setReadOnly(true);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        return view;
      }
      case ControlKind::check_box: return new QCheckBox(text);
      case ControlKind::radio_button: return new QRadioButton(text);
      case ControlKind::push_button: {
        auto* button = new QPushButton(text);
        button->setDefault((control.flags & default_button) != 0);
        return button;
      }
      case ControlKind::list: return new QListWidget;
      case ControlKind::group: {
        auto* group = new QGroupBox(text);
        fill(*group, control.grid);
        return group;
      }
      case ControlKind::panel: {
        auto* panel = new QWidget;
        fill(*panel, control.grid);
        panel->layout()->setContentsMargins(0, 0, 0, 0);
        return panel;
      }
      case ControlKind::button_row: return button_row(control.grid);
      case ControlKind::spacer: return nullptr;
    }
    return nullptr;
  }

  QDialogButtonBox* button_row(const GridTemplate& grid) {
    auto* row = new QDialogButtonBox;
    for (const ControlTemplate& control : std::span(grid.controls, grid.count)) {
      auto* button = new QPushButton(text_of(control));
      name(*button, control);
      button->setDefault((control.flags & default_button) != 0);
      const auto role = (control.flags & accepts) != 0   ? QDialogButtonBox::AcceptRole
                        : (control.flags & rejects) != 0 ? QDialogButtonBox::RejectRole
                                                         : QDialogButtonBox::ActionRole;
      row->addButton(button, role);
    }
    if (dialog != nullptr) {
      QObject::connect(row, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
      QObject::connect(row, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    }
    return row;
  }

  static void name(QWidget& widget, const ControlTemplate& control) {
    if (control.id != 0) widget.setObjectName(QString::number(control.id));
    if ((control.flags & disabled) != 0) widget.setEnabled(false);
    if (control.min_width != 0) widget.setMinimumWidth(control.min_width);
    if (control.min_height != 0) widget.setMinimumHeight(control.min_height);
  }

  void fill(QWidget& widget, const GridTemplate& grid) {
    auto* layout = new QGridLayout(&widget);
    for (const ControlTemplate& control : std::span(grid.controls, grid.count)) {
      QWidget* made = make(control);
      if (made == nullptr) {
        layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum),
                        control.row, control.column, control.row_span, control.column_span);
        continue;
      }
      name(*made, control);
      layout->addWidget(made, control.row, control.column, control.row_span, control.column_span,
                        (control.flags & top_aligned) != 0 ? Qt::AlignTop : Qt::Alignment());
    }
    if (grid.stretch_row >= 0) layout->setRowStretch(grid.stretch_row, 1);
    if (grid.stretch_column >= 0) layout->setColumnStretch(grid.stretch_column, 1);
  }
};

}  // namespace

void build_dialog(QWidget& target, const DialogTemplate& dialog, const DialogTexts& texts) {
  auto* as_dialog = qobject_cast<QDialog*>(&target);
  Builder{as_dialog, texts}.fill(target, dialog.grid);
  if (as_dialog == nullptr) return;
  as_dialog->setWindowTitle(texts(0));
  if (dialog.fixed_size) target.layout()->setSizeConstraint(QLayout::SetFixedSize);
  if (dialog.width != 0 && dialog.height != 0) target.resize(dialog.width, dialog.height);
}

}  // namespace gui
