#pragma once

#include <array>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "vxstat/core/line_source.h"

class QCheckBox;
class QLineEdit;
class QGroupBox;
class QLabel;

// Printing line sources on the printer of Print Setup (a PDF file does as well), with the fax
// cover page that the Print dialog can add before the report.
namespace vxstat {

struct Program;

/// The addresses of the cover page. The kept ones stay from run to run in the program's profile.
class FaxHeader {
 public:
  /// The kept fields, in the order of the profile.
  enum Field {
    support_department,
    support_company,
    support_name,
    support_fax,
    client_name,
    client_support_id,
    client_phone,
    client_fax,
    subject,  ///< not kept: the title of each print
    comment,  ///< not kept
    field_count
  };
  static constexpr int kept_fields = subject;

  explicit FaxHeader(const Program& program);
  FaxHeader(const FaxHeader&) = delete;
  FaxHeader& operator=(const FaxHeader&) = delete;
  /// Writes the kept fields to the profile.
  ~FaxHeader();

  std::array<QString, field_count> fields;
  QString printer_name;
  bool include_cover = false;
};

/// The Print dialog: the printer that will be used, and the cover page's details.
class FaxPrintDialog : public QDialog {
  Q_OBJECT

 public:
  FaxPrintDialog(const Program& program, FaxHeader& header, QWidget* parent);

  void accept() override;

 private:
  void apply_include();

  FaxHeader& header_;
  QCheckBox* include_;
  QGroupBox* details_;
  std::array<QLineEdit*, FaxHeader::field_count> edits_{};
};

/// How a print ended.
enum class PrintOutcome { printed, cancelled, failed };

/// Prints the report after the Print dialog, with its cover page, if chosen, and then the appended
/// files, each framed by its path on pages of its own. They go in one job, so that a PDF file holds
/// them all. A file that cannot be opened is left out after its message. A print that fails shows
/// its message.
PrintOutcome print_report(Program& program, QWidget* parent, LineSource& report,
                          const std::vector<std::string>& appended);

/// Prints a file, framed as in a report, without the Print dialog.
PrintOutcome print_file(Program& program, QWidget* parent, const std::string& path);

}  // namespace vxstat
