#pragma once

#include <vector>

#include <QWidget>

#include "vxe/core/document.h"
#include "vxe/sheet/pages.h"

namespace vxe {

class Dialogs;
class ServiceLists;

/// One page of the sheet. Its controls take the values when the page is first shown, and give
/// them back when the user leaves it; a page never shown leaves its values as they were.
class SheetPage : public QWidget {
  Q_OBJECT

 public:
  /// `values` are the sheet's, which the page edits; `original` what the sheet started from.
  SheetPage(const PageContents& page, VxeDoc& values, const VxeDoc& original, Dialogs& dialogs,
            QWidget* parent = nullptr);

  /// Takes the controls' values. When one cannot be taken, tells the user, puts the focus on it
  /// and returns false.
  [[nodiscard]] bool take();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void fill();
  [[nodiscard]] bool take_row(const FieldRow& row);
  void choose_directory(const FieldRow& row);

  const PageContents& page_;
  VxeDoc& values_;
  const VxeDoc& original_;
  Dialogs& dialogs_;
  ServiceLists* lists_ = nullptr;
  bool filled_ = false;
};

}  // namespace vxe
