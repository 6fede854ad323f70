/*
 * Builds the window's two modal dialogs and paints its icon. Each dialog lives on the stack of the
 * function that shows it, takes its fixed wording from the text table by number and gets its
 * buttons from one shared helper, whose signals end the dialog's exec(). The Find dialog hands its
 * answer back as a value, while the About box only shows its lines.
 */
#include "vxprobe/window_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "vxprobe/window_texts.h"

namespace vxprobe {
namespace {

/// Characters that a pattern can hold.
constexpr int pattern_limit = 127;
constexpr int icon_size = 32;

QString text_of(std::int16_t id) { return QString::fromLatin1(snlfixtb_text(id)); }

// Object names are control numbers in decimal, so control::ok becomes "800".
QString name_of(int id) { return QString::number(id); }

/// OK and, where asked, Cancel, with the controls' numbers as their names.
QDialogButtonBox* buttons(QDialog* dialog, bool with_cancel) {
  auto* box = new QDialogButtonBox(dialog);
  QPushButton* ok = box->addButton(text_of(text::ok), QDialogButtonBox::AcceptRole);
  ok->setObjectName(name_of(control::ok));
  ok->setDefault(true);
  if (with_cancel) {
    QPushButton* cancel = box->addButton(text_of(text::cancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(name_of(control::cancel));
  }
  // Without these connections the buttons would not end exec().
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

}  // namespace

QIcon window_icon() {
  QPixmap picture(icon_size, icon_size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 2));
  painter.setBrush(QColor(24, 48, 96));
  painter.drawRoundedRect(QRectF(2, 3, 28, 21), 3, 3);
  painter.fillRect(QRectF(12, 25, 8, 3), QColor(40, 40, 40));
  painter.fillRect(QRectF(8, 28, 16, 2), QColor(40, 40, 40));
  painter.setPen(QPen(QColor(120, 230, 120), 2));
  painter.drawPolyline(QPolygonF({QPointF(7, 9), QPointF(11, 13), QPointF(7, 17)}));
  painter.drawLine(QPointF(14, 18), QPointF(22, 18));
  // Finishes painting, so that the icon is made from the completed picture.
  painter.end();
  return QIcon(picture);
}

std::optional<Pattern> ask_pattern(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName("FindText");
  dialog.setWindowTitle(text_of(text::find_title));
  auto* label = new QLabel(text_of(text::find_what), &dialog);
  label->setObjectName(name_of(control::find_label));
  auto* field = new QLineEdit(&dialog);
  field->setObjectName(name_of(control::find_pattern));
  // Latin-1 takes one byte a character, so the limit also holds for the bytes of the returned
  // pattern.
  field->setMaxLength(pattern_limit);
  field->setMinimumWidth(field->fontMetrics().averageCharWidth() * 30);
  // The "&" in the label's text gives it a shortcut key, which moves the focus to the field only
  // through this link.
  label->setBuddy(field);
  auto* case_box = new QCheckBox(text_of(text::find_case), &dialog);
  case_box->setObjectName(name_of(control::find_case));

  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(field, 1);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(row);
  layout->addWidget(case_box);
  layout->addWidget(buttons(&dialog, true));
  field->setFocus();

  // Escape and closing the dialog count as Cancel. OK on an empty field still returns a Pattern,
  // with empty text.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return Pattern{field->text().toLatin1().toStdString(), case_box->isChecked()};
}

void show_about(QWidget* parent, const WindowAbout& about) {
  QDialog dialog(parent);
  dialog.setObjectName("AboutBox");
  dialog.setWindowTitle(text_of(text::about_title));

  auto* picture = new QLabel(&dialog);
  picture->setPixmap(window_icon().pixmap(icon_size, icon_size));
  picture->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(&dialog);
  // Keeps the box at the size that its contents ask for; the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  for (int index = 0; index < 4; ++index) {
    const char* own = about.lines[index];
    auto* line =
        new QLabel(own != nullptr ? QString::fromLatin1(own)
                                  : text_of(static_cast<std::int16_t>(text::about_first + index)),
                   &dialog);
    line->setObjectName(name_of(control::about_first_line + index));
    line->setAlignment(Qt::AlignCenter);
    if (index == 0) {
      QFont font = line->font();
      font.setBold(true);
      line->setFont(font);
    }
    layout->addWidget(line);
    // The icon goes between the second and the third line.
    if (index == 1) layout->addWidget(picture);
  }
  layout->addWidget(buttons(&dialog, false));
  dialog.exec();
}

}  // namespace vxprobe
