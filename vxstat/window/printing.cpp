#include "vxstat/window/printing.h"

#include <span>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>

#include "gui/dialog.h"
#include "gui/print_job.h"
#include "gui/profile.h"
#include "vxstat/core/report.h"
#include "vxstat/window/program.h"

namespace vxstat {
namespace {

constexpr int print_dialog = 110;
constexpr char section[] = "FaxHeader";

/// The profile key of a kept field, the message of its default, its control and its label's
/// message on the cover page.
struct FieldRow {
  const char* key;
  int default_message;  ///< 0: empty
  int control;
  int cover_label;
};

constexpr std::array<FieldRow, FaxHeader::field_count> field_rows = {{
    {"Support Department", 155, 1061, 154},
    {"Support Company", 153, 1060, 152},
    {"Support Persons Name", 0, 1059, 150},
    {"Support Fax Number", 0, 1067, 166},
    {"Client Name", 0, 1043, 156},
    {"Client Support ID", 0, 1047, 158},
    {"Client Phone Number", 0, 1046, 160},
    {"Client Fax Number", 0, 1045, 162},
    {"", 0, 1050, 164},
    {"", 0, 1052, 168},
}};

/// The order of the cover page, with the "from" block after a blank line.
constexpr FaxHeader::Field cover_order[] = {
    FaxHeader::support_name, FaxHeader::support_company, FaxHeader::support_department,
    FaxHeader::support_fax,  FaxHeader::client_name,     FaxHeader::client_support_id,
    FaxHeader::client_phone, FaxHeader::client_fax,      FaxHeader::subject,
    FaxHeader::comment};
constexpr int from_block = 4;

constexpr char program_name[] = "vxstat";

void print_cover(const Program& program, gui::PrintJob& job, const FaxHeader& header) {
  int y = job.lines_per_page() / 3 * job.line_height();
  for (int index = 0; index < static_cast<int>(std::size(cover_order)); ++index) {
    if (index == from_block) y += job.line_height();
    const FaxHeader::Field field = cover_order[index];
    job.write(10, y, program.message(field_rows[field].cover_label));
    job.write(25, y, header.fields[field]);
    y += job.line_height();
  }
}

}  // namespace

FaxHeader::FaxHeader(const Program& program) {
  const gui::Profile profile(program_name);
  for (int field = 0; field < kept_fields; ++field) {
    const FieldRow& row = field_rows[field];
    const QString fallback = row.default_message != 0 ? program.message(row.default_message) : "";
    fields[field] = profile.read(section, row.key, fallback);
  }
}

FaxHeader::~FaxHeader() {
  gui::Profile profile(program_name);
  for (int field = 0; field < kept_fields; ++field) {
    profile.write(section, field_rows[field].key, fields[field]);
  }
  // A profile that cannot be written loses this run's addresses; there is nobody left to tell.
  (void)profile.save();
}

FaxPrintDialog::FaxPrintDialog(const Program& program, FaxHeader& header, QWidget* parent)
    : QDialog(parent), header_(header) {
  program.resources.build(*this, print_dialog);
  gui::control<QLabel>(*this, 1049)->setText(header.printer_name);
  include_ = gui::control<QCheckBox>(*this, 1048);
  details_ = gui::control<QGroupBox>(*this, 1051);
  for (int field = 0; field < FaxHeader::field_count; ++field) {
    edits_[field] = gui::control<QLineEdit>(*this, field_rows[field].control);
    edits_[field]->setText(header.fields[field]);
  }
  // Every showing starts without the cover page, whatever was chosen before.
  connect(include_, &QCheckBox::toggled, this, &FaxPrintDialog::apply_include);
  apply_include();
}

void FaxPrintDialog::apply_include() { details_->setVisible(include_->isChecked()); }

void FaxPrintDialog::accept() {
  for (int field = 0; field < FaxHeader::field_count; ++field) {
    header_.fields[field] = edits_[field]->text();
  }
  header_.include_cover = include_->isChecked();
  QDialog::accept();
}

namespace {

/// Shows the Print dialog before the report titled `title` is printed; false for Cancel.
bool offer_print_dialog(Program& program, QWidget* parent, const QString& title) {
  const QPrinter& printer = *program.printer;
  FaxHeader& header = *program.fax;
  header.fields[FaxHeader::subject] = title;
  header.printer_name =
      printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
  FaxPrintDialog dialog(program, header, parent);
  return dialog.exec() == QDialog::Accepted;
}

/// Whether the printer of Print Setup can take a print; when it cannot, says so.
bool printer_prepared(Program& program, QWidget* parent) {
  if (gui::printer_ready(*program.printer)) return true;
  program.show_message(parent, program.message(msg::report_not_printed));
  return false;
}

/// Prints the sources one after another in one job, after the cover page when `cover` is set.
/// False when the printer failed.
bool print_job(Program& program, std::span<LineSource* const> sources, bool cover) {
  gui::PrintJob job(*program.printer);
  if (!job.ok()) return false;
  bool sheet_ok = true;
  if (cover) {
    sheet_ok = job.begin_page();
    print_cover(program, job, *program.fax);
  }
  for (LineSource* source : sources) {
    source->set_lines_per_page(static_cast<std::size_t>(job.lines_per_page()));
    while (sheet_ok && source->next_page()) {
      sheet_ok = job.begin_page();
      int y = job.line_height();
      while (sheet_ok && source->has_more_lines_on_page()) {
        job.write(5, y, QString::fromStdString(source->next_line()));
        y += job.line_height();
      }
    }
  }
  return job.finish() && sheet_ok;
}

/// Prints the sources; a failed print says so, and leaves a printer that the next one can use.
PrintOutcome print_sources(Program& program, QWidget* parent, std::span<LineSource* const> sources,
                           bool cover) {
  if (print_job(program, sources, cover)) return PrintOutcome::printed;
  program.printer = gui::fresh_printer(*program.printer);
  program.show_message(parent, program.message(msg::report_not_printed));
  return PrintOutcome::failed;
}

}  // namespace

PrintOutcome print_report(Program& program, QWidget* parent, LineSource& report,
                          const std::vector<std::string>& appended) {
  // No Print dialog for a printer that cannot print; after Cancel nothing is printed, and no
  // appended file is even opened.
  if (!printer_prepared(program, parent)) return PrintOutcome::failed;
  if (!offer_print_dialog(program, parent, program.message(msg::report_title))) {
    return PrintOutcome::cancelled;
  }
  std::vector<FileLines> files;
  for (const std::string& path : appended) {
    int message = 0;
    if (auto lines = FileLines::open(path, message)) {
      files.push_back(std::move(*lines));
    } else {
      program.show_message(parent, program.message(message) + "\n" + QString::fromStdString(path));
    }
  }
  std::vector<LineSource*> sources = {&report};
  for (FileLines& file : files) sources.push_back(&file);
  return print_sources(program, parent, sources, program.fax->include_cover);
}

PrintOutcome print_file(Program& program, QWidget* parent, const std::string& path) {
  if (!printer_prepared(program, parent)) return PrintOutcome::failed;
  int message = 0;
  auto lines = FileLines::open(path, message);
  if (!lines) {
    program.show_message(parent, program.message(message));
    return PrintOutcome::failed;
  }
  program.fax->fields[FaxHeader::subject].clear();
  LineSource* const source = &*lines;
  return print_sources(program, parent, std::span(&source, 1), false);
}

}  // namespace vxstat
