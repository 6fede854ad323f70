// The whole system as one user meets it, in the order of a first day: the naming path is set in the
// editor, the status reporter shows it, a name is resolved through each naming method, a call goes
// through a connection manager, the ping program answers and the listener's status is read through
// its control. Every peer is a real process on loopback; the editor and the status reporter are
// their real windows on the offscreen platform.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "tests/support/child.h"
#include "tests/support/directory_server.h"
#include "tests/support/home.h"
#include "tests/support/interchange.h"
#include "tests/support/listener.h"
#include "tests/support/names_server.h"
#include "vxe/tests/sheet_driver.h"
#include "vxstat/core/client_config.h"
#include "vxstat/core/services.h"
#include "vxstat/window/frame.h"
#include "vxstat/window/program.h"

namespace {

using testing::HasSubstr;
using testing::MatchesRegex;

std::string description(const std::string& address) { return "(DESCRIPTION=" + address + ")"; }

/// An entry of the directory for a service at `address`, below ou=eng,o=acme.
std::string directory_entry(const std::string& name, const std::string& address) {
  return "dn: cn=" + name + ",ou=eng,o=acme\nobjectClass: applicationProcess\n" +
         "objectClass: zelkorService\ncn: " + name + "\nzelkorKTPAddress: " + description(address) +
         "\n\n";
}

QStringList entries(const QListWidget& list) {
  QStringList texts;
  for (int row = 0; row < list.count(); ++row) texts << list.item(row)->text();
  return texts;
}

void click_entry(QListWidget& list, const QString& text) {
  const auto found = list.findItems(text, Qt::MatchExactly);
  if (found.size() != 1) throw std::runtime_error("no entry " + text.toStdString());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(found[0]).center());
}

void click_tab(QTabWidget& tabs, const QString& title) {
  for (int index = 0; index < tabs.count(); ++index) {
    if (tabs.tabText(index) != title) continue;
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(index).center());
    return;
  }
  throw std::runtime_error("no tab " + title.toStdString());
}

test::Outcome connect_client(const std::string& service, const std::string& input) {
  return test::run({test::built("examples/connect_client"), service}, input);
}

/// The status reporter as its program makes it, on the configuration of the current home.
struct StatusReporter {
  StatusReporter() {
    std::string failure;
    config = vxstat::ClientConfig::create(failure);
    if (!config) throw std::runtime_error(failure);
    const auto path = vxstat::library_path("network", "resource", "vxstr", true);
    resources = vxstat::Resources::load(path.value_or(""));
    if (!resources) throw std::runtime_error("no resources at " + path.value_or(""));
    program = std::make_unique<vxstat::Program>(*config, *resources,
                                                vxstat::ServiceLibraries::installed());
    frame = std::make_unique<vxstat::MainFrame>(*program);
    frame->show();
  }
  ~StatusReporter() {
    frame.reset();
    program.reset();
  }
  StatusReporter(const StatusReporter&) = delete;
  StatusReporter& operator=(const StatusReporter&) = delete;

  std::unique_ptr<vxstat::ClientConfig> config;
  std::optional<vxstat::Resources> resources;
  std::unique_ptr<vxstat::Program> program;
  std::unique_ptr<vxstat::MainFrame> frame;
};

class Story : public testing::Test {
 protected:
  static void SetUpTestSuite() { vxe::testing::start_application(); }

  Story() {
    // Every program of the story reads the same home; the directory's address reaches them
    // through the environment that they inherit.
    test::use_directory(directory_.uri());
    home_.add_name("local", description(listener_.address()));
    home_.set_parameters(
        "NAMES.DIRECTORY_PATH = (NOVELL)\n"
        "NAMES.PREFERRED_SERVERS = " +
        names_.address() +
        "\n"
        "NAMES.NDS.NAME_CONTEXT = eng.acme\n"
        "depot = " +
        listener_.address() + "\n");
  }

  const test::Home home_;
  const test::Listener listener_;
  test::NamesServer names_{{.names = {{"remote", description(listener_.address())}}}};
  const test::DirectoryServer directory_{directory_entry("db", listener_.address())};
};

TEST_F(Story, AUserSetsTheNamingPathAndReachesTheServiceEveryWay) {
  using namespace vxe::testing;
  using vxe::VxeSheet;

  // The editor: the names files and the names server join the directory on the naming path, and OK
  // saves it. The editor offers only the methods that it knows, and keeps the others of the path.
  ScriptedDialogs dialogs;
  const auto parameters = QString::fromStdString(home_.path("network/admin/tarvix.zlk"));
  const vxe::ExitStatus edited = run_with_sheet(parameters, dialogs, [](VxeSheet& sheet) {
    show_page(sheet, name_resolution);
    auto* available = control<QListWidget>(sheet, name_resolution, 1025);
    auto* add = control<QPushButton>(sheet, name_resolution, 1026);
    for (const char* method : {"KTPNAMES", "ZNAMES"}) {
      click_entry(*available, method);
      QTest::mouseClick(add, Qt::LeftButton);
    }
    EXPECT_EQ(entries(*control<QListWidget>(sheet, name_resolution, 1028)),
              QStringList({"NOVELL", "KTPNAMES", "ZNAMES"}));
    click_ok(sheet);
  });
  ASSERT_EQ(edited, vxe::done);
  EXPECT_THAT(home_.read("network/admin/tarvix.zlk"),
              HasSubstr("NAMES.DIRECTORY_PATH = (NOVELL, KTPNAMES, ZNAMES)\n"));

  // The status reporter: its Name Resolution page lists the path as saved.
  {
    const StatusReporter reporter;
    reporter.frame->command(vxstat::command::naming_details)->trigger();
    click_tab(reporter.frame->sheet(), "Name Resolution Services");
    auto* selected = reporter.frame->sheet().currentWidget()->findChild<QListWidget*>("1007");
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(entries(*selected), QStringList({"NOVELL", "KTPNAMES", "ZNAMES"}));
  }

  // One name through each method of the path: the names file, the names server, the directory.
  for (const char* name : {"local", "remote", "db"}) {
    const test::Outcome call = connect_client(name, std::string("by ") + name);
    EXPECT_EQ(call.status, 0) << name << ": " << call.errors;
    EXPECT_EQ(call.output, std::string("by ") + name);
  }
  // Only the name that the names files and the directory lack reached the names server.
  std::string asked = names_.next_report();
  if (asked.starts_with("call ")) asked = names_.next_report();
  EXPECT_THAT(asked, HasSubstr(" remote"));

  // A service in another community is reached through the connection manager that leads there.
  test::ConnectionManager manager("cm1");
  home_.write("network/admin/ktpnav.zlk", test::preferred_managers(manager, manager));
  home_.add_name("far",
                 "(DESCRIPTION=" + test::with_elements(listener_.address(), "(COMMUNITY=far)") +
                     "(CONNECT_DATA=(SID=sales)))");
  const std::string bulk(20000, 'r');
  const test::Outcome routed = connect_client("far", bulk);
  EXPECT_EQ(routed.status, 0) << routed.errors;
  EXPECT_EQ(routed.output, bulk);
  EXPECT_THAT(manager.next_report(), ::testing::StartsWith("call "));

  // The ping program, on a terminal since no display is set.
  const char* set_platform = std::getenv("QT_QPA_PLATFORM");
  const std::optional<std::string> platform =
      set_platform ? std::optional<std::string>(set_platform) : std::nullopt;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(name);
  const test::Outcome ping = test::run({test::built("home/bin/vxprobe"), "local", "2"});
  if (platform) ::setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
  EXPECT_EQ(ping.status, 0) << ping.output << ping.errors;
  EXPECT_THAT(ping.output, HasSubstr("Attempting to contact " + listener_.address()));
  EXPECT_THAT(ping.output, MatchesRegex("(.|\n)*answered in [0-9]+ ms\n(.|\n)*answered in [0-9]+ "
                                        "ms\n(.|\n)*"));

  // The listener's status, through its control.
  const test::Outcome status =
      test::run({test::built("examples/control_client"), "listener", "depot", "status"});
  EXPECT_EQ(status.status, 0) << status.errors;
  EXPECT_THAT(status.output, HasSubstr("Tarvix listener for tests"));
}

}  // namespace
