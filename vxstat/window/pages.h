#pragma once

#include <QWidget>

#include "vxstat/core/services.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The pages of the configuration sheet. Each sets itself up again from the configuration of the
// moment whenever the sheet is rebuilt.
namespace vxstat {

struct Program;

class SheetPage : public QWidget {
  Q_OBJECT

 public:
  /// The page laid out as dialog `dialog` of the resources, named by its number.
  SheetPage(const Program& program, int dialog, QWidget* parent);
  /// The number of the page's dialog, whose caption is the page's title.
  [[nodiscard]] int dialog() const { return dialog_; }
  /// Reads the configuration again and fills the controls.
  virtual void set_up() = 0;
  /// The page comes to the front: its error, if any, goes to the status line.
  virtual void activate() {}
  virtual void deactivate() {}

 private:
  int dialog_;
};

class GeneralPage final : public SheetPage {
  Q_OBJECT

 public:
  GeneralPage(Program& program, QWidget* parent = nullptr);
  void set_up() override;
  void activate() override;

 private:
  struct FileRow {
    QLineEdit* path;
    QPushButton* view;
  };
  Program& program_;
  FileRow rows_[4];
  QLabel* registered_as_;
  QLabel* trace_level_;
};

class ProtocolPage final : public SheetPage {
  Q_OBJECT

 public:
  ProtocolPage(Program& program, QWidget* parent = nullptr);
  void set_up() override;

 private:
  void show_details();

  Program& program_;
  QListWidget* installed_;
  QLabel* library_;
  QLabel* version_;
};

/// A page that lists installed services beside those that the parameter file selects: the Name
/// Resolution page and the three security pages.
class ServiceListPage final : public SheetPage {
  Q_OBJECT

 public:
  /// The naming page.
  ServiceListPage(Program& program, QWidget* parent = nullptr);
  /// A security page.
  ServiceListPage(Program& program, const SecurityFamily& family, QWidget* parent = nullptr);

  void set_up() override;
  void activate() override;
  void deactivate() override;

 private:
  void find_controls(const SecurityControls& controls);
  void show_details();

  Program& program_;
  const SecurityFamily* family_;  ///< null on the naming page
  ServicePage& services_;
  QListWidget* installed_ = nullptr;
  QListWidget* selected_ = nullptr;
  QLabel* description_ = nullptr;
  QLabel* level_ = nullptr;
  QLabel* library_ = nullptr;
  QLabel* version_ = nullptr;
};

/// Shows a file in the viewer over `parent`, or its message when it cannot be opened.
void view_file(Program& program, QWidget* parent, const std::string& path);

}  // namespace vxstat
