#pragma once

#include <map>

#include <QMainWindow>
#include <QTabWidget>

class QAction;

// The main window of the status reporter: menu, toolbar, status line and the configuration sheet.
namespace vxstat {

struct Program;
class SheetPage;
class TipToolBar;

/// The pages of the configuration, General and Protocol Adapters always, the others on demand.
class ConfigSheet final : public QTabWidget {
  Q_OBJECT

 public:
  ConfigSheet(Program& program, QWidget* parent = nullptr);

  /// Sets every page up again from the configuration of the moment.
  void rebuild();
  void show_security_pages();
  void hide_security_pages();
  void show_naming_page();
  void hide_naming_page();

 private:
  void add(SheetPage* page);
  void remove(SheetPage* page);
  void page_changed(int index);

  Program& program_;
  SheetPage* general_;
  SheetPage* protocols_;
  SheetPage* security_[3];
  SheetPage* naming_;
  SheetPage* active_ = nullptr;
};

class MainFrame final : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainFrame(Program& program);
  ~MainFrame() override;

  [[nodiscard]] ConfigSheet& sheet() const { return *sheet_; }
  /// The action of a command, by its number.
  [[nodiscard]] QAction* command(int number) const;
  [[nodiscard]] TipToolBar& toolbar() const { return *toolbar_; }

  /// A text that stands in the status line in place of the idle prompt; empty brings it back.
  void set_status_text(const QString& text);
  /// The program became the active one: a parameter file that changed rebuilds the sheet.
  void activated();
  /// Sizes the window to the sheet, which cannot be resized.
  void fit_to_sheet();

 private:
  void build_menu();
  void build_toolbar();
  void run_command(int number);
  void status_changed(const QString& message);

  Program& program_;
  ConfigSheet* sheet_;
  TipToolBar* toolbar_ = nullptr;
  std::map<int, QAction*> commands_;
  QString status_text_;
};

/// Numbers of the commands.
namespace command {
inline constexpr int generate_report = 32771;
inline constexpr int editor = 32772;
inline constexpr int test_connection = 32773;
inline constexpr int security_details = 32775;
inline constexpr int naming_details = 32776;
inline constexpr int about = 57664;
inline constexpr int exit = 57665;
inline constexpr int help_index = 57666;
inline constexpr int print_setup = 57606;
inline constexpr int toolbar = 59392;
}  // namespace command

}  // namespace vxstat
