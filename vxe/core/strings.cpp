// The editor's string table.

#include "vxe/core/strings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vxe::text {
namespace {

// The tab in 61231 is as the texts have always had it.
constexpr std::pair<int, std::string_view> table[] = {
    {chooser_title_read, "Select tarvix.zlk Directory"},
    {program_title, "Vxe Windows Application"},
    {sheet_caption, "Tarvix.zlk Editor"},
    {cannot_create_file, "Failed to open file"},
    {cannot_write_file, "Failed to write to file"},
    {describe_cybersafe, "CyberSAFE Authentication Adapter"},
    {describe_securid, "SecurID Authentication Adapter"},
    {describe_kerberos, "Kerberos Authentication Adapter"},
    {describe_fortezza, "Fortezza Authentication Adapter"},
    {describe_bull, "BULL Authentication Adapter"},
    {describe_access_manager, "ICL Access Manager Authentication Adapter"},
    {chooser_title_log, "Select log directory"},
    {chooser_title_trace, "Select trace directory"},
    {chooser_title_save, "Save As - Directory for tarvix.zlk file"},
    {describe_md5, "MD5"},
    {describe_znames, "ZNAMES"},
    {describe_ktpnames, "KTPNAMES"},
    {describe_rc4_40, "RC4_40"},
    {describe_rc4_56, "RC4_56"},
    {describe_des, "DES"},
    {describe_des40, "DES40"},
    {chooser_title_probe, "Select VXProbe directory"},
    {cannot_read_file, "Failed to open tarvix.zlk file for reading"},
    {cannot_replace_file, "Failed to open existing tarvix.zlk file for writing variable values"},
    {no_initial_file, "No Initial File Choosen.  Will prompt with Save As at end."},
    {file_not_found, "A tarvix.zlk file was not found. Will prompt with Save As at end."},
    {ask_overwrite, "tarvix.zlk file found at this location.  Write over it?"},
    {cannot_create_temporary,
     "Failed to open tmp tarvix.vxe in c:\tmp file for writing new values to tarvix.zlk file"},
    {cannot_store_value,
     "\"%1\" cannot be stored as entered: a value in tarvix.zlk ends at the first blank, and "
     "parentheses, quotes or a # in front would change how the file is read."},
    {please_enter_no_more, "Please enter no more than %1 characters."},
    {help_missing, "The help page %1 is not installed."},
};

}  // namespace

// The view points into a string literal, so it stays valid for the whole run and the caller frees
// nothing. Placeholders come back unfilled: please_enter_no_more still contains "%1", and putting
// the number in is left to the caller.
std::string_view get(int id) {
  // The projection compares id with the first member of each pair, so the rows may stand in any
  // order and ids need not be contiguous. The scan stops at the first match: if two rows had the
  // same id, the later text would never be returned.
  const auto* found = std::ranges::find(table, id, &std::pair<int, std::string_view>::first);
  // The end pointer refers to no row, so it has to be tested before second is read. An unknown id
  // yields a default view, with size 0 and a null data(), not a pointer to an empty C string; code
  // that passes data() on as a C string must allow for that.
  return found == std::end(table) ? std::string_view{} : found->second;
}

}  // namespace vxe::text
