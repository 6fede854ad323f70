#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vxe {

/// The items of one list key: what the file held, and what the sheet handed back on OK.
struct ListPair {
  std::vector<std::string> edited;   ///< empty until the sheet's OK; the only list that is written
  std::vector<std::string> as_read;  ///< filled by the reader; the sheet starts from it
};

/// The values of one tarvix.zlk while the user edits them. The program has exactly one.
struct VxeDoc {
  std::string path_read;     ///< the file that was read; empty when none was
  std::string command_line;  ///< the program's whole command line

  std::string log_directory;
  std::string log_file;
  std::string client_registration;
  std::string default_domain;
  // A client with no setting connects over IPC when it can, and shares a server.
  bool automatic_ipc = true;
  bool use_dedicated_server = false;
  bool disable_oob = false;

  std::string probe_trace_directory;
  std::string trace_directory;
  std::string trace_file;
  bool trace_unique = false;
  std::string probe_trace_level;
  std::string trace_level;
  std::string checksum_level;

  ListPair checksum_types;
  ListPair naming_path;
  ListPair authentication_services;
  ListPair encryption_types;

  std::string encryption_level;
  std::string crypto_seed;  ///< as the user typed it: the editor derives nothing from it
};

enum class Kind { boolean, string, list };

/// One key that the editor knows, and where its value lies in the document.
struct KeyRow {
  std::string_view key;       ///< as the editor writes it
  std::string_view key_text;  ///< what stands before the value on a written line
  bool VxeDoc::*flag = nullptr;
  std::string VxeDoc::*text = nullptr;
  ListPair VxeDoc::*list = nullptr;

  [[nodiscard]] Kind kind() const {
    if (flag != nullptr) return Kind::boolean;
    return text != nullptr ? Kind::string : Kind::list;
  }
};

/// The number of keys; a key index runs from 1 to this, and 0 stands for a key the editor ignores.
inline constexpr std::size_t key_count = 20;

/// The editor's keys by index. The index order is also the order in which a merge appends the
/// keys that a file lacks.
[[nodiscard]] const std::array<KeyRow, key_count + 1>& key_table();

/// The row of a key index from 1 to key_count.
[[nodiscard]] inline const KeyRow& key_row(std::size_t index) { return key_table()[index]; }

/// The index of a key, compared without regard to case; 0 when the editor does not know it.
[[nodiscard]] std::size_t key_index(std::string_view key);

/// The order in which a new file lists the keys.
[[nodiscard]] const std::array<std::size_t, key_count>& new_file_order();

}  // namespace vxe
