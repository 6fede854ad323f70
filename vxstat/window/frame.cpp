#include "vxstat/window/frame.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLayout>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

#include "gui/help.h"
#include "vxstat/window/dialogs.h"
#include "vxstat/window/pages.h"
#include "vxstat/window/program.h"
#include "vxstat/window/tips.h"

namespace vxstat {
namespace {

constexpr int title_string = 57344;
constexpr int idle_prompt = 57345;
/// A command's tool tip is the string of its number less this.
constexpr int tip_offset = 20000;
constexpr int help_missing = 512;

/// The toolbar, in order; 0 stands for a separator. The commands' images are the resources' in
/// the same order.
constexpr int toolbar_commands[] = {command::security_details,
                                    command::naming_details,
                                    0,
                                    command::test_connection,
                                    0,
                                    command::generate_report,
                                    0,
                                    command::editor,
                                    0,
                                    command::help_index};

}  // namespace

ConfigSheet::ConfigSheet(Program& program, QWidget* parent)
    : QTabWidget(parent), program_(program) {
  setObjectName("sheet");
  tabBar()->setUsesScrollButtons(false);  // the sheet grows to show every tab
  general_ = new GeneralPage(program, this);
  protocols_ = new ProtocolPage(program, this);
  const auto families = security_families();
  for (std::size_t index = 0; index < families.size(); ++index) {
    security_[index] = new ServiceListPage(program, families[index], this);
    security_[index]->hide();
  }
  naming_ = new ServiceListPage(program, this);
  naming_->hide();
  add(general_);
  add(protocols_);
  connect(this, &QTabWidget::currentChanged, this, &ConfigSheet::page_changed);
  rebuild();
  page_changed(currentIndex());
}

void ConfigSheet::add(SheetPage* page) {
  page->set_up();
  addTab(page, program_.resources.text(page->dialog(), 0));
}

void ConfigSheet::remove(SheetPage* page) {
  if (const int index = indexOf(page); index >= 0) removeTab(index);
  page->hide();
}

void ConfigSheet::rebuild() {
  for (SheetPage* page :
       {general_, protocols_, security_[0], security_[1], security_[2], naming_}) {
    page->set_up();
  }
  if (active_ != nullptr) active_->activate();
}

void ConfigSheet::page_changed(int index) {
  if (active_ != nullptr) active_->deactivate();
  active_ = static_cast<SheetPage*>(widget(index));
  if (active_ != nullptr) active_->activate();
}

void ConfigSheet::show_security_pages() {
  for (SheetPage* page : security_) add(page);
}

void ConfigSheet::hide_security_pages() {
  setCurrentWidget(general_);
  for (SheetPage* page : security_) remove(page);
}

void ConfigSheet::show_naming_page() { add(naming_); }

void ConfigSheet::hide_naming_page() {
  setCurrentWidget(general_);
  remove(naming_);
}

MainFrame::MainFrame(Program& program) : program_(program) {
  setWindowTitle(program.resources.string(title_string));
  program.set_status_text = [this](const QString& text) { set_status_text(text); };
  sheet_ = new ConfigSheet(program, this);
  setCentralWidget(sheet_);
  build_menu();
  build_toolbar();
  connect(statusBar(), &QStatusBar::messageChanged, this, &MainFrame::status_changed);
  statusBar()->showMessage(program.resources.string(idle_prompt));
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) activated();
          });
  fit_to_sheet();
}

MainFrame::~MainFrame() {
  program_.set_status_text = [](const QString&) {};
}

QAction* MainFrame::command(int number) const {
  const auto found = commands_.find(number);
  return found == commands_.end() ? nullptr : found->second;
}

void MainFrame::build_menu() {
  const Resources& texts = program_.resources;
  QMenu* menu = nullptr;
  for (const vxstr_menu_item* item = texts.menu(); item->text != nullptr; ++item) {
    if (item->command == 0) {
      menu = menuBar()->addMenu(QString::fromUtf8(item->text));
      continue;
    }
    const int number = item->command;
    QAction* action = menu->addAction(QString::fromUtf8(item->text));
    action->setObjectName(QString::number(number));
    if (item->key != nullptr) action->setShortcut(QKeySequence(QString::fromUtf8(item->key)));
    action->setStatusTip(texts.string(number));
    action->setToolTip(texts.string(number - tip_offset));
    if (number == command::security_details || number == command::naming_details ||
        number == command::toolbar) {
      action->setCheckable(true);
      action->setChecked(number == command::toolbar);
    }
    connect(action, &QAction::triggered, this, [this, number] { run_command(number); });
    commands_[number] = action;
  }
}

void MainFrame::build_toolbar() {
  toolbar_ = new TipToolBar(this, [this](QAction* action) {
    if (action == nullptr) {
      statusBar()->clearMessage();
    } else {
      statusBar()->showMessage(action->statusTip());
    }
  });
  addToolBar(toolbar_);
  toolbar_->setObjectName("toolbar");
  toolbar_->setMovable(false);
  toolbar_->setIconSize(QSize(18, 18));
  int image = 0;
  for (const int number : toolbar_commands) {
    if (number == 0) {
      toolbar_->addSeparator();
      continue;
    }
    QAction* action = command(number);
    action->setIcon(program_.resources.image(image++));
    toolbar_->addAction(action);
  }
}

void MainFrame::run_command(int number) {
  switch (number) {
    case command::generate_report: {
      ReportDialog dialog(program_, this);
      dialog.exec();
      break;
    }
    case command::editor: {
      EditorLaunchDialog dialog(program_, this);
      if (dialog.exec() == QDialog::Accepted) (void)launch_editor(program_, this, dialog.choice());
      break;
    }
    case command::test_connection: {
      TestConnectionDialog dialog(program_, this);
      dialog.exec();
      break;
    }
    case command::security_details:
      if (command(number)->isChecked()) {
        sheet_->show_security_pages();
      } else {
        sheet_->hide_security_pages();
      }
      fit_to_sheet();
      break;
    case command::naming_details:
      if (command(number)->isChecked()) {
        sheet_->show_naming_page();
      } else {
        sheet_->hide_naming_page();
      }
      fit_to_sheet();
      break;
    case command::toolbar:
      toolbar_->setVisible(command(number)->isChecked());
      fit_to_sheet();
      break;
    case command::print_setup: {
      QPrintDialog dialog(program_.printer.get(), this);
      dialog.setOptions(QAbstractPrintDialog::PrintToFile);
      dialog.exec();
      break;
    }
    case command::help_index:
      if (!gui::open_help("vxstat")) {
        program_.show_message(this,
                              program_.message(help_missing) + " " + gui::help_page("vxstat"));
      }
      break;
    case command::about: show_about(program_, this); break;
    case command::exit: close(); break;
    default: break;
  }
}

void MainFrame::set_status_text(const QString& text) {
  status_text_ = text;
  statusBar()->showMessage(text.isEmpty() ? program_.resources.string(idle_prompt) : text);
}

void MainFrame::status_changed(const QString& message) {
  // A command's prompt passes; then the kept text, or else the idle prompt, comes back.
  if (message.isEmpty()) {
    statusBar()->showMessage(status_text_.isEmpty() ? program_.resources.string(idle_prompt)
                                                    : status_text_);
  }
}

void MainFrame::activated() {
  if (program_.config.check_files_changed()) sheet_->rebuild();
}

void MainFrame::fit_to_sheet() {
  // A tab just added or removed changes the sheet's size only once its layout has run.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  sheet_->adjustSize();
  adjustSize();
  setFixedSize(sizeHint());
}

}  // namespace vxstat
