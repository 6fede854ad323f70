#include "vxstat/window/dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/home.h"
#include "system/files.h"
#include "vxstat/core/report.h"
#include "vxstat/window/pages.h"
#include "vxstat/window/printing.h"
#include "vxstat/window/program.h"

namespace vxstat {
namespace {

constexpr int about_dialog = 100;
constexpr int viewer_dialog = 102;
constexpr int report_dialog = 106;
constexpr int test_dialog = 109;
constexpr int file_viewer_dialog = 115;
constexpr int launch_dialog = 116;

constexpr int file_too_long = 1043;
constexpr int editor_not_started = 511;

template <class Widget, class... Arguments>
Widget* named(int id, Arguments&&... arguments) {
  auto* widget = new Widget(std::forward<Arguments>(arguments)...);
  widget->setObjectName(QString::number(id));
  return widget;
}

QPlainTextEdit* read_only_text(int id, const QString& text) {
  auto* edit = named<QPlainTextEdit>(id, text);
  edit->setReadOnly(true);
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  return edit;
}

QString text_of(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

FileViewerDialog::FileViewerDialog(Program& program, std::string path, QWidget* parent)
    : QDialog(parent), program_(program), path_(std::move(path)) {
  setWindowTitle(program.resources.text(file_viewer_dialog, 0) + " - " + text_of(path_));
  auto* layout = new QVBoxLayout(this);
  text_ = read_only_text(1046, {});
  layout->addWidget(text_);
  auto* buttons = new QDialogButtonBox;
  auto* print = named<QPushButton>(1047, program.resources.text(file_viewer_dialog, 1047));
  auto* close = named<QPushButton>(1, program.resources.text(file_viewer_dialog, 1));
  buttons->addButton(print, QDialogButtonBox::ActionRole);
  buttons->addButton(close, QDialogButtonBox::RejectRole);
  connect(print, &QPushButton::clicked, this, [this] { (void)print_file(program_, this, path_); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(760, 460);
}

int FileViewerDialog::show_file() {
  std::string contents;
  const std::error_code error = sys::read_file(path_, std::size_t{1} << 30, contents);
  if (error) {
    const int message = open_failure_message(path_, error.value());
    program_.show_message(parentWidget(), program_.message(message));
    return message;
  }
  if (contents.size() > shown_bytes) {
    program_.show_message(parentWidget(), program_.message(file_too_long));
    contents.resize(shown_bytes);
  }
  text_->setPlainText(
      QString::fromLocal8Bit(contents.data(), static_cast<qsizetype>(contents.size())));
  exec();
  return 0;
}

ReportViewerDialog::ReportViewerDialog(const Program& program, const QString& text, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(program.resources.text(viewer_dialog, 0));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(read_only_text(1000, text));
  auto* buttons = new QDialogButtonBox;
  auto* close = named<QPushButton>(1, program.resources.text(viewer_dialog, 1));
  buttons->addButton(close, QDialogButtonBox::RejectRole);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(680, 520);
}

TestConnectionDialog::TestConnectionDialog(Program& program, QWidget* parent)
    : QDialog(parent), program_(program) {
  const Resources& texts = program.resources;
  const auto text = [&](int control) { return texts.text(test_dialog, control); };
  setWindowTitle(text(0));
  auto* layout = new QGridLayout(this);
  name_ = named<QLineEdit>(1037);
  from_label_ = named<QLabel>(1064, text(1064));
  from_ = named<QLabel>(1034);
  to_label_ = named<QLabel>(1065, text(1065));
  to_ = read_only_text(1039, {});
  to_->setMinimumSize(420, 160);
  trace_ = named<QCheckBox>(1021, text(1021));
  trace_label_ = named<QLabel>(1035, text(1035));
  trace_file_ = named<QLineEdit>(1040);
  trace_file_->setReadOnly(true);
  view_trace_ = named<QPushButton>(1022, text(1022));
  log_label_ = named<QLabel>(1036, text(1036));
  log_file_ = named<QLineEdit>(1044);
  log_file_->setReadOnly(true);
  view_log_ = named<QPushButton>(1024, text(1022));
  resolve_ = named<QPushButton>(1041, text(1041));
  test_ = named<QPushButton>(1042, text(1042));
  close_ = named<QPushButton>(2, text(2));
  warning_ = named<QLabel>(1033, text(1033));
  warning_->setWordWrap(true);
  warning_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  layout->addWidget(new QLabel(text(1)), 0, 0);
  layout->addWidget(name_, 0, 1, 1, 2);
  layout->addWidget(from_label_, 1, 0);
  layout->addWidget(from_, 1, 1, 1, 2);
  layout->addWidget(to_label_, 2, 0, Qt::AlignTop);
  layout->addWidget(to_, 2, 1, 1, 2);
  auto* tracing = new QGroupBox;
  auto* trace_layout = new QGridLayout(tracing);
  trace_layout->addWidget(trace_, 0, 0, 1, 3);
  trace_layout->addWidget(trace_label_, 1, 0);
  trace_layout->addWidget(trace_file_, 1, 1);
  trace_layout->addWidget(view_trace_, 1, 2);
  trace_layout->addWidget(log_label_, 2, 0);
  trace_layout->addWidget(log_file_, 2, 1);
  trace_layout->addWidget(view_log_, 2, 2);
  layout->addWidget(tracing, 3, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(resolve_);
  buttons->addWidget(test_);
  buttons->addStretch();
  buttons->addWidget(close_);
  layout->addLayout(buttons, 4, 0, 1, 3);
  layout->addWidget(warning_, 5, 0, 1, 3);

  for (QWidget* widget : {static_cast<QWidget*>(from_label_), static_cast<QWidget*>(to_label_),
                          static_cast<QWidget*>(to_), static_cast<QWidget*>(trace_),
                          static_cast<QWidget*>(resolve_), static_cast<QWidget*>(test_)}) {
    widget->setEnabled(false);
  }
  close_->setDefault(true);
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
  const auto text = [&](int control) { return program.resources.text(launch_dialog, control); };
  setWindowTitle(text(0));
  auto* layout = new QVBoxLayout(this);
  auto* box = new QGroupBox(text(3));
  auto* choices = new QVBoxLayout(box);
  const bool present[] = {program.config.system_file().exists, program.config.local_file().exists,
                          true};
  for (int choice = system_file; choice <= other_file; ++choice) {
    auto* button = named<QRadioButton>(1077 + choice, text(1077 + choice));
    button->setEnabled(present[choice]);
    group_->addButton(button, choice);
    choices->addWidget(button);
  }
  // The first stays checked even when its file is missing.
  group_->button(system_file)->setChecked(true);
  layout->addWidget(box);
  auto* buttons = new QDialogButtonBox;
  auto* ok = named<QPushButton>(1, text(1));
  ok->setDefault(true);
  buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(named<QPushButton>(2, text(2)), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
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
  const auto text = [&](int control) { return program.resources.text(report_dialog, control); };
  setWindowTitle(text(0));
  if (!chooser_) {
    chooser_ = [text](QWidget* owner) {
      QFileDialog dialog(owner);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix("RPT");
      dialog.setNameFilter(text(3));
      dialog.selectFile("TSYREPRT.RPT");
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
      return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
  }
  auto* layout = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout;
  auto* to = new QGroupBox(text(1));
  auto* to_layout = new QVBoxLayout(to);
  destination_ = new QButtonGroup(this);
  for (const int id : {1038, 1040, 1039}) {
    auto* button = named<QRadioButton>(id, text(id));
    destination_->addButton(button, id);
    to_layout->addWidget(button);
  }
  destination_->button(1038)->setChecked(true);
  auto* include = new QGroupBox(text(4));
  auto* include_layout = new QVBoxLayout(include);
  constexpr int boxes[] = {1074, 1073, 1075, 1076};  // in the order they are appended
  for (int index = 0; index < 4; ++index) {
    includes_[index] = named<QCheckBox>(boxes[index], text(boxes[index]));
    include_layout->addWidget(includes_[index]);
  }
  groups->addWidget(to);
  groups->addWidget(include);
  layout->addLayout(groups);
  auto* buttons = new QDialogButtonBox;
  auto* ok = named<QPushButton>(1045, text(1045));
  ok->setDefault(true);
  buttons->addButton(ok, QDialogButtonBox::ActionRole);
  buttons->addButton(named<QPushButton>(2, text(2)), QDialogButtonBox::RejectRole);
  connect(ok, &QPushButton::clicked, this, &ReportDialog::output);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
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
  box.setIconPixmap(program.resources.image(3).pixmap(48, 48));
  box.setText(program.resources.text(about_dialog, 1));
  box.exec();
}

}  // namespace vxstat
