/*
 * Builds the sheet's pages from numbered dialogs and fills them from the program's configuration
 * and service lists. Constructors only look up controls and connect signals; the data arrives with
 * set_up, which can run again at any time because it clears or overwrites what it filled before.
 * In the pages with an installed list, a change of row leads to show_details, which updates the
 * labels beside it. A page that writes to the status line does so through the callback in the
 * shared Program.
 */
#include "vxstat/window/pages.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "gui/dialog.h"
#include "vxstat/core/report.h"
#include "vxstat/window/dialogs.h"
#include "vxstat/window/program.h"

namespace vxstat {
namespace {

// Dialog numbers of the pages with a fixed layout; a security page takes its number from its
// family instead.
constexpr int general_dialog = 104;
constexpr int naming_dialog = 108;
constexpr int protocol_dialog = 114;

/// The naming page's lists and description; it has no level.
constexpr SecurityControls naming_controls = {
    .installed = 1006, .selected = 1007, .description = 1008, .level = 0};
/// The library and its version, which only the authentication page shows.
constexpr int library_control = 1014;
constexpr int version_control = 1016;

QString text_of(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The controls are created here, in the base constructor, so that the derived constructors can
// already find them by number in their bodies.
SheetPage::SheetPage(const Program& program, int dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog) {
  program.resources.build(*this, dialog);
  setObjectName(QString::number(dialog));
}

GeneralPage::GeneralPage(Program& program, QWidget* parent)
    : SheetPage(program, general_dialog, parent), program_(program) {
  // The edits 1032 to 1035 with their View buttons 1020, 1022, 1021 and 1029.
  constexpr int edits[] = {1032, 1033, 1034, 1035};
  // Paired with the edits by position, not by number: row 1 joins edit 1033 to button 1022, and
  // row 2 joins 1034 to 1021.
  constexpr int buttons[] = {1020, 1022, 1021, 1029};
  for (int row = 0; row < 4; ++row) {
    auto* path = gui::control<QLineEdit>(*this, edits[row]);
    auto* view = gui::control<QPushButton>(*this, buttons[row]);
    rows_[row] = {path, view};
    // The path is read from the edit at the click, so the button opens whatever the last set_up
    // put there.
    connect(view, &QPushButton::clicked, this,
            [this, path] { view_file(program_, this, path->text().toStdString()); });
  }
  registered_as_ = gui::control<QLabel>(*this, 1037);
  trace_level_ = gui::control<QLabel>(*this, 1038);
}

void GeneralPage::set_up() {
  const ClientConfig& config = program_.config;
  // The order must match the edits in the constructor: the local file, at index 1, goes to edit
  // 1033 and its button 1022.
  const ClientFile* files[] = {&config.system_file(), &config.local_file(), &config.log_file(),
                               &config.trace_file()};
  for (int row = 0; row < 4; ++row) {
    rows_[row].path->setText(text_of(files[row]->path));
    // Back to the start, so that a path longer than the edit shows its beginning.
    rows_[row].path->setCursorPosition(0);
    // Decided at set-up only: a file that appears later gets its button with the next rebuild.
    rows_[row].view->setEnabled(files[row]->exists);
  }
  registered_as_->setText(text_of(config.value("TARVIX.CLIENT_REGISTRATION")));
  trace_level_->setText(text_of(config.trace_level()));
}

// This page has no error of its own, so coming to the front just brings the idle prompt back.
void GeneralPage::activate() { program_.set_status_text({}); }

ProtocolPage::ProtocolPage(Program& program, QWidget* parent)
    : SheetPage(program, protocol_dialog, parent), program_(program) {
  installed_ = gui::control<QListWidget>(*this, 1026);
  library_ = gui::control<QLabel>(*this, 1028);
  version_ = gui::control<QLabel>(*this, 1029);
  connect(installed_, &QListWidget::currentRowChanged, this, &ProtocolPage::show_details);
}

void ProtocolPage::set_up() {
  installed_->clear();
  // No entry is skipped, so that a list row is also the index into the entries; show_details
  // relies on this. A filter here would need a lookup as in ServiceListPage.
  for (const ServiceEntry& entry : program_.services.protocols.entries) {
    installed_->addItem(text_of(service_label(program_.config, protocol_codes(), entry.name)));
  }
  if (installed_->count() > 0) installed_->setCurrentRow(0);
  show_details();
}

void ProtocolPage::show_details() {
  const int row = installed_->currentRow();
  const auto& entries = program_.services.protocols.entries;
  // The row is -1 when no item is current, as in an empty list.
  if (row < 0 || row >= static_cast<int>(entries.size())) return;
  library_->setText(text_of(entries[static_cast<std::size_t>(row)].library_path));
  version_->setText(text_of(entries[static_cast<std::size_t>(row)].version));
}

ServiceListPage::ServiceListPage(Program& program, QWidget* parent)
    : SheetPage(program, naming_dialog, parent),
      program_(program),
      family_(nullptr),
      services_(program.services.naming) {
  find_controls(naming_controls);
}

// Only the address of the family is kept, so the family must outlive the page. It has to be set
// before find_controls runs, which tests its kind.
ServiceListPage::ServiceListPage(Program& program, const SecurityFamily& family, QWidget* parent)
    : SheetPage(program, family.dialog, parent),
      program_(program),
      family_(&family),
      services_(program.services.security(family.kind)) {
  find_controls(family.controls);
}

void ServiceListPage::find_controls(const SecurityControls& controls) {
  installed_ = gui::control<QListWidget>(*this, controls.installed);
  selected_ = gui::control<QListWidget>(*this, controls.selected);
  description_ = gui::control<QLabel>(*this, controls.description);
  // Number 0 means that the page has no such control; level_ then stays null and set_up passes
  // over it.
  if (controls.level != 0) level_ = gui::control<QLabel>(*this, controls.level);
  if (family_ != nullptr && family_->kind == SecurityKind::authentication) {
    library_ = gui::control<QLabel>(*this, library_control);
    version_ = gui::control<QLabel>(*this, version_control);
  }
  connect(installed_, &QListWidget::currentRowChanged, this, &ServiceListPage::show_details);
}

// Fills both lists, then the details. A null family_ selects the key and message of the naming
// page.
void ServiceListPage::set_up() {
  const std::string_view key = family_ ? family_->selection_key : "NAMES.DIRECTORY_PATH";
  const int not_installed = family_ ? family_->not_installed : msg::naming_not_installed;
  selected_->clear();
  for (const std::string& name :
       selected_services(program_.config, key, services_, not_installed)) {
    selected_->addItem(text_of(name));
  }
  installed_->clear();
  for (const ServiceEntry& entry : services_.entries) {
    // Services that are not installed are left out, so rows and entry indexes can differ: with A
    // and C installed but B not, C is row 1 yet entry 2.
    if (entry.installed) installed_->addItem(text_of(entry.name));
  }
  // A level label implies a family, since naming_controls has level 0; this is why family_ needs
  // no test here.
  if (level_ != nullptr) level_->setText(text_of(program_.config.value(family_->level_key)));
  if (installed_->count() > 0) installed_->setCurrentRow(0);
  show_details();
  // Only a visible page may touch the status line; a hidden one would put its error there while
  // another page is in front.
  if (isVisible()) activate();
}

void ServiceListPage::activate() {
  // Without an error the idle prompt comes back, also in place of one that a rebuild mended.
  program_.set_status_text(text_of(services_.shown_error()));
}

// Clears the line only if this page has an error to take away; otherwise the text there is left
// alone.
void ServiceListPage::deactivate() {
  if (!services_.shown_error().empty()) program_.set_status_text({});
}

// Finds the service by the item's text, because a row is no index into the entries here. The
// description is looked up for each of these pages, the library and version only where
// find_controls found their labels.
void ServiceListPage::show_details() {
  const QListWidgetItem* item = installed_->currentItem();
  if (item == nullptr) return;
  const std::string name = item->text().toStdString();
  const auto codes = family_ ? family_->codes : naming_codes();
  description_->setText(text_of(service_label(program_.config, codes, name)));
  if (library_ == nullptr) return;
  library_->clear();
  version_->clear();
  for (const ServiceEntry& entry : services_.entries) {
    if (entry.name != name) continue;  // the last one of the same name wins
    library_->setText(text_of(entry.library_path));
    version_->setText(text_of(entry.version));
  }
}

// The viewer is a local object and is destroyed as soon as show_file returns.
void view_file(Program& program, QWidget* parent, const std::string& path) {
  FileViewerDialog viewer(program, path, parent);
  (void)viewer.show_file();
}

}  // namespace vxstat
