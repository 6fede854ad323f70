/*
 * A PDF printer without a file name fails to start a job; fresh_printer then gives one with the
 * same orientation and copy count, which prints once it has a file name.
 */
#include "gui/print_job.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QGuiApplication>
#include <QPrinter>

#include "tests/support/home.h"

namespace gui {
namespace {

TEST(PrintJob, LeavesAPrinterThatTheNextPrintCanUseAfterOneThatCouldNotStart) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // QGuiApplication keeps a reference to argc and uses argv, so both must outlive it.
  int argc = 1;
  char name[] = "gui_print_test";
  char* argv[] = {name, nullptr};
  const QGuiApplication application(argc, argv);
  const test::Home home;
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setCopyCount(2);
  EXPECT_FALSE(printer_ready(printer));
  EXPECT_FALSE(PrintJob(printer).ok());

  const auto fresh = fresh_printer(printer);
  const QString pdf = QString::fromStdString(home.path("work/page.pdf"));
  fresh->setOutputFileName(pdf);

  EXPECT_EQ(fresh->outputFileName(), pdf);
  EXPECT_TRUE(printer_ready(*fresh));
  EXPECT_EQ(fresh->pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(fresh->copyCount(), 2);
  PrintJob job(*fresh);
  ASSERT_TRUE(job.ok());
  job.write(0, job.line_height(), "a line");
  EXPECT_TRUE(job.finish());
  // Read only after finish, since the PDF is not complete before the job ends.
  EXPECT_FALSE(home.read("work/page.pdf").empty());
}

}  // namespace
}  // namespace gui
