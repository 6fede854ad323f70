#include "vxstat/window/dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include "gui/dialog.h"
#include "gui/home.h"
#include "system/files.h"
#include "vxstat/core/report.h"
#include "vxstat/window/pages.h"
#include "vxstat/window/printing.h"
#include "vxstat/window/program.h"

namespace vxstat {
namespace {

constexpr int about_dialog = 100;
constexpr int icon_size = 32;
constexpr int viewer_dialog = 102;
constexpr int report_dialog = 106;
constexpr int test_dialog = 109;
constexpr int file_viewer_dialog = 115;
constexpr int launch_dialog = 116;

constexpr int file_too_long = 1043;
constexpr int editor_not_started = 511;

QString text_of(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

FileViewerDialog::FileViewerDialog(Program& program, std::string path, QWidget* parent)
    : QDialog(parent), program_(program), path_(std::move(path)) {
  program.resources.build(*this, file_viewer_dialog);
  setWindowTitle(windowTitle() + " - " + text_of(path_));
  text_ = gui::control<QPlainTextEdit>(*this, 1046);
  connect(gui::control<QPushButton>(*this, 1047), &QPushButton::clicked, this,
          [this] { (void)print_file(program_, this, path_); });
}

int FileViewerDialog::show_file() {
  // Only the head is read, however long the file has grown.
  std::string contents;
  std::uint64_t size = 0;
  if (const std::error_code error = sys::read_file_head(path_, shown_bytes, contents, size)) {
    const int message = open_failure_message(path_, error.value());
    program_.show_message(parentWidget(), program_.message(message));
    return message;
  }
  if (size > shown_bytes) program_.show_message(parentWidget(), program_.message(file_too_long));
  text_->setPlainText(
      QString::fromLocal8Bit(contents.data(), static_cast<qsizetype>(contents.size())));
  exec();
  return 0;
}

ReportViewerDialog::ReportViewerDialog(const Program& program, const QString& text, QWidget* parent)
    : QDialog(parent) {
  program.resources.build(*this, viewer_dialog);
  gui::control<QPlainTextEdit>(*this, 1000)->setPlainText(text);
}

TestConnectionDialog::TestConnectionDialog(Program& program, QWidget* parent)
    : QDialog(parent), program_(program) {
  program.resources.build(*this, test_dialog);
  name_ = gui::control<QLineEdit>(*this, 1037);
  from_label_ = gui::control<QLabel>(*this, 1064);
  from_ = gui::control<QLabel>(*this, 1034);
  to_label_ = gui::control<QLabel>(*this, 1065);
  to_ = gui::control<QPlainTextEdit>(*this, 1039);
  trace_ = gui::control<QCheckBox>(*this, 1021);
  trace_label_ = gui::control<QLabel>(*this, 1035);
  trace_file_ = gui::control<QLineEdit>(*this, 1040);
  view_trace_ = gui::control<QPushButton>(*this, 1022);
  log_label_ = gui::control<QLabel>(*this, 1036);
  log_file_ = gui::control<QLineEdit>(*this, 1044);
  view_log_ = gui::control<QPushButton>(*this, 1024);
  resolve_ = gui::control<QPushButton>(*this, 1041);
  test_ = gui::control<QPushButton>(*this, 1042);
  close_ = gui::control<QPushButton>(*this, 2);
  warning_ = gui::control<QLabel>(*this, 1033);
  update_trace_controls();

  connect(name_, &QLineEdit::textChanged, this, &TestConnectionDialog::name_changed);
  connect(trace_, &QCheckBox::toggled, this, &TestConnectionDialog::update_trace_controls);
  connect(resolve_, &QPushButton::clicked, this, &TestConnectionDialog::resolve_service);
  connect(test_, &QPushButton::clicked, this, &TestConnectionDialog::test_connection);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  connect(view_trace_, &QPushButton::clicked, this,
          [this] { view_file(program_, this, trace_file_->text().toStdString()); });
  connect(view_log_, &QPushButton::clicked, this,
          [this] { view_file(program_, this, log_file_->text().toStdString()); });
}

void TestConnectionDialog::name_changed() {
  const bool named = !name_->text().isEmpty();
  for (QWidget* widget : {static_cast<QWidget*>(resolve_), static_cast<QWidget*>(test_),
                          static_cast<QWidget*>(trace_)}) {
    widget->setEnabled(named);
  }
  test_->setDefault(named);
  close_->setDefault(!named);
}

void TestConnectionDialog::update_trace_controls() {
  const bool on = trace_->isChecked() && !trace_file_->text().isEmpty();
  for (QWidget* widget : {static_cast<QWidget*>(view_trace_), static_cast<QWidget*>(view_log_),
                          static_cast<QWidget*>(trace_file_), static_cast<QWidget*>(log_file_),
                          static_cast<QWidget*>(trace_label_), static_cast<QWidget*>(log_label_)}) {
    widget->setEnabled(on);
  }
}

bool TestConnectionDialog::resolve(bool traced) {
  std::string warning = warning_->text().toStdString();
  if (traced) program_.config.trace_on();
  const Resolution resolution = program_.config.resolve(name_->text().toStdString(), warning);
  if (traced) program_.config.trace_off();
  to_->setPlainText(text_of(resolution.resolved_to));
  from_->setText(text_of(resolution.resolved_from));
  to_->setEnabled(!resolution.resolved_to.empty());
  to_label_->setEnabled(!resolution.resolved_to.empty());
  from_->setEnabled(!resolution.resolved_from.empty());
  from_label_->setEnabled(!resolution.resolved_from.empty());
  warning_->setText(text_of(warning));
  return resolution.resolved;
}

void TestConnectionDialog::resolve_service() {
  const bool traced = trace_->isChecked();
  (void)resolve(traced);
  if (traced) {
    trace_file_->setText(text_of(program_.config.own_trace_file()));
    log_file_->setText(text_of(program_.config.own_log_file()));
  }
  update_trace_controls();
}

void TestConnectionDialog::test_connection() {
  if (!resolve(false)) return;
  if (!to_->toPlainText().startsWith('(')) {
    warning_->setText(program_.message(msg::not_a_descriptor));
    return;
  }
  std::string warning = warning_->text().toStdString();
  const bool traced = trace_->isChecked();
  if (traced) program_.config.trace_on();
  program_.config.test_connection(name_->text().toStdString(), warning);
  if (traced) {
    program_.config.trace_off();
    trace_file_->setText(text_of(program_.config.own_trace_file()));
    log_file_->setText(text_of(program_.config.own_log_file()));
  }
  warning_->setText(text_of(warning));
  update_trace_controls();
}

EditorLaunchDialog::EditorLaunchDialog(const Program& program, QWidget* parent)
    : QDialog(parent), group_(new QButtonGroup(this)) {
  program.resources.build(*this, launch_dialog);
  const bool present[] = {program.config.system_file().exists, program.config.local_file().exists,
                          true};
  for (int choice = system_file; choice <= other_file; ++choice) {
    auto* button = gui::control<QRadioButton>(*this, 1077 + choice);
    button->setEnabled(present[choice]);
    group_->addButton(button, choice);
  }
  // The first stays checked even when its file is missing.
  group_->button(system_file)->setChecked(true);
}

EditorLaunchDialog::Choice EditorLaunchDialog::choice() const {
  return static_cast<Choice>(group_->checkedId());
}

bool launch_editor(const Program& program, QWidget* parent, EditorLaunchDialog::Choice choice) {
  QStringList arguments;
  if (choice == EditorLaunchDialog::system_file) {
    arguments << text_of(program.config.system_file().path);
  } else if (choice == EditorLaunchDialog::local_file) {
    arguments << text_of(program.config.local_file().path);
  }
  const QString editor = gui::home_path("bin/vxe");
  if (QProcess::startDetached(editor, arguments)) return true;
  program.show_message(parent, program.message(editor_not_started) + " " + editor);
  return false;
}

ReportDialog::ReportDialog(Program& program, QWidget* parent, FileChooser chooser)
    : QDialog(parent), program_(program), chooser_(std::move(chooser)) {
  program.resources.build(*this, report_dialog);
  if (!chooser_) {
    chooser_ = [filter = program.resources.text(report_dialog, 3)](QWidget* owner) {
      QFileDialog dialog(owner);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix("RPT");
      dialog.setNameFilter(filter);
      dialog.selectFile("TSYREPRT.RPT");
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
      return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
  }
  destination_ = new QButtonGroup(this);
  for (const int id : {1038, 1040, 1039})
    destination_->addButton(gui::control<QRadioButton>(*this, id), id);
  destination_->button(1038)->setChecked(true);
  constexpr int boxes[] = {1074, 1073, 1075, 1076};  // in the order they are appended
  for (int index = 0; index < 4; ++index)
    includes_[index] = gui::control<QCheckBox>(*this, boxes[index]);
  connect(gui::control<QPushButton>(*this, 1045), &QPushButton::clicked, this,
          &ReportDialog::output);
  connect(destination_, &QButtonGroup::idClicked, this,
          [this](int id) { offer_includes(id != 1038); });
  offer_includes(false);
}

void ReportDialog::offer_includes(bool offering) {
  const ClientConfig& config = program_.config;
  const bool there[] = {config.local_file().exists, config.system_file().exists,
                        config.was_traced(), config.was_traced()};
  for (int index = 0; index < 4; ++index) {
    includes_[index]->setEnabled(offering && there[index]);
    includes_[index]->setChecked(offering && there[index]);
  }
}

std::vector<std::string> ReportDialog::included_files() const {
  const ClientConfig& config = program_.config;
  const std::string paths[] = {config.local_file().path, config.system_file().path,
                               config.own_trace_file(), config.own_log_file()};
  std::vector<std::string> files;
  for (int index = 0; index < 4; ++index) {
    if (includes_[index]->isChecked()) files.push_back(paths[index]);
  }
  return files;
}

void ReportDialog::output() {
  ReportLines report;
  write_report(report, program_.config, program_.services);
  switch (destination_->checkedId()) {
    case 1038: {
      ReportViewerDialog viewer(program_, text_of(report.text()), nullptr);
      viewer.exec();
      return;
    }
    case 1040: {
      const QString path = chooser_(this);
      if (path.isEmpty()) return;
      program_.set_status_text(program_.message(msg::report_writing));
      const auto problems =
          write_report_file({.path = path.toStdString(), .appended = included_files()}, report);
      program_.set_status_text({});
      for (const ReportProblem& problem : problems) {
        program_.show_message(this,
                              program_.message(problem.message) + "\n" + text_of(problem.path));
      }
      return;
    }
    default: (void)print_report(program_, this, report, included_files());
  }
}

void show_about(const Program& program, QWidget* parent) {
  QMessageBox box(parent);
  box.setWindowTitle(program.resources.text(about_dialog, 0));
  box.setIconPixmap(program.resources.image(VXSTR_PROGRAM_ICON).pixmap(icon_size, icon_size));
  box.setText(program.resources.text(about_dialog, 1));
  box.exec();
}

}  // namespace vxstat
