// The six pages of the sheet, as data.

#include "vxe/sheet/pages.h"

#include <algorithm>
#include <iterator>

#include "vxe/core/document.h"
#include "vxe/core/strings.h"

namespace vxe {
namespace {

// Describes the six pages as tables, from which VxeSheet builds one SheetPage and one tab each. A
// row ties a control to a value of the document by key index, and a list page adds a ListRows for
// its two lists and their buttons. Control ids are unique only within a page: 1019, for example,
// stands on both General and Tracing, so a control has to be looked up from its page.
const std::vector<const char*> trace_levels{"OFF", "USER", "ADMIN"};
// Rows hold only a pointer to these level vectors, which therefore have to live as long as the
// pages do. This one serves both the encryption and the checksum level.
const std::vector<const char*> service_levels{"ACCEPTED", "REJECTED", "REQUESTED", "REQUIRED"};

// The file name has the length of a short DOS name; the limits hold for what the user types.
constexpr int file_name_limit = 12;
// Only the log directory has this limit; both directories on the Tracing page pass 0 and take text
// of any length.
constexpr int directory_limit = 255;

// Rows keep the index and not the name, so a name given here has to be spelled as in the key
// table.
std::size_t key(const char* name) { return key_index(name); }

/// The two pages that hold only single values.
std::vector<PageContents> value_pages() {
  // The rows are filled by position, so a row with a directory button has to give the limit and
  // the items before it, as 0 and nullptr where it has none. The VXProbe directory is a
  // Field::edit that has a button, unlike the two chosen_edit directories, which are read only.
  return {
      {"GeneralPage",
       "General",
       "General Client Options",
       {
           {Field::edit, 1007, "Client LOG file name:", key("LOG_FILE_CLIENT"), file_name_limit},
           {Field::chosen_edit, 1006, "Client LOG Directory:", key("LOG_DIRECTORY_CLIENT"),
            directory_limit, nullptr,
            DirectoryButton{1011, text::chooser_title_log, "network/log"}},
           {Field::edit, 1016, "Client Registration:", key("TARVIX.CLIENT_REGISTRATION")},
           {Field::edit, 1017, "Default Domain:", key("NAMES.DEFAULT_DOMAIN")},
           {Field::check, 1018, "Automatic IPC", key("AUTOMATIC_IPC")},
           {Field::check, 1019, "Use Dedicated Server", key("USE_DEDICATED_SERVER")},
           {Field::check, 1020, "DISABLE Out of Band Breaks", key("DISABLE_OOB")},
       },
       std::nullopt},
      {"TracingPage",
       "Tracing",
       "Client Tracing Options",
       {
           {Field::check, 1019, "Client TRACE Unique", key("TRACE_UNIQUE_CLIENT")},
           {Field::level, 1031, "Client TRACE Level:", key("TRACE_LEVEL_CLIENT"), 0, &trace_levels},
           {Field::chosen_edit, 1002, "Client TRACE Directory:", key("TRACE_DIRECTORY_CLIENT"), 0,
            nullptr, DirectoryButton{1010, text::chooser_title_trace, "network/trace"}},
           {Field::edit, 1003, "Client TRACE File name:", key("TRACE_FILE_CLIENT")},
           {Field::level, 1032, "VXProbe TRACE Level:", key("VXPROBE.TRACE_LEVEL"), 0,
            &trace_levels},
           {Field::edit, 1004, "VXProbe TRACE Directory:", key("VXPROBE.TRACE_DIRECTORY"), 0,
            nullptr, DirectoryButton{1011, text::chooser_title_probe, "network/trace"}},
       },
       std::nullopt},
  };
}

/// The four pages with lists of services or naming methods.
std::vector<PageContents> list_pages() {
  // After the key come the ids of the available list, the selected list, Add, Remove and the
  // description, in that order; for Encryption these are 1033, 1036, 1034, 1035 and 1037. An
  // offer's name is also the text that goes into the document's list when the user adds it. The
  // order of the offers matters, because ServiceLists takes an item for the first offer that
  // begins with it: DES has to stand before DES40.
  return {
      {"EncryptionPage",
       "Encryption",
       "Client Encryption Options",
       {
           {Field::secret_edit, 1038, "Client Seed:", key("TARVIX.CRYPTO_SEED")},
           {Field::level, 1032, "Client Level:", key("TARVIX.ENCRYPTION_CLIENT"), 0,
            &service_levels},
       },
       ListRows{key("TARVIX.ENCRYPTION_TYPES_CLIENT"),
                1033,
                1036,
                1034,
                1035,
                1037,
                "Client Type:",
                {{"RC4_40", text::describe_rc4_40},
                 {"RC4_56", text::describe_rc4_56},
                 {"DES", text::describe_des},
                 {"DES40", text::describe_des40}}}},
      {"CheckSummingPage",
       "CheckSumming",
       "Client CheckSum Options",
       {
           {Field::level, 1030, "Client Level:", key("TARVIX.CRYPTO_CHECKSUM_CLIENT"), 0,
            &service_levels},
       },
       ListRows{key("TARVIX.CRYPTO_CHECKSUM_TYPES_CLIENT"),
                1020,
                1021,
                1022,
                1023,
                1024,
                "ClientType:",
                {{"MD5", text::describe_md5}}}},
      {"AuthenticationPage",
       "Authentication",
       "Client Authentication Option",
       {},
       ListRows{key("TARVIX.AUTHENTICATION_SERVICES"),
                1011,
                1012,
                1013,
                1014,
                1015,
                "Selected Services:",
                {{"CYBERSAFE", text::describe_cybersafe},
                 {"SECURID", text::describe_securid},
                 {"KERBEROS5", text::describe_kerberos},
                 {"FORTEZZA", text::describe_fortezza},
                 {"BULL", text::describe_bull},
                 {"ACCESSMANAGER", text::describe_access_manager}}}},
      {"NameResolutionPage",
       "Name Resolution",
       "Client Name Resolution Option",
       {},
       ListRows{key("NAMES.DIRECTORY_PATH"),
                1025,
                1028,
                1026,
                1027,
                1029,
                "Ordering of Path:",
                {{"ZNAMES", text::describe_znames}, {"KTPNAMES", text::describe_ktpnames}}}},
  };
}

std::vector<PageContents> build_pages() {
  std::vector<PageContents> pages = value_pages();
  // The list pages follow the value pages, and this order becomes that of the tabs. VxeSheet
  // relies on a page and its tab having the same index.
  std::ranges::move(list_pages(), std::back_inserter(pages));
  return pages;
}

}  // namespace

const std::vector<PageContents>& sheet_pages() {
  // Built on the first call and unchanged until the program ends, so pointers and references into
  // it stay valid; ServiceLists, for one, keeps its ListRows by reference.
  static const std::vector<PageContents> pages = build_pages();
  return pages;
}

}  // namespace vxe
