#pragma once

#include <vector>

#include <QDialog>

#include "vxe/core/document.h"

class QTabWidget;

namespace vxe {

class Dialogs;
class SheetPage;

/// The editor's one window: a modal sheet of six pages over the values of the document.
class VxeSheet : public QDialog {
  Q_OBJECT

 public:
  /// Copies the document's values in; each page's list starts from what the file held.
  VxeSheet(const VxeDoc& document, Dialogs& dialogs);

  /// After OK: gives the values back, and appends each page's list to the document's edited list.
  void copy_out(VxeDoc& document) const;

  [[nodiscard]] QTabWidget* tabs() const { return tabs_; }
  [[nodiscard]] SheetPage* page(int index) const { return pages_[index]; }

  /// Closes with OK once the open page has given up its values.
  void accept() override;

 private:
  void leave_page(int index);

  VxeDoc original_;
  VxeDoc values_;
  QTabWidget* tabs_;
  std::vector<SheetPage*> pages_;
  int open_page_ = 0;
};

}  // namespace vxe
