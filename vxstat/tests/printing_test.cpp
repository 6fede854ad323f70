#include "vxstat/window/printing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>

#include "vxstat/core/report.h"
#include "vxstat/tests/window_fixture.h"
#include "vxstat/window/dialogs.h"

namespace {

using test::child;
using testing::HasSubstr;

constexpr char print_setup[] = "57606";

/// While it lives, answers every modal dialog with OK, and notes its class, or a message box's
/// text.
class Answers {
 public:
  Answers() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      auto* box = qobject_cast<QMessageBox*>(dialog);
      shown << (box != nullptr ? "message: " + box->text() : dialog->metaObject()->className());
      dialog->accept();
    });
    timer_.start();
  }

  QStringList shown;

 private:
  QTimer timer_;
};

/// Prints the report from the Report dialog, as the user does, with OK in every dialog that
/// follows. The dialogs shown, in order.
QStringList print_from_report_dialog(test::StatusWindow& window) {
  vxstat::ReportDialog dialog(*window.program, window.frame.get());
  dialog.show();
  child<QRadioButton>(dialog, "1039").click();
  const Answers answers;
  test::click(dialog, "1045");
  return answers.shown;
}

/// Chooses a PDF file in File > Print Setup, as the user does.
void set_up_pdf_file(test::StatusWindow& window, const std::string& path) {
  test::on_next_dialog([&](QDialog& setup) {
    auto& printers = child<QComboBox>(setup, "printers");
    printers.setCurrentIndex(printers.findText(QPrintDialog::tr("Print to File (PDF)")));
    child<QLineEdit>(setup, "filename").setText(QString::fromStdString(path));
    setup.accept();
  });
  window.frame->findChild<QAction*>(print_setup)->trigger();
}

int pages_of(const std::string& pdf) {
  return static_cast<int>(std::ranges::count(test::pdf_text(pdf), '\f'));
}

TEST(Printing, PrintsToAPdfFileAfterAPrintThatFailed) {
  test::StatusWindow window;
  const std::string pdf = window.home.path("work/report.pdf");
  const QString not_printed =
      "message: " + window.program->message(vxstat::msg::report_not_printed);
  // The printer of a machine that has none: a PDF file without a name.
  window.program->printer->setOutputFormat(QPrinter::PdfFormat);
  window.program->printer->setOutputFileName({});

  const QStringList first = print_from_report_dialog(window);
  ASSERT_FALSE(first.isEmpty());
  EXPECT_EQ(first.last().toStdString(), not_printed.toStdString());

  set_up_pdf_file(window, pdf);
  EXPECT_EQ(window.program->printer->outputFileName().toStdString(), pdf);
  EXPECT_EQ(print_from_report_dialog(window).join(" | ").toStdString(), "vxstat::FaxPrintDialog");

  const std::string text = test::pdf_text(pdf);
  EXPECT_THAT(text, HasSubstr(window.program->config.message(vxstat::msg::report_title)));
  EXPECT_THAT(text, HasSubstr(window.home.path("network/admin/tarvix.zlk")));
  // The same pages as a print in a run where nothing failed before.
  test::StatusWindow fresh;
  const std::string fresh_pdf = fresh.home.path("work/report.pdf");
  set_up_pdf_file(fresh, fresh_pdf);
  (void)print_from_report_dialog(fresh);
  EXPECT_GT(pages_of(pdf), 1);
  EXPECT_EQ(pages_of(pdf), pages_of(fresh_pdf));
}

TEST(Printing, ShowsNoPrintDialogForAPrinterThatCannotBePrepared) {
  test::StatusWindow window;
  window.program->printer->setOutputFormat(QPrinter::PdfFormat);
  window.program->printer->setOutputFileName({});

  const QStringList shown = print_from_report_dialog(window);
  EXPECT_EQ(shown.join(" | ").toStdString(),
            "message: " + window.program->message(vxstat::msg::report_not_printed).toStdString());
}

}  // namespace
