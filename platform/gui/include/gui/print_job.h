#pragma once

#include <memory>

#include <QFont>
#include <QPainter>
#include <QString>

class QPrinter;

// A print of lines of text: fixed-pitch lines from the top of each page, in the font of the
// desktop's fixed-pitch text.
namespace gui {

/// Whether a print can start on the printer: a PDF file needs a name, and a printer of the system
/// must be there.
[[nodiscard]] bool printer_ready(const QPrinter& printer);

/// A printer with the settings of `used`, in the state of one that never printed. A printer whose
/// print could not start stays active and refuses every setting after, so it is replaced by this.
[[nodiscard]] std::unique_ptr<QPrinter> fresh_printer(const QPrinter& used);

class PrintJob {
 public:
  /// Starts the job on the printer; ok() tells whether it could be started.
  explicit PrintJob(QPrinter& printer);
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  [[nodiscard]] bool ok() const { return started_; }
  [[nodiscard]] int line_height() const { return line_height_; }
  /// The lines of a page, keeping five lines' height free.
  [[nodiscard]] int lines_per_page() const { return lines_per_page_; }

  /// Begins a page: nothing for the first one, else a new sheet.
  [[nodiscard]] bool begin_page();
  /// Writes a text with its left edge `column` characters in and its base line at `y`.
  void write(int column, int y, const QString& text);
  /// Ends the job; false when the printer failed.
  [[nodiscard]] bool finish();

 private:
  QPrinter& printer_;
  QPainter painter_;
  bool started_ = false;
  bool first_page_ = true;
  int line_height_ = 1;
  int character_width_ = 1;
  int lines_per_page_ = 1;
};

}  // namespace gui
