/*
 * Builds the report as lines in memory and writes it to disk in a separate step. Each section
 * function takes its labels and parameter values from ClientConfig and, apart from the general
 * one, its services from Services, adds lines to the one ReportLines and closes with a rule.
 * write_report fixes the order of the sections. write_report_file then copies the finished lines
 * and the files to be appended into one output, and gathers what went wrong as message numbers
 * with paths, so the report has to be built before it is called.
 */
#include "vxstat/core/report.h"

#include <fstream>

#include "system/files.h"

namespace vxstat {
namespace {

constexpr std::size_t rule_width = 70;

/// The libraries whose places the General section lists, in this order.
constexpr std::string_view client_libraries[] = {"vxlink",  "vxutil",  "vxxport", "vxsess",
                                                 "vxchr3w", "vxdb72w", "vxlng3w"};

/// Numbers of the section texts.
namespace text {
constexpr int system_file = 100;
constexpr int local_file = 101;
constexpr int log_file = 102;
constexpr int trace_file = 103;
constexpr int trace_level = 104;
constexpr int registered_as = 105;
constexpr int general_title = 109;
constexpr int protocol_title = 110;
constexpr int naming_title = 111;
constexpr int using_library = 115;
constexpr int version = 116;
constexpr int installed = 117;
constexpr int naming_path = 123;
constexpr int not_installed = 124;
constexpr int libraries = 126;
constexpr int library_not_found = 128;
}  // namespace text

void add_rule(ReportLines& report) { report.add_line(std::string(rule_width, '=')); }

void add_title(ReportLines& report, const ClientConfig& config, int title) {
  report.add_line("");
  report.add_line(config.message(title));
  report.add_line("");
}

void add_file(ReportLines& report, const ClientConfig& config, int label, const std::string& path) {
  report.add_line(config.message(label), path);
  // A result of 0 means that the file opens and adds nothing; otherwise a starred line under the
  // path gives the reason.
  if (const int failure = open_check(path)) report.add_line("*** ", config.message(failure));
}

/// The selected names, then a line of those that are not installed.
void add_selection(ReportLines& report, const ClientConfig& config, std::string_view key,
                   const ServicePage& page) {
  std::string missing;
  const std::size_t count = config.list_count(key);
  // Parameter values count from 1. A count of 0 skips the loop, and with no names missing the
  // closing line is left out too.
  for (std::size_t index = 1; index <= count; ++index) {
    const std::string name = config.value(key, index);
    report.add_line(name);
    // Names gather in one string with a blank after each, so they share a single line however many
    // there are.
    if (!page.find_installed(name)) (missing += name) += ' ';
  }
  if (!missing.empty()) report.add_line("**** " + config.message(text::not_installed), missing);
}

}  // namespace

int open_check(const std::string& path) {
  // Opened as the viewer opens it, so that the report tells what the View button would show.
  std::string nothing;
  std::uint64_t size = 0;
  // Only the error matters; the bytes and the size are dropped.
  const std::error_code error = sys::read_file_head(path, 0, nothing, size);
  return error ? open_failure_message(path, error.value()) : 0;
}

std::string service_label(const ClientConfig& config, std::span<const DescriptionCode> codes,
                          const std::string& name) {
  const int code = description_code(codes, name);
  // Code 0 means that the table has no description for this name, which is then shown itself.
  return code != 0 ? config.message(code) : name;
}

void write_general_section(ReportLines& report, const ClientConfig& config) {
  add_title(report, config, text::general_title);
  add_file(report, config, text::system_file, config.system_file().path);
  add_file(report, config, text::local_file, config.local_file().path);
  add_file(report, config, text::log_file, config.log_file().path);
  add_file(report, config, text::trace_file, config.trace_file().path);
  report.add_line(config.message(text::trace_level), config.trace_level());
  report.add_line(config.message(text::registered_as), config.value("TARVIX.CLIENT_REGISTRATION"));
  add_title(report, config, text::libraries);
  for (const std::string_view base : client_libraries) {
    const ModuleFile library(base);
    if (library.exists()) {
      report.add_line(library.path());
    } else {
      // The path follows in this case as well, so that the reader sees where the library was
      // expected.
      report.add_line(config.message(msg::library_missing), library.path());
    }
  }
  add_rule(report);
}

void write_protocol_section(ReportLines& report, const ClientConfig& config,
                            const Services& services) {
  add_title(report, config, text::protocol_title);
  report.add_line(config.message(text::installed));
  // Every entry is listed with its library and version, without the test of `installed` that the
  // security section makes.
  for (const ServiceEntry& entry : services.protocols.entries) {
    report.add_line(service_label(config, protocol_codes(), entry.name));
    report.add_line(config.message(text::using_library), entry.library_path);
    report.add_line(config.message(text::version), entry.version);
    report.add_line("");
  }
  add_rule(report);
}

void write_naming_section(ReportLines& report, const ClientConfig& config,
                          const Services& services) {
  add_title(report, config, text::naming_title);
  report.add_line(config.message(text::installed));
  for (const ServiceEntry& entry : services.naming.entries) {
    // A naming method without a description is left out here, whereas service_label would fall
    // back to its name.
    if (const int code = description_code(naming_codes(), entry.name)) {
      report.add_line(entry.name + " : " + config.message(code));
    }
  }
  report.add_line("");
  report.add_line(config.message(text::naming_path));
  add_selection(report, config, "NAMES.DIRECTORY_PATH", services.naming);
  add_rule(report);
}

void write_security_section(ReportLines& report, const ClientConfig& config,
                            const Services& services, SecurityKind kind) {
  // The family supplies the titles, parameter keys and description codes, so that one function
  // serves all three kinds of security.
  const SecurityFamily& family = security_family(kind);
  const ServicePage& page = services.security(kind);
  // Only authentication entries get lines for library and version, and of those only entries that
  // have a library.
  const bool libraries = kind == SecurityKind::authentication;
  add_title(report, config, family.report_title);
  const ModuleFile vxsec("vxsec");
  // One library is checked for all three kinds; its path is printed whether it is there or not,
  // only the label differs.
  report.add_line(config.message(vxsec.exists() ? text::using_library : text::library_not_found),
                  vxsec.path());
  report.add_line("");
  report.add_line(config.message(family.report_level), config.value(family.level_key));
  report.add_line("");
  report.add_line(config.message(text::installed));
  for (const ServiceEntry& entry : page.entries) {
    if (!entry.installed) continue;
    const int code = description_code(family.codes, entry.name);
    // An entry without a description is still listed, by its bare name.
    report.add_line(code != 0 ? entry.name + " : " + config.message(code) : entry.name);
    if (libraries && entry.has_library) {
      report.add_line(config.message(text::using_library), entry.library_path);
      report.add_line(config.message(text::version), entry.version);
      report.add_line("");
    }
  }
  report.add_line("");
  report.add_line(config.message(family.report_selection));
  add_selection(report, config, family.selection_key, page);
  add_rule(report);
}

void write_report(ReportLines& report, const ClientConfig& config, const Services& services) {
  add_title(report, config, msg::report_title);
  write_general_section(report, config);
  write_protocol_section(report, config, services);
  write_naming_section(report, config, services);
  // The order in this list is the order of the sections in the report.
  for (const SecurityKind kind :
       {SecurityKind::authentication, SecurityKind::checksum, SecurityKind::encryption}) {
    write_security_section(report, config, services, kind);
  }
}

std::vector<ReportProblem> write_report_file(const ReportFileJob& job, ReportLines& report) {
  std::vector<ReportProblem> problems;
  // Opening empties an existing file at once, so a later failure leaves a partial report in place
  // of the old one.
  std::ofstream out(job.path, std::ios::out | std::ios::trunc);
  if (!out) return {{msg::report_not_created, job.path}};
  // Adds the write failure to the problems already gathered, so that appended files that could not
  // be read are still reported.
  const auto failed_writing = [&] {
    problems.push_back({msg::report_not_written, job.path});
    return problems;
  };
  // Called for its side effect of moving the reading position back to the first line; without it a
  // report that was already paged through would be written only from where reading stopped.
  report.set_lines_per_page(report.line_count());
  if (!write_lines(out, report)) return failed_writing();
  for (const std::string& path : job.appended) {
    int message = 0;
    auto lines = FileLines::open(path, message);
    // An appended file that cannot be read is noted and the next one tried, while a failed write
    // ends the job, as it concerns the output itself.
    if (!lines) {
      problems.push_back({message, path});
      continue;
    }
    if (!write_lines(out, *lines)) return failed_writing();
  }
  // Closing can still fail on the last buffered bytes and shows that in the stream's state, so the
  // test has to follow it.
  out.close();
  if (!out) return failed_writing();
  return problems;
}

}  // namespace vxstat
