/*
 * Checks the text report, the services it draws on and the report file, each against a test home
 * with its own parameters and libraries. The tests prepare the home first, then create the
 * configuration, read the services and compare the written lines. Expected texts come from the
 * configuration's numbered messages, so the checks hold whatever the wording is. Most comparisons
 * are of whole lines, including a blank at the end.
 */
#include "vxstat/core/report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/home.h"

namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

/// A home whose security library lists MD5, three encryption methods and four authentication
/// services: KERBEROS5 without its library, SECUREID twice and NTS without a description.
struct FilledHome : test::Home {
  // The link can be made only where nothing exists, so the library that the plain home has under
  // this name is removed first.
  FilledHome() {
    remove("lib/libvxsec.so");
    std::filesystem::create_symlink(VXSEC_FILLED_PATH, path("lib/libvxsec.so"));
  }
};

// EXPECT rather than ASSERT, since ASSERT leaves by a return without a value and does not compile
// in a function that returns something. The reason for a failure is printed with it.
std::unique_ptr<vxstat::ClientConfig> make_config() {
  std::string failure;
  auto config = vxstat::ClientConfig::create(failure);
  EXPECT_TRUE(config) << failure;
  return config;
}

// Reads the installed services and writes the complete report in memory, the same path for all
// tests that look at sections.
std::vector<std::string> report_of(const vxstat::ClientConfig& config) {
  const auto services = vxstat::Services::read(config, vxstat::ServiceLibraries::installed());
  vxstat::ReportLines report;
  vxstat::write_report(report, config, services);
  return report.lines();
}

/// The lines from the one that starts with `title` to the next rule.
std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& title) {
  // The whole line must equal the title. An absent title gives an empty section, and a last
  // section without a closing rule runs to the end of the report. The lines are copied out, so a
  // caller may pass a temporary report.
  auto begin = std::ranges::find(lines, title);
  auto end = std::find(begin, lines.end(), std::string(70, '='));
  return {begin, end};
}

TEST(Report, HoldsEverySectionInOrder) {
  const test::Home home;
  const auto config = make_config();

  const auto lines = report_of(*config);

  std::vector<std::string> titles;
  // The numbers stand in the order in which the sections must appear, which is not ascending: 127
  // comes first.
  for (const int title : {127, 109, 110, 111, 112, 113, 114}) {
    titles.push_back(config->message(title));
    EXPECT_THAT(lines, Contains(titles.back()));
  }
  // The first place of each title is compared. A missing title would get the position past the
  // last line, so the check above is what finds it.
  std::vector<std::size_t> places;
  for (const auto& title : titles)
    places.push_back(std::ranges::find(lines, title) - lines.begin());
  EXPECT_TRUE(std::ranges::is_sorted(places));
  // Seven titles and six rules: one rule between neighbours, none after the last section.
  EXPECT_EQ(std::ranges::count(lines, std::string(70, '=')), 6);
}

TEST(Report, ShowsTheClientFilesAndWhyTheyCannotBeOpened) {
  const test::Home home;
  home.set_parameters("TRACE_DIRECTORY_CLIENT = " + home.path("work/gone") +
                      "\nLOG_DIRECTORY_CLIENT = " + home.path("work") +
                      "\nLOG_FILE_CLIENT = folder\nTARVIX.CLIENT_REGISTRATION = Branch7\n");
  // The log file is set as "folder", and the program is expected to look for folder.log, so a
  // directory of that name takes its place.
  std::filesystem::create_directories(home.path("work/folder.log"));
  const auto config = make_config();

  const auto general = section(report_of(*config), config->message(109));

  // Looks for an equal line anywhere in the section. It does not check that an error stands below
  // the path it belongs to.
  const auto has = [&](const std::string& line) { return std::ranges::count(general, line) > 0; };
  EXPECT_TRUE(has(config->message(100) + home.path("network/admin/tarvix.zlk")));
  EXPECT_TRUE(has(config->message(101) + home.path("user/tarvix.zlk")));
  EXPECT_TRUE(has("*** " + config->message(1004)));
  EXPECT_TRUE(has(config->message(103) + home.path("work/gone/tarvix.trc")));
  EXPECT_TRUE(has("*** " + config->message(1003)));
  // A folder where the log file should be cannot be shown as a file either.
  EXPECT_TRUE(has(config->message(102) + home.path("work/folder.log")));
  EXPECT_TRUE(has("*** " + config->message(1005)));
  // The parameter is written as Branch7 but reported in capitals.
  EXPECT_TRUE(has(config->message(105) + "BRANCH7"));
  EXPECT_TRUE(has(home.path("lib/libvxlink.so")));
  EXPECT_TRUE(has(config->message(1002) + "libvxchr3w.so"));
}

TEST(Report, ComparesTheNamingPathWithTheInstalledMethods) {
  const test::Home home;
  // One name is in small letters, to show that the comparison ignores case. HOSTS stands for a
  // method that is not installed.
  home.set_parameters("NAMES.DIRECTORY_PATH = (znames, KTPNAMES, HOSTS)\n");
  const auto config = make_config();

  const auto naming = section(report_of(*config), config->message(111));

  EXPECT_THAT(naming, Contains("KTPNAMES : " + config->message(25)));
  EXPECT_THAT(naming, Contains("ZNAMES"));
  // Each missing name is followed by a blank, which the whole-line comparison needs too. ZNAMES in
  // this line would make it differ.
  EXPECT_THAT(naming, Contains("**** " + config->message(124) + "HOSTS "));
}

TEST(Report, ListsNoMissingMethodsWithoutANamingPath) {
  const test::Home home;
  const auto config = make_config();

  const auto naming = section(report_of(*config), config->message(111));

  EXPECT_THAT(naming, Contains(config->message(123)));
  // Four stars mark the line of missing methods. An error line has three stars and a blank, so it
  // would not be caught here.
  EXPECT_TRUE(
      std::ranges::none_of(naming, [](const auto& line) { return line.starts_with("****"); }));
}

TEST(Report, ComparesTheSecurityServicesWithTheSelection) {
  const FilledHome home;
  // The checksum choice is fully installed, while the other two lists each name one entry that is
  // not available, DES and KERBEROS5.
  home.set_parameters(
      "TARVIX.CRYPTO_CHECKSUM_CLIENT = requested\n"
      "TARVIX.CRYPTO_CHECKSUM_TYPES_CLIENT = (MD5)\n"
      "TARVIX.ENCRYPTION_CLIENT = accepted\n"
      "TARVIX.ENCRYPTION_TYPES_CLIENT = (DES, RC4_40)\n"
      "TARVIX.AUTHENTICATION_SERVICES = (secureid, KERBEROS5)\n");
  const auto config = make_config();
  const auto lines = report_of(*config);

  const auto checksum = section(lines, config->message(113));
  EXPECT_THAT(checksum, Contains(config->message(120) + "REQUESTED"));
  EXPECT_THAT(checksum, Contains("MD5 : " + config->message(40)));
  EXPECT_TRUE(
      std::ranges::none_of(checksum, [](const auto& line) { return line.starts_with("****"); }));

  const auto encryption = section(lines, config->message(114));
  EXPECT_THAT(encryption, Contains(config->message(122) + "ACCEPTED"));
  // Only DES is missing. If RC4_40 were counted as well, the line would be longer and no longer
  // equal.
  EXPECT_THAT(encryption, Contains("**** " + config->message(124) + "DES "));

  const auto authentication = section(lines, config->message(112));
  EXPECT_THAT(authentication, Contains(config->message(115) + home.path("lib/libvxsec.so")));
  EXPECT_THAT(authentication, Contains("SECUREID : " + config->message(50)));
  EXPECT_THAT(authentication, Contains(config->message(115) + home.path("lib/libvxxport.so")));
  EXPECT_THAT(authentication, Contains("NTS"));
  // The security library lists KERBEROS5, but without its own library it must not appear with a
  // description, only among the missing ones below.
  EXPECT_THAT(authentication, Not(Contains(HasSubstr("KERBEROS5 :"))));
  EXPECT_THAT(authentication, Contains("**** " + config->message(124) + "KERBEROS5 "));
}

TEST(Report, NamesTheSecurityLibraryThatIsMissing) {
  const test::Home home;
  home.remove("lib/libvxsec.so");
  const auto config = make_config();

  const auto services = vxstat::Services::read(*config, vxstat::ServiceLibraries::installed());
  // Writes one section alone, so the lines cannot come from another kind of security service.
  vxstat::ReportLines report;
  vxstat::write_security_section(report, *config, services, vxstat::SecurityKind::checksum);

  EXPECT_EQ(services.checksum.error, config->message(1042) + " libvxsec.so");
  EXPECT_THAT(report.lines(), Contains(config->message(128) + "libvxsec.so"));
}

TEST(Services, NameTheLibraryThatCannotBeReadAfterTheirMessage) {
  const test::Home home;
  const auto config = make_config();

  // Both paths end in none.so, yet the errors are expected to give the libraries' usual names.
  const auto services = vxstat::Services::read(
      *config, {.vxlink = home.path("lib/none.so"), .vxsec = home.path("lib/none.so")});

  EXPECT_EQ(services.naming.error, config->message(1002) + "libvxlink.so");  // ends in a blank
  EXPECT_EQ(services.encryption.error, config->message(1042) + " libvxsec.so");
}

TEST(ReportFile, ReplacesTheFileAndAppendsMaskedFiles) {
  const test::Home home;
  home.set_parameters("TARVIX.CRYPTO_SEED = hidden-seed\n");
  home.write("work/TSYREPRT.RPT", "an older report that is longer than the new one\n");
  const auto config = make_config();
  vxstat::ReportLines report;
  report.add_line("the report");

  // The first file to append cannot be opened. It must be returned as a problem without stopping
  // the second one.
  const auto problems = vxstat::write_report_file(
      {.path = home.path("work/TSYREPRT.RPT"),
       .appended = {home.path("user/tarvix.zlk"), config->system_file().path}},
      report);

  ASSERT_EQ(problems.size(), 1U);
  EXPECT_EQ(problems[0].message, 1004);
  const std::string written = home.read("work/TSYREPRT.RPT");
  // The second file's heading follows the report directly, so the failed file leaves nothing
  // behind, not even its name.
  EXPECT_THAT(written, testing::StartsWith("the report\n\n" + std::string(70, '#') + "\n" +
                                           config->system_file().path + "\n"));
  // The mask has eight stars for a seed of eleven characters, so it does not give away the length.
  EXPECT_THAT(written, HasSubstr("TARVIX.CRYPTO_SEED = ********\n"));
  EXPECT_THAT(written, Not(HasSubstr("hidden-seed")));
}

TEST(ReportFile, SaysWhenTheFileCannotBeMade) {
  const test::Home home;
  vxstat::ReportLines report;

  // The folder is never made, so the file cannot be created. The failure is expected as a returned
  // problem, not as an exception.
  const auto problems =
      vxstat::write_report_file({.path = home.path("work/no-folder/TSYREPRT.RPT")}, report);

  ASSERT_EQ(problems.size(), 1U);
  EXPECT_EQ(problems[0].message, vxstat::msg::report_not_created);
}

}  // namespace
