#pragma once

#include <string_view>

// The editor's own texts, by number.
namespace vxe::text {

enum Id : int {
  chooser_title_read = 3,
  program_title = 57344,
  sheet_caption = 61204,
  cannot_create_file = 61205,
  cannot_write_file = 61206,
  describe_cybersafe = 61207,
  describe_securid = 61208,
  describe_kerberos = 61209,
  describe_fortezza = 61210,
  describe_bull = 61211,
  describe_access_manager = 61212,
  chooser_title_log = 61213,
  chooser_title_trace = 61214,
  chooser_title_save = 61215,
  describe_md5 = 61216,
  describe_znames = 61217,
  describe_ktpnames = 61218,
  describe_rc4_40 = 61220,
  describe_rc4_56 = 61221,
  describe_des = 61222,
  describe_des40 = 61223,
  chooser_title_probe = 61224,
  cannot_read_file = 61225,
  cannot_replace_file = 61226,
  no_initial_file = 61228,
  file_not_found = 61229,
  ask_overwrite = 61230,
  cannot_create_temporary = 61231,
  cannot_store_value = 61240,
  please_enter_no_more = 61241,
  help_missing = 61242,
};

/// The text of a number; empty for a number that has none.
[[nodiscard]] std::string_view get(int id);

}  // namespace vxe::text
