#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

class QPrinter;

// A print of lines of text: fixed-pitch lines from the top of each page, in the font of the
// desktop's fixed-pitch text.
namespace gui {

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
