// The list behaviour of the Authentication, CheckSumming, Encryption and Name Resolution pages.

#include "vxe/sheet/service_lists.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "vxe/sheet/dialogs.h"

namespace vxe {
namespace {

// Moves entries between an available and a selected list while keeping items_, the page's list in
// the document, equal to the selected rows in order. Each entry carries its description number and
// its exact file bytes, and the same item object changes lists, so both travel with it. The lists
// are empty until fill has run. After that, show_description turns Add off when nothing is left to
// add, and the two moves turn the buttons on again.
constexpr int description_role = Qt::UserRole;
// The item as the file has it: text that is no UTF-8 would not survive the trip through QString.
constexpr int file_text_role = Qt::UserRole + 1;

/// The first entry that begins with `text`, without regard to case, searching from the second
/// entry on and round to the first; -1 when there is none. An empty text names no entry.
int find_entry(const QListWidget* list, const QString& text) {
  const int count = list->count();
  // Every text begins with the empty one, so without this check an empty item, which list_items
  // returns for "()", would match an offer.
  if (text.isEmpty()) return -1;
  // With four entries the rows are tried as 1, 2, 3, 0. Among the encryption offers "des"
  // therefore finds DES in row 2 before DES40 in row 3, and "RC4" finds RC4_56 in row 1 before
  // RC4_40 in row 0.
  for (int step = 1; step <= count; ++step) {
    if (list->item(step % count)->text().startsWith(text, Qt::CaseInsensitive)) return step % count;
  }
  return -1;
}

// Asks for the selection and not the current row, since a list can have a current row with nothing
// selected.
int selected_row(const QListWidget* list) {
  const auto items = list->selectedItems();
  return items.isEmpty() ? -1 : list->row(items.constFirst());
}

// A row outside the list, such as -1 or the row just past the end, is allowed and leaves nothing
// selected.
void select_row(QListWidget* list, int row) {
  if (row >= 0 && row < list->count()) {
    list->setCurrentRow(row);
  } else {
    list->clearSelection();
    list->setCurrentRow(-1);
  }
}

// The caller has to hand the new item to a list, which then owns it. A description of 0 means that
// the entry has none.
QListWidgetItem* entry(const std::string& file_text, int description) {
  auto* item = new QListWidgetItem(QString::fromStdString(file_text));
  item->setData(description_role, description);
  item->setData(file_text_role, QByteArray::fromStdString(file_text));
  return item;
}

std::string file_text(const QListWidgetItem* item) {
  return item->data(file_text_role).toByteArray().toStdString();
}

QListWidget* make_list(int id) {
  auto* list = new QListWidget;
  list->setObjectName(QString::number(id));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

}  // namespace

// Both rows and items are kept by reference and must outlive the widget. The controls are made
// without a parent and get this widget as theirs through the layout.
ServiceLists::ServiceLists(const ListRows& rows, std::vector<std::string>& items, QWidget* parent)
    : QWidget(parent),
      rows_(rows),
      items_(items),
      available_(make_list(rows.available)),
      selected_(make_list(rows.selected)),
      add_(new QPushButton(tr("Add Service->"))),
      remove_(new QPushButton(tr("<- Remove Service"))),
      description_(new QLabel) {
  add_->setObjectName(QString::number(rows.add));
  remove_->setObjectName(QString::number(rows.remove));
  description_->setObjectName(QString::number(rows.description));
  description_->setWordWrap(true);

  auto* buttons = new QVBoxLayout;
  buttons->addStretch();
  buttons->addWidget(add_);
  buttons->addWidget(remove_);
  buttons->addStretch();
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(tr("Available")), 0, 0);
  layout->addWidget(new QLabel(tr(rows.selected_label)), 0, 2);
  layout->addWidget(available_, 1, 0);
  layout->addLayout(buttons, 1, 1);
  layout->addWidget(selected_, 1, 2);
  auto* about = new QHBoxLayout;
  about->addWidget(new QLabel(tr("Description:")));
  about->addWidget(description_, 1);
  layout->addLayout(about, 2, 0, 1, 3);

  connect(add_, &QPushButton::clicked, this, &ServiceLists::add_selected);
  connect(remove_, &QPushButton::clicked, this, &ServiceLists::remove_selected);
  connect(available_, &QListWidget::itemDoubleClicked, this, &ServiceLists::add_selected);
  connect(selected_, &QListWidget::itemDoubleClicked, this, &ServiceLists::remove_selected);
  connect(available_, &QListWidget::itemSelectionChanged, this, &ServiceLists::show_description);
}

// Appends without clearing, so both lists have to be empty when it is called.
void ServiceLists::fill() {
  for (const Offer& offer : rows_.offers) available_->addItem(entry(offer.name, offer.description));
  select_row(available_, 0);

  // Descriptions are looked up while every offer is still available, and the offers are taken out
  // in a second pass; otherwise a second item naming the same offer would find no description. An
  // item that matches no offer is still shown, with description 0.
  for (const std::string& item : items_) {
    const int found = find_entry(available_, QString::fromStdString(item));
    selected_->addItem(
        entry(item, found < 0 ? 0 : available_->item(found)->data(description_role).toInt()));
  }
  select_row(selected_, 0);

  // With the four encryption offers, an empty list selects row 3. The list (DES) removes row 2 and
  // selects DES40, which has moved up into it; (DES40) removes row 3, now past the end, so nothing
  // is selected.
  int last_found = available_->count() - 1;
  for (const std::string& item : items_) {
    last_found = find_entry(available_, QString::fromStdString(item));
    // takeItem gives up the list's ownership, so the item has to be deleted here.
    if (last_found >= 0) delete available_->takeItem(last_found);
  }
  // Where the last removed entry stood: the list's end when nothing was removed from it.
  select_row(available_, last_found);

  remove_->setEnabled(!items_.empty());
  show_description();
}

void ServiceLists::add_selected() {
  const int row = selected_row(available_);
  if (row < 0) return;
  QListWidgetItem* taken = available_->takeItem(row);
  if (available_->count() > 0) select_row(available_, 0);
  selected_->addItem(taken);
  select_row(selected_, 0);
  // Added at the end of both the list and items_, which keeps their orders the same.
  items_.push_back(file_text(taken));
  remove_->setEnabled(true);
  // Needed when the last available entry has gone: it clears the old description and disables Add.
  show_description();
}

void ServiceLists::remove_selected() {
  const int row = selected_row(selected_);
  if (row < 0) return;
  QListWidgetItem* taken = selected_->takeItem(row);
  if (selected_->count() > 0) {
    select_row(selected_, 0);
  } else {
    remove_->setEnabled(false);
  }
  available_->addItem(taken);
  select_row(available_, 0);
  // Refilled in place from the rows that remain, since items_ refers to the page's own list; the
  // stored bytes are used, not the displayed text.
  items_.clear();
  for (int index = 0; index < selected_->count(); ++index) {
    items_.push_back(file_text(selected_->item(index)));
  }
  // Add may have been disabled by an empty available list, which now has at least this entry.
  add_->setEnabled(true);
  show_description();
}

void ServiceLists::show_description() {
  if (available_->count() == 0) {
    description_->clear();
    add_->setEnabled(false);
    return;
  }
  const int row = selected_row(available_);
  const int description = row < 0 ? 0 : available_->item(row)->data(description_role).toInt();
  description_->setText(description == 0 ? QString() : text_of(description));
}

}  // namespace vxe
