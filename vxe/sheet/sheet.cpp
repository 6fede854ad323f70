// The property sheet: its pages, its buttons, and the values that go in and out.

#include "vxe/sheet/sheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "vxe/core/strings.h"
#include "vxe/sheet/dialogs.h"
#include "vxe/sheet/pages.h"
#include "vxe/sheet/sheet_page.h"

namespace vxe {
namespace {

// Edits a copy of the document and keeps a second copy as the original, so Cancel leaves the
// caller's document as it was. Leaving a page or pressing OK first calls take on the open page,
// and a refusal keeps the user there. After OK, copy_out brings the values back. Lists are handled
// apart from the other values, because each has an as_read and an edited side; for_each_list finds
// them among the key indexes, which start at 1.
template <typename Visit>
void for_each_list(Visit visit) {
  for (std::size_t index = 1; index <= key_count; ++index) {
    if (const KeyRow& row = key_row(index); row.kind() == Kind::list) visit(row.list);
  }
}

}  // namespace

VxeSheet::VxeSheet(const VxeDoc& document, Dialogs& dialogs)
    : original_(document), values_(document), tabs_(new QTabWidget) {
  // Reading fills only as_read, while the sheet works on edited, so both copies start with what
  // the file held.
  for_each_list([&](ListPair VxeDoc::*list) {
    (values_.*list).edited = (document.*list).as_read;
    (original_.*list).edited = (document.*list).as_read;
  });
  setObjectName("VxeSheet");
  setWindowTitle(text_of(text::sheet_caption));
  setModal(true);

  for (const auto& contents : sheet_pages()) {
    auto* page = new SheetPage(contents, values_, original_, dialogs);
    pages_.push_back(page);
    tabs_->addTab(page, tr(contents.caption));
  }
  tabs_->setUsesScrollButtons(false);  // every tab in sight, which widens the sheet to fit
  // Connected only after the tabs are in place, because adding the first tab already emits
  // currentChanged and would call take on a page that nobody has left.
  connect(tabs_, &QTabWidget::currentChanged, this, &VxeSheet::leave_page);

  // No page ever marks itself changed, so Apply has nothing to apply.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                       QDialogButtonBox::Apply | QDialogButtonBox::Help);
  buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
  connect(buttons, &QDialogButtonBox::accepted, this, &VxeSheet::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &VxeSheet::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this,
          [this, &dialogs] { dialogs.help(this); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);
}

void VxeSheet::leave_page(int index) {
  // The signal comes after the tab has changed, so open_page_ still names the page being left.
  if (pages_[open_page_]->take()) {
    open_page_ = index;
    return;
  }
  // Without the blocker, going back to the old tab would emit currentChanged and enter this method
  // again.
  const QSignalBlocker quiet(tabs_);
  tabs_->setCurrentIndex(open_page_);
}

void VxeSheet::accept() {
  // Only the open page needs asking, since any other page the user visited was taken on leaving
  // it.
  if (pages_[open_page_]->take()) QDialog::accept();
}

void VxeSheet::copy_out(VxeDoc& document) const {
  VxeDoc result = values_;
  // The sheet's items are appended to the document's own edited list, which is expected to be
  // empty, as it is after reading. When the file had (DES) and the user added RC4_56, as_read
  // stays DES and edited becomes DES, RC4_56.
  for_each_list([&](ListPair VxeDoc::*list) {
    result.*list = document.*list;
    auto& edited = (result.*list).edited;
    const auto& items = (values_.*list).edited;
    edited.insert(edited.end(), items.begin(), items.end());
  });
  result.path_read = document.path_read;
  result.command_line = document.command_line;
  document = std::move(result);
}

}  // namespace vxe
