#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vxutil/memory.h"
#include "vxutil/result.h"

namespace vxutil {

/// The entries of one or more parameter files. Keys match without regard to case, and of two equal
/// keys the one read later holds. Reading only finds where entries lie; a value is taken apart when
/// it is asked for.
class ParameterTable {
 public:
  struct Entry {
    std::string_view key;
    std::string_view source;  ///< the value as the file has it, with comments and line ends

    /// The whole value on one line.
    [[nodiscard]] std::string value() const;
  };

  /// Adds the entries of a file's contents. After a syntax error, which names `file_name` and the
  /// line, the table keeps the entries that stood before it.
  [[nodiscard]] std::optional<vxutil_error_record> read(std::string contents,
                                                        std::string_view file_name);

  [[nodiscard]] const Entry* find(std::string_view key) const;
  /// In the order of reading.
  [[nodiscard]] const Vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Owned<std::string>> files_;  ///< what the entries point into
  Vector<Entry> entries_;
};

/// The index that asks for a whole value instead of one element.
inline constexpr std::size_t whole_value = 0;

}  // namespace vxutil

/// Adds a file to a table, see ParameterTable::read. A missing file is error::file_missing.
[[nodiscard]] std::optional<vxutil_error_record> vxutil_param_load(vxutil::ParameterTable& table,
                                                                   const std::string& path);

// Each of these fails with error::key_absent when the table does not have the key.

/// Element `index` of a list, counted from 1 and without its quotes; a single value is element 1.
/// With vxutil::whole_value, the whole text.
vxutil::Result<std::string> vxutil_param_get_value(const vxutil::ParameterTable& table,
                                                   std::string_view key, std::size_t index = 1);

/// Fails with error::not_a_list for a single value.
vxutil::Result<std::size_t> vxutil_param_list_count(const vxutil::ParameterTable& table,
                                                    std::string_view key);

/// ON, TRUE, YES or 1; OFF, FALSE, NO or 0. The result itself only says that the key could be read:
/// use value_or.
vxutil::Result<bool> vxutil_param_get_bool(const vxutil::ParameterTable& table,
                                           std::string_view key);

vxutil::Result<std::int32_t> vxutil_param_get_long(const vxutil::ParameterTable& table,
                                                   std::string_view key);
