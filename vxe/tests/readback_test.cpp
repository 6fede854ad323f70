// What the editor writes is what every other reader of the file reads.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "tests/support/home.h"
#include "vxe/tests/sheet_driver.h"
#include "vxutil/parameters.h"

namespace vxe::testing {
namespace {

// Items count from 1; an absent key gives a text of its own, so it cannot pass for an empty value.
std::string value(const vxutil::ParameterTable& table, std::string_view key,
                  std::size_t index = 1) {
  return vxutil_param_get_value(table, key, index).value_or("(absent)");
}

TEST(ReadBack, TheUtilityLayerReadsWhatTheEditorWrote) {
  start_application();
  const test::Home home;
  home.set_parameters(
      "# The system's settings\r\n"
      "sales =\r\n"
      "  (DESCRIPTION =\r\n"
      "    (ADDRESS = (PROTOCOL = tcp)(HOST = db1)(PORT = 4100)))\r\n"
      "LOG_DIRECTORY_CLIENT = \"/var/log/my client\"\r\n"
      "automatic_ipc\t= yes\r\n"
      "NAMES.DIRECTORY_PATH = (KTPNAMES)\r\n");
  ScriptedDialogs dialogs;
  const auto file = QString::fromStdString(home.path("network/admin/tarvix.zlk"));
  const ExitStatus status = run_with_sheet(file, dialogs, [](VxeSheet& sheet) {
    type_over(control<QLineEdit>(sheet, general, 1007), "client.log");
    // One Space flips each box: AUTOMATIC_IPC goes from yes to off, USE_DEDICATED_SERVER from its
    // default off to on.
    QTest::keyClick(control<QCheckBox>(sheet, general, 1018), Qt::Key_Space);
    QTest::keyClick(control<QCheckBox>(sheet, general, 1019), Qt::Key_Space);
    // A page fills its controls when first shown, and take skips a page not yet filled, so it must
    // be open before anything is typed.
    show_page(sheet, tracing);
    auto* level = control<QComboBox>(sheet, tracing, 1031);
    level->setFocus();
    QTest::keyClicks(level, "ADMIN");
    show_page(sheet, encryption);
    // The # stands inside the word, so it must come back as part of the value and not open a
    // comment.
    type_over(control<QLineEdit>(sheet, encryption, 1038), "s33d#1");
    show_page(sheet, name_resolution);
    auto* available = control<QListWidget>(sheet, name_resolution, 1025);
    available->setCurrentRow(0);
    control<QPushButton>(sheet, name_resolution, 1026)->click();
    click_ok(sheet);
  });
  ASSERT_EQ(status, done);

  vxutil::ParameterTable table;
  const auto failure = vxutil_param_load(table, home.path("network/admin/tarvix.zlk"));
  ASSERT_FALSE(failure) << home.read("network/admin/tarvix.zlk");
  EXPECT_EQ(value(table, "LOG_FILE_CLIENT"), "client.log");
  // The editor itself reads just part of this value. The user left it alone, so its line was kept
  // and this reader still gets the whole path.
  EXPECT_EQ(value(table, "LOG_DIRECTORY_CLIENT"), "/var/log/my client");
  // Each boolean's fallback is the opposite of the expected value, so a missing key fails the
  // test.
  EXPECT_EQ(vxutil_param_get_bool(table, "AUTOMATIC_IPC").value_or(true), false);
  EXPECT_EQ(vxutil_param_get_bool(table, "USE_DEDICATED_SERVER").value_or(false), true);
  EXPECT_EQ(vxutil_param_get_bool(table, "DISABLE_OOB").value_or(true), false);
  EXPECT_EQ(value(table, "TRACE_LEVEL_CLIENT"), "ADMIN");
  EXPECT_EQ(value(table, "TARVIX.CRYPTO_SEED"), "s33d#1");
  EXPECT_EQ(vxutil_param_list_count(table, "NAMES.DIRECTORY_PATH").value_or(0), 2U);
  EXPECT_EQ(value(table, "NAMES.DIRECTORY_PATH", 1), "KTPNAMES");
  EXPECT_EQ(value(table, "NAMES.DIRECTORY_PATH", 2), "ZNAMES");
  EXPECT_EQ(value(table, "sales", vxutil::whole_value).find("(DESCRIPTION"), 0U);
  // Four entries of the file, three missing booleans, and LOG_FILE_CLIENT, TRACE_LEVEL_CLIENT and
  // TARVIX.CRYPTO_SEED make 10; a doubled or lost entry would change the count.
  EXPECT_EQ(table.entries().size(), 10U) << home.read("network/admin/tarvix.zlk");
}

}  // namespace
}  // namespace vxe::testing
