#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "vxe/sheet/pages.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace vxe {

/// The two lists of a list page: what is available, and what is selected, in the order written to
/// the file. Each entry carries the string number of its description.
class ServiceLists : public QWidget {
  Q_OBJECT

 public:
  /// Edits `items`, the page's list, from the first fill on.
  ServiceLists(const ListRows& rows, std::vector<std::string>& items, QWidget* parent);

  /// Shows the page's list, and moves what it names out of the available entries.
  void fill();

  /// Moves the selected available entry to the end of the selected list.
  void add_selected();
  /// Moves the selected entry of the selected list back to the end of the available ones.
  void remove_selected();

 private:
  void show_description();

  const ListRows& rows_;
  std::vector<std::string>& items_;
  QListWidget* available_;
  QListWidget* selected_;
  QPushButton* add_;
  QPushButton* remove_;
  QLabel* description_;
};

}  // namespace vxe
