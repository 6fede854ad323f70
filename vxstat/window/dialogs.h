#pragma once

#include <functional>
#include <string>

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The dialogs of the status reporter.
namespace vxstat {

struct Program;
class ConfigSheet;

/// Shows a text file read-only, and prints it.
class FileViewerDialog final : public QDialog {
  Q_OBJECT

 public:
  /// The viewer shows this many bytes of a file at most.
  static constexpr std::size_t shown_bytes = 32766;

  FileViewerDialog(Program& program, std::string path, QWidget* parent);
  /// 0 once the file was shown, or the number of the message that was shown instead.
  int show_file();

 private:
  Program& program_;
  std::string path_;
  QPlainTextEdit* text_;
};

/// Shows the report on screen.
class ReportViewerDialog final : public QDialog {
  Q_OBJECT

 public:
  ReportViewerDialog(const Program& program, const QString& text, QWidget* parent);
};

/// Resolves a service name and tries a connection to it.
class TestConnectionDialog final : public QDialog {
  Q_OBJECT

 public:
  TestConnectionDialog(Program& program, QWidget* parent);

 private:
  void name_changed();
  void update_trace_controls();
  void resolve_service();
  void test_connection();
  bool resolve(bool traced);

  Program& program_;
  QLineEdit* name_;
  QLabel* from_label_;
  QLabel* from_;
  QLabel* to_label_;
  QPlainTextEdit* to_;
  QCheckBox* trace_;
  QLabel* trace_label_;
  QLineEdit* trace_file_;
  QPushButton* view_trace_;
  QLabel* log_label_;
  QLineEdit* log_file_;
  QPushButton* view_log_;
  QPushButton* resolve_;
  QPushButton* test_;
  QPushButton* close_;
  QLabel* warning_;
};

/// Asks which parameter file the editor opens.
class EditorLaunchDialog final : public QDialog {
  Q_OBJECT

 public:
  enum Choice { system_file, local_file, other_file };

  EditorLaunchDialog(const Program& program, QWidget* parent);
  [[nodiscard]] Choice choice() const;

 private:
  QButtonGroup* group_;
};

/// Starts the editor on the chosen file: the program bin/vxe with the path as one argument.
/// False, after its message, when it cannot be started.
bool launch_editor(const Program& program, QWidget* parent, EditorLaunchDialog::Choice choice);

/// Sends the report to the screen, a file or the printer, with files appended.
class ReportDialog final : public QDialog {
  Q_OBJECT

 public:
  /// Asks for the report file's path; empty for Cancel. Tests replace the file dialog with it.
  using FileChooser = std::function<QString(QWidget* parent)>;

  ReportDialog(Program& program, QWidget* parent, FileChooser chooser = {});

 private:
  void offer_includes(bool offering);
  void output();
  [[nodiscard]] std::vector<std::string> included_files() const;

  Program& program_;
  FileChooser chooser_;
  QButtonGroup* destination_;
  QCheckBox* includes_[4];
};

/// The About box.
void show_about(const Program& program, QWidget* parent);

}  // namespace vxstat
