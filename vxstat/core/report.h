#pragma once

#include <string>
#include <vector>

#include "vxstat/core/client_config.h"
#include "vxstat/core/line_source.h"
#include "vxstat/core/services.h"

// The status report: a title block and one section for each page, written anew from the
// configuration of the moment each time it is asked for.
namespace vxstat {

/// The whole report, with every section whether or not its page is shown.
void write_report(ReportLines& report, const ClientConfig& config, const Services& services);

void write_general_section(ReportLines& report, const ClientConfig& config);
void write_protocol_section(ReportLines& report, const ClientConfig& config,
                            const Services& services);
void write_naming_section(ReportLines& report, const ClientConfig& config,
                          const Services& services);
void write_security_section(ReportLines& report, const ClientConfig& config,
                            const Services& services, SecurityKind kind);

/// The description of a service: the text of its message when it has a code, else its name.
[[nodiscard]] std::string service_label(const ClientConfig& config,
                                        std::span<const DescriptionCode> codes,
                                        const std::string& name);

/// 0 when the file can be opened for reading as a text, else the message that says why not.
[[nodiscard]] int open_check(const std::string& path);

/// What is sent to a report file, and how it went.
struct ReportFileJob {
  std::string path;
  std::vector<std::string> appended;  ///< files added after the report, in order
};

/// A failure to report: a message number and the file it concerns.
struct ReportProblem {
  int message;
  std::string path;
};

/// Writes the report and the appended files to the report file, replacing it. A file that cannot
/// be appended is skipped; a report file that cannot be made or written ends the job.
[[nodiscard]] std::vector<ReportProblem> write_report_file(const ReportFileJob& job,
                                                           ReportLines& report);

/// Messages of the report's output.
namespace msg {
inline constexpr int report_title = 127;
inline constexpr int report_writing = 1100;
inline constexpr int report_not_created = 1007;
inline constexpr int report_not_written = 1008;
inline constexpr int report_not_printed = 1009;
}  // namespace msg

}  // namespace vxstat
