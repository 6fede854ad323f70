#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vxstat/core/client_config.h"

// The services that the installation offers, as the pages list them and compare them with what
// the parameter file selects: naming methods, protocol adapters and the three security families.
namespace vxstat {

/// A library of the product, found as lib/libNAME.so of the home.
class ModuleFile {
 public:
  explicit ModuleFile(std::string_view base);
  [[nodiscard]] bool exists() const { return exists_; }
  /// The full path when found, else the file's name.
  [[nodiscard]] const std::string& path() const { return path_; }
  /// The module's description; a stand-in text when it has none, empty when it is missing.
  [[nodiscard]] std::string version(const ClientConfig& config) const;

 private:
  std::string path_;
  bool exists_ = false;
};

/// One service of a table.
struct ServiceEntry {
  std::string name;
  std::string library_base;
  std::string library_path;
  std::string version;
  bool installed = true;
  bool has_library = false;

  /// A service of its own library, installed when the library is there.
  static ServiceEntry with_library(const ClientConfig& config, std::string_view name,
                                   std::string_view base);
};

/// A service name and the message that describes it; the name is compared exactly.
struct DescriptionCode {
  std::string_view name;
  int message;
};

/// The message that describes `name`, or 0.
[[nodiscard]] int description_code(std::span<const DescriptionCode> codes, std::string_view name);

/// The services of one page, with the first error that reading or comparing them met.
struct ServicePage {
  std::vector<ServiceEntry> entries;
  std::string error;            ///< of reading the list; empty while none was recorded
  std::string selection_error;  ///< of the latest comparison with the parameter file

  /// Keeps the text of `message` and `detail` unless an error was recorded before.
  void record_error(const ClientConfig& config, int message, std::string_view detail = {});
  /// The error that the page shows: the one of reading, else the one of the selection.
  [[nodiscard]] const std::string& shown_error() const {
    return error.empty() ? selection_error : error;
  }
  /// Whether an installed entry has that name, in any case.
  [[nodiscard]] bool find_installed(std::string_view name) const;
};

/// The members of the security family.
enum class SecurityKind { checksum, encryption, authentication };

/// The controls of a security page, by their ids.
struct SecurityControls {
  int installed;
  int selected;
  int description;
  int level;
};

/// Everything in which the three security pages differ.
struct SecurityFamily {
  SecurityKind kind;
  int dialog;
  SecurityControls controls;
  std::string_view table_export;
  std::string_view count_export;
  std::string_view level_key;
  std::string_view selection_key;
  int exports_missing;
  int not_installed;
  std::span<const DescriptionCode> codes;
  int report_title;
  int report_level;
  int report_selection;
};

/// In the order in which the view adds the pages.
[[nodiscard]] std::span<const SecurityFamily> security_families();
[[nodiscard]] const SecurityFamily& security_family(SecurityKind kind);

[[nodiscard]] std::span<const DescriptionCode> naming_codes();
[[nodiscard]] std::span<const DescriptionCode> protocol_codes();

/// The libraries that the lists are read from.
struct ServiceLibraries {
  std::string vxlink;  ///< whose naming table is read
  std::string vxsec;   ///< whose security tables are read

  /// Those of the product home.
  [[nodiscard]] static ServiceLibraries installed();
};

/// The lists of every page, read once when the sheet is made.
struct Services {
  ServicePage naming;
  ServicePage protocols;
  ServicePage checksum;
  ServicePage encryption;
  ServicePage authentication;

  [[nodiscard]] static Services read(const ClientConfig& config, const ServiceLibraries& libraries);
  [[nodiscard]] ServicePage& security(SecurityKind kind);
  [[nodiscard]] const ServicePage& security(SecurityKind kind) const;
};

/// The values of a selection key in upper case. The first that no installed service has the name
/// of becomes the page's selection error, as `not_installed`; the parameter file may have changed
/// since the last comparison, so that error is found anew each time.
[[nodiscard]] std::vector<std::string> selected_services(const ClientConfig& config,
                                                         std::string_view key, ServicePage& page,
                                                         int not_installed);

/// Messages of the service pages.
namespace msg {
inline constexpr int library_missing = 1002;
inline constexpr int naming_exports_missing = 1010;
inline constexpr int naming_not_installed = 1011;
inline constexpr int security_library_missing = 1042;
}  // namespace msg

}  // namespace vxstat
