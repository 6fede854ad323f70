#include "gui/print_job.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPrinter>

namespace gui {
namespace {

constexpr int point_size = 10;
constexpr int free_lines = 5;

}  // namespace

bool printer_ready(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
  return printer.isValid();
}

std::unique_ptr<QPrinter> fresh_printer(const QPrinter& used) {
  auto printer = std::make_unique<QPrinter>();
  printer->setOutputFormat(used.outputFormat());
  if (used.outputFormat() == QPrinter::NativeFormat) printer->setPrinterName(used.printerName());
  printer->setOutputFileName(used.outputFileName());
  printer->setPageLayout(used.pageLayout());
  printer->setResolution(used.resolution());
  printer->setCopyCount(used.copyCount());
  printer->setCollateCopies(used.collateCopies());
  printer->setColorMode(used.colorMode());
  printer->setDuplex(used.duplex());
  printer->setPageOrder(used.pageOrder());
  printer->setFullPage(used.fullPage());
  printer->setDocName(used.docName());
  return printer;
}

PrintJob::PrintJob(QPrinter& printer) : printer_(printer) {
  started_ = painter_.begin(&printer);
  if (!started_) return;
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(point_size);
  painter_.setFont(font);
  const QFontMetrics metrics(font, &printer);
  line_height_ = std::max(metrics.height() + metrics.leading(), 1);
  character_width_ = metrics.averageCharWidth();
  const int page_height = printer.pageLayout().paintRectPixels(printer.resolution()).height();
  lines_per_page_ = std::max(page_height / line_height_ - free_lines, 1);
}

bool PrintJob::begin_page() {
  if (first_page_) {
    first_page_ = false;
    return true;
  }
  return printer_.newPage();
}

void PrintJob::write(int column, int y, const QString& text) {
  painter_.drawText(column * character_width_, y, text);
}

bool PrintJob::finish() {
  const bool ended = painter_.end();
  return ended && printer_.printerState() != QPrinter::Error;
}

}  // namespace gui
