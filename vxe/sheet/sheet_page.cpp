// Moving values between a page's controls and the sheet.

#include "vxe/sheet/sheet_page.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include "gui/home.h"
#include "vxe/core/strings.h"
#include "vxe/core/values.h"
#include "vxe/sheet/dialogs.h"
#include "vxe/sheet/service_lists.h"

namespace vxe {
namespace {

/// Lets the user type no more characters than the limit, while a longer text that came from the
/// file stays until the user shortens it.
class LengthLimit final : public QValidator {
 public:
  /// Made once the edit holds its first text: a validator that refuses the text it starts with
  /// never refuses anything after it.
  LengthLimit(int limit, QLineEdit* edit) : QValidator(edit), limit_(limit), kept_(edit->text()) {
    // Emitted only for a text that was accepted, so it is the one before the change.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { kept_ = text; });
  }

  State validate(QString& input, int& /*position*/) const override {
    return input.size() <= limit_ || input.size() <= kept_.size() ? Acceptable : Invalid;
  }

 private:
  int limit_;
  QString kept_;
};

QString from_std(const std::string& text) { return QString::fromStdString(text); }

QWidget* make_control(const FieldRow& row) {
  QWidget* control = nullptr;
  switch (row.field) {
    case Field::edit:
    case Field::secret_edit:
    case Field::chosen_edit: {
      auto* edit = new QLineEdit;
      edit->setReadOnly(row.field == Field::chosen_edit);
      // The seed goes into the keys of the client's encryption: nobody passing by reads it.
      if (row.field == Field::secret_edit) edit->setEchoMode(QLineEdit::PasswordEchoOnEdit);
      control = edit;
      break;
    }
    case Field::check: control = new QCheckBox(QObject::tr(row.label)); break;
    case Field::level: {
      auto* combo = new QComboBox;
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);
      for (const char* item : *row.items) combo->addItem(item);
      control = combo;
      break;
    }
  }
  control->setObjectName(QString::number(row.id));
  return control;
}

}  // namespace

SheetPage::SheetPage(const PageContents& page, VxeDoc& values, const VxeDoc& original,
                     Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), page_(page), values_(values), original_(original), dialogs_(dialogs) {
  setObjectName(page.name);
  build();
}

void SheetPage::build() {
  auto* group = new QGroupBox(tr(page_.group));
  auto* form = new QFormLayout;
  for (const FieldRow& row : page_.fields) {
    QWidget* control = make_control(row);
    if (row.field == Field::check) {
      form->addRow(control);
      continue;
    }
    auto* line = new QHBoxLayout;
    line->addWidget(control, 1);
    if (row.directory) {
      auto* select = new QPushButton(tr("Select..."));
      select->setObjectName(QString::number(row.directory->id));
      connect(select, &QPushButton::clicked, this, [this, &row] { choose_directory(row); });
      line->addWidget(select);
    }
    form->addRow(tr(row.label), line);
  }
  auto* inside = new QVBoxLayout(group);
  inside->addLayout(form);
  if (page_.list) {
    const KeyRow& key = key_row(page_.list->key);
    lists_ = new ServiceLists(*page_.list, (values_.*key.list).edited, group);
    inside->addWidget(lists_, 1);
  } else {
    inside->addStretch();
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
}

void SheetPage::showEvent(QShowEvent* event) {
  if (!filled_) fill();
  filled_ = true;
  QWidget::showEvent(event);
}

void SheetPage::fill() {
  for (const FieldRow& row : page_.fields) {
    const KeyRow& key = key_row(row.key);
    auto* control = findChild<QWidget*>(QString::number(row.id));
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
      check->setChecked(values_.*key.flag);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      edit->setText(from_std(values_.*key.text));
      if (row.limit > 0) edit->setValidator(new LengthLimit(row.limit, edit));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
      // An empty level stays empty, although every item begins with the empty text.
      const QString level = from_std(values_.*key.text);
      const int found = level.isEmpty() ? -1 : combo->findText(level, Qt::MatchStartsWith);
      combo->setCurrentIndex(found);
      if (found < 0) combo->setEditText(level);
    }
  }
  if (lists_ != nullptr) lists_->fill();
}

bool SheetPage::take() {
  if (!filled_) return true;
  return std::ranges::all_of(page_.fields, [this](const FieldRow& row) { return take_row(row); });
}

bool SheetPage::take_row(const FieldRow& row) {
  const KeyRow& key = key_row(row.key);
  auto* control = findChild<QWidget*>(QString::number(row.id));
  if (auto* check = qobject_cast<QCheckBox*>(control)) {
    values_.*key.flag = check->isChecked();
    return true;
  }
  const auto* edit = qobject_cast<QLineEdit*>(control);
  const QString text =
      edit != nullptr ? edit->text() : qobject_cast<QComboBox*>(control)->currentText();
  const std::string value = text.toStdString();
  const auto refuse = [&](const QString& message) {
    dialogs_.inform(this, message);
    control->setFocus();
    return false;
  };
  // Only what the user entered is held to the limit; a longer value of the file stays as it is.
  if (row.limit > 0 && text.size() > row.limit && text != from_std(original_.*key.text)) {
    return refuse(text_of(text::please_enter_no_more, QString::number(row.limit)));
  }
  // Left as shown, the value stays as the file has it, even where that is no UTF-8.
  if (text == from_std(values_.*key.text)) return true;
  if (value != original_.*key.text && !storable(value)) {
    return refuse(text_of(text::cannot_store_value, text));
  }
  values_.*key.text = value;
  return true;
}

void SheetPage::choose_directory(const FieldRow& row) {
  const auto chosen = dialogs_.choose_directory(this, text_of(row.directory->title),
                                                gui::home_path(row.directory->start));
  if (!chosen) return;
  if (!storable(chosen->toStdString())) {
    dialogs_.inform(this, text_of(text::cannot_store_value, *chosen));
    return;
  }
  values_.*key_row(row.key).text = chosen->toStdString();
  findChild<QLineEdit*>(QString::number(row.id))->setText(*chosen);
}

}  // namespace vxe
