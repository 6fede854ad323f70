/*
 * Gathers what the installation offers into one ServicePage for each kind of service and checks
 * the parameter file's selections against those pages. Services::read fills them all: naming and
 * security lists come from tables that a loaded library exports, protocols from an adapter table
 * reached directly by name. A failed read leaves its text in the page's error, while
 * selected_services rewrites only selection_error, so a reading error outlasts every later
 * comparison. The families table holds what differs between the security pages, which lets one
 * reader serve all three. Names are copied into strings, so no entry points into a library's
 * tables.
 */
#include "vxstat/core/services.h"

#include <algorithm>
#include <cctype>
#include <variant>

#include "system/files.h"
#include "system/module.h"
#include "vxlink/naming.h"
#include "vxsec/vxsec.h"
#include "vxstat/core/module_info.h"
#include "vxxport/vxxport.h"

namespace vxstat {
namespace {

constexpr DescriptionCode naming_code_table[] = {{"KTPNAMES", 25}, {"ZNAMES", 26}, {"NOVELL", 27}};
constexpr DescriptionCode protocol_code_table[] = {{"tcp", 1}, {"decnet", 2}, {"spx", 3},
                                                   {"nmp", 4}, {"lu62", 5},   {"ntb", 6}};
constexpr DescriptionCode checksum_codes[] = {{"MD5", 40}};
constexpr DescriptionCode encryption_codes[] = {
    {"DES40", 30}, {"DES", 31}, {"RC4_40", 32}, {"RC4_56", 33}};
constexpr DescriptionCode authentication_codes[] = {
    {"SECUREID", 50},      {"KERBEROS5", 51}, {"CYBERSAFE", 52}, {"FORTEZZA", 53},
    {"ACCESSMANAGER", 54}, {"DCE", 55},       {"BULL", 56}};

// The rows stand in page order, which is not the order of the enum: SecurityKind::encryption has
// the value 1, but families[1] is authentication. Find a row by its kind, never by its index.
constexpr SecurityFamily families[] = {
    {.kind = SecurityKind::checksum,
     .dialog = 111,
     .controls = {.installed = 1013, .selected = 1012, .description = 1011, .level = 1015},
     .table_export = "_naectn",
     .count_export = "_naectc",
     .level_key = "TARVIX.CRYPTO_CHECKSUM_CLIENT",
     .selection_key = "TARVIX.CRYPTO_CHECKSUM_TYPES_CLIENT",
     .exports_missing = 1020,
     .not_installed = 1021,
     .codes = checksum_codes,
     .report_title = 113,
     .report_level = 120,
     .report_selection = 119},
    {.kind = SecurityKind::authentication,
     .dialog = 113,
     .controls = {.installed = 1022, .selected = 1021, .description = 1024, .level = 1023},
     .table_export = "_nautab",
     .count_export = "_nautabnum",
     .level_key = "TARVIX.SERVER_AUTHENTICATION",
     .selection_key = "TARVIX.AUTHENTICATION_SERVICES",
     .exports_missing = 1040,
     .not_installed = 1041,
     .codes = authentication_codes,
     .report_title = 112,
     .report_level = 125,
     .report_selection = 118},
    {.kind = SecurityKind::encryption,
     .dialog = 112,
     .controls = {.installed = 1017, .selected = 1018, .description = 1019, .level = 1016},
     .table_export = "_naeetn",
     .count_export = "_naeetc",
     .level_key = "TARVIX.ENCRYPTION_CLIENT",
     .selection_key = "TARVIX.ENCRYPTION_TYPES_CLIENT",
     .exports_missing = 1030,
     .not_installed = 1031,
     .codes = encryption_codes,
     .report_title = 114,
     .report_level = 122,
     .report_selection = 121},
};

// Gives the bare name for error texts, without a directory: "vxsec" becomes "libvxsec.so".
std::string file_name(std::string_view base) { return "lib" + std::string(base) + ".so"; }

// Any failure leaves the list empty and records one error. A file that is absent and one that will
// not load give the same message; only a library without the two exports gets its own.
void read_naming(const ClientConfig& config, const std::string& path, ServicePage& page) {
  const std::string name = file_name("vxlink");
  if (!sys::file_exists(path)) return page.record_error(config, msg::library_missing, name);
  const auto library = sys::Module::load(path);
  if (!library) return page.record_error(config, msg::library_missing, name);
  const auto* table = library->find<const nnf_table_row>("_nnfgtable");
  const auto* count = library->find<const std::uint16_t>("_nnfgtent");
  if (table == nullptr || count == nullptr) {
    return page.record_error(config, msg::naming_exports_missing, name);
  }
  // Ends at the exported count or at the first row without a name, whichever comes first: a count
  // of 3 with no name in row 1 yields one entry. These entries keep the defaults, so a naming
  // method counts as installed just by being in the table.
  for (std::uint16_t index = 0; index < *count && table[index].name != nullptr; ++index) {
    page.entries.push_back({.name = table[index].name});
  }
}

// Authentication has a branch of its own because its rows are of another type and name a library
// for each service. The export names and the message for missing exports come from the family.
void read_security(const ClientConfig& config, const std::string& path,
                   const SecurityFamily& family, ServicePage& page) {
  const std::string name = file_name("vxsec");
  if (!sys::file_exists(path))
    return page.record_error(config, msg::security_library_missing, name);
  const auto library = sys::Module::load(path);
  if (!library) return page.record_error(config, msg::security_library_missing, name);
  const auto* count = library->find<const std::uint16_t>(family.count_export);
  if (family.kind == SecurityKind::authentication) {
    const auto* table = library->find<const vxsec_authentication>(family.table_export);
    if (table == nullptr || count == nullptr) {
      return page.record_error(config, family.exports_missing, name);
    }
    for (std::uint16_t index = 0; index < *count && table[index].name != nullptr; ++index) {
      // A string_view must not be made from a null pointer, so a row without a library passes an
      // empty base instead.
      const char* base = table[index].library != nullptr ? table[index].library : "";
      page.entries.push_back(ServiceEntry::with_library(config, table[index].name, base));
    }
    // Without this return the authentication table would be read again below as rows of the wrong
    // type.
    return;
  }
  const auto* table = library->find<const vxsec_method>(family.table_export);
  if (table == nullptr || count == nullptr) {
    return page.record_error(config, family.exports_missing, name);
  }
  // These methods have no library of their own, so they keep installed = true and has_library =
  // false.
  for (std::uint16_t index = 0; index < *count && table[index].name != nullptr; ++index) {
    page.entries.push_back({.name = table[index].name});
  }
}

/// The text of an error of a page: its message and the detail.
std::string error_text(const ClientConfig& config, int message, std::string_view detail) {
  // When the message file gives no text, the result is the detail alone, such as "libvxsec.so".
  // Only when both are empty does the number stand in: message 1021 gives "1021". The result is
  // therefore never empty, which matters because an empty error means that there is none.
  std::string text = config.message(message);
  // Some texts end in their own blank, as they also stand before a value in the report.
  if (!detail.empty() && !text.empty() && !text.ends_with(' ')) text += ' ';
  text += detail;
  // A message without its file still counts as recorded.
  return text.empty() ? std::to_string(message) : text;
}

}  // namespace

ModuleFile::ModuleFile(std::string_view base) : path_(sys::module_path(base)) {
  // The check must come before path_ is cut to the bare name, or it would look for the file in the
  // working directory.
  exists_ = sys::file_exists(path_);
  if (!exists_) path_ = file_name(base);
}

// Starts from the text for a module without a description and replaces it only when the file
// yields a ModuleInfo that has one. A file that cannot be read as a module thus keeps that first
// text.
std::string ModuleFile::version(const ClientConfig& config) const {
  if (!exists_) return {};
  std::string description = config.message(msg::module_without_description);
  const auto module = read_module_info(path_);
  if (const auto* info = std::get_if<ModuleInfo>(&module); info && info->has_description()) {
    description = module_description(*info);
  }
  return description;
}

// has_library is true even when the file is missing, which tells such a service from one that
// needs no library. In that case version and library_path stay empty.
ServiceEntry ServiceEntry::with_library(const ClientConfig& config, std::string_view name,
                                        std::string_view base) {
  ServiceEntry entry{.name = std::string(name),
                     .library_base = std::string(base),
                     .installed = false,
                     .has_library = true};
  const ModuleFile library(base);
  if (library.exists()) {
    entry.installed = true;
    entry.version = library.version(config);
    entry.library_path = library.path();
  }
  return entry;
}

// The case must match the table: "ZNAMES" gives 26 in the naming codes, "Znames" gives 0.
int description_code(std::span<const DescriptionCode> codes, std::string_view name) {
  const auto code = std::ranges::find(codes, name, &DescriptionCode::name);
  return code == codes.end() ? 0 : code->message;
}

// The first error wins, so the order in which a reader makes its checks decides what the page
// shows.
void ServicePage::record_error(const ClientConfig& config, int message, std::string_view detail) {
  if (error.empty()) error = error_text(config, message, detail);
}

// An authentication service whose library is missing is in the list but does not count here.
bool ServicePage::find_installed(std::string_view name) const {
  return std::ranges::any_of(entries, [&](const ServiceEntry& entry) {
    return entry.installed && same_text(entry.name, name);
  });
}

std::span<const SecurityFamily> security_families() { return families; }

// The result of the search is used unchecked, so every SecurityKind must have its row in families.
const SecurityFamily& security_family(SecurityKind kind) {
  return *std::ranges::find(families, kind, &SecurityFamily::kind);
}

std::span<const DescriptionCode> naming_codes() { return naming_code_table; }
std::span<const DescriptionCode> protocol_codes() { return protocol_code_table; }

ServiceLibraries ServiceLibraries::installed() {
  return {.vxlink = sys::module_path("vxlink"), .vxsec = sys::module_path("vxsec")};
}

Services Services::read(const ClientConfig& config, const ServiceLibraries& libraries) {
  Services services;
  read_naming(config, libraries.vxlink, services.naming);
  // This table has no count; a row without a name ends it.
  for (const vxxport_adapter_entry* adapter = vxxport_adapter_table; adapter->name; ++adapter) {
    auto entry =
        ServiceEntry::with_library(config, adapter->name, adapter->library ? adapter->library : "");
    // Protocols without their library are left out altogether, whereas such authentication
    // services stay listed as not installed.
    if (entry.installed) services.protocols.entries.push_back(std::move(entry));
  }
  // Each family opens the library for itself, so a missing vxsec puts the same error on all three
  // pages.
  for (const SecurityFamily& family : families) {
    read_security(config, libraries.vxsec, family, services.security(family.kind));
  }
  return services;
}

ServicePage& Services::security(SecurityKind kind) {
  switch (kind) {
    case SecurityKind::checksum: return checksum;
    case SecurityKind::encryption: return encryption;
    case SecurityKind::authentication: break;
  }
  return authentication;
}

const ServicePage& Services::security(SecurityKind kind) const {
  // The cast only shares the switch above: nothing is written, and the result is const again.
  return const_cast<Services&>(*this).security(kind);
}

std::vector<std::string> selected_services(const ClientConfig& config, std::string_view key,
                                           ServicePage& page, int not_installed) {
  std::vector<std::string> names;
  // Cleared first, so that an error from an earlier comparison does not survive a corrected
  // parameter file.
  page.selection_error.clear();
  const std::size_t count = config.list_count(key);
  // Values are numbered from 1. An absent key has a count of 0 and yields no names and no error.
  for (std::size_t index = 1; index <= count; ++index) {
    names.push_back(config.value(key, index));
    // Names that are not installed are still returned. The error text carries no name, so it tells
    // that a selected service is missing but not which.
    if (!page.find_installed(names.back()) && page.selection_error.empty()) {
      page.selection_error = error_text(config, not_installed, {});
    }
  }
  return names;
}

}  // namespace vxstat
