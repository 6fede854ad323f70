// The editor's twenty keys.

#include "vxe/core/document.h"

#include <algorithm>

#include "vxe/core/text.h"

namespace vxe {
namespace {

// Three keys carry a second blank before "=" on every line that the editor writes.
constexpr std::array<KeyRow, key_count + 1> rows{{
    {},
    {"AUTOMATIC_IPC", "AUTOMATIC_IPC = ", &VxeDoc::automatic_ipc},
    {"DISABLE_OOB", "DISABLE_OOB = ", &VxeDoc::disable_oob},
    {"USE_DEDICATED_SERVER", "USE_DEDICATED_SERVER = ", &VxeDoc::use_dedicated_server},
    {"TRACE_UNIQUE_CLIENT", "TRACE_UNIQUE_CLIENT = ", &VxeDoc::trace_unique},
    {"TRACE_FILE_CLIENT", "TRACE_FILE_CLIENT = ", nullptr, &VxeDoc::trace_file},
    {"LOG_DIRECTORY_CLIENT", "LOG_DIRECTORY_CLIENT = ", nullptr, &VxeDoc::log_directory},
    {"LOG_FILE_CLIENT", "LOG_FILE_CLIENT = ", nullptr, &VxeDoc::log_file},
    {"TRACE_LEVEL_CLIENT", "TRACE_LEVEL_CLIENT = ", nullptr, &VxeDoc::trace_level},
    {"TRACE_DIRECTORY_CLIENT", "TRACE_DIRECTORY_CLIENT = ", nullptr, &VxeDoc::trace_directory},
    {"VXPROBE.TRACE_LEVEL", "VXPROBE.TRACE_LEVEL = ", nullptr, &VxeDoc::probe_trace_level},
    {"VXPROBE.TRACE_DIRECTORY", "VXPROBE.TRACE_DIRECTORY  = ", nullptr,
     &VxeDoc::probe_trace_directory},
    {"TARVIX.AUTHENTICATION_SERVICES", "TARVIX.AUTHENTICATION_SERVICES = ", nullptr, nullptr,
     &VxeDoc::authentication_services},
    {"TARVIX.CRYPTO_SEED", "TARVIX.CRYPTO_SEED  = ", nullptr, &VxeDoc::crypto_seed},
    {"TARVIX.ENCRYPTION_CLIENT", "TARVIX.ENCRYPTION_CLIENT = ", nullptr, &VxeDoc::encryption_level},
    {"TARVIX.ENCRYPTION_TYPES_CLIENT", "TARVIX.ENCRYPTION_TYPES_CLIENT = ", nullptr, nullptr,
     &VxeDoc::encryption_types},
    {"TARVIX.CRYPTO_CHECKSUM_CLIENT", "TARVIX.CRYPTO_CHECKSUM_CLIENT  = ", nullptr,
     &VxeDoc::checksum_level},
    {"TARVIX.CRYPTO_CHECKSUM_TYPES_CLIENT", "TARVIX.CRYPTO_CHECKSUM_TYPES_CLIENT = ", nullptr,
     nullptr, &VxeDoc::checksum_types},
    {"TARVIX.CLIENT_REGISTRATION", "TARVIX.CLIENT_REGISTRATION = ", nullptr,
     &VxeDoc::client_registration},
    {"NAMES.DEFAULT_DOMAIN", "NAMES.DEFAULT_DOMAIN = ", nullptr, &VxeDoc::default_domain},
    {"NAMES.DIRECTORY_PATH", "NAMES.DIRECTORY_PATH = ", nullptr, nullptr, &VxeDoc::naming_path},
}};

// A new file groups the keys by the page that edits them.
constexpr std::array<std::size_t, key_count> new_file_rows{6, 7, 18, 19, 1,  2,  3,  16, 14, 13,
                                                           9, 5, 8,  4,  10, 11, 17, 15, 20, 12};

}  // namespace

// Row 0 is an empty placeholder, so a key index is a direct subscript: key_table()[1] is
// AUTOMATIC_IPC. Its member pointers are all null, so kind() would call it a list and following
// that pointer would be undefined. Test an index for 0 before using its row, as merge_file does.
const std::array<KeyRow, key_count + 1>& key_table() { return rows; }

// The numbers are subscripts into rows, so 6 puts LOG_DIRECTORY_CLIENT first. Moving a row means
// renumbering here too. Each index from 1 to 20 must occur once, because new_file writes exactly
// what this lists: a missing index loses its key, a repeated one writes it twice.
const std::array<std::size_t, key_count>& new_file_order() { return new_file_rows; }

std::size_t key_index(std::string_view key) {
  // The search starts behind the placeholder, whose empty key would otherwise match an empty name.
  const auto* found = std::find_if(rows.begin() + 1, rows.end(),
                                   [&](const KeyRow& row) { return same_text(row.key, key); });
  // The distance counts from row 0, not from where the search began, so TRACE_FILE_CLIENT gives 5.
  // A miss must become 0, since the plain distance would be 21, one past the last row.
  return found == rows.end() ? 0 : static_cast<std::size_t>(found - rows.begin());
}

}  // namespace vxe
