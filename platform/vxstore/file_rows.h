#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/vxstore/handle.h"

// The rows of a model's SQLite file, for the load and the save.
namespace vxstore::sqlite {

struct CloseDatabase {
  void operator()(sqlite3* database) const noexcept { sqlite3_close(database); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct Finalize {
  void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

/// Null when the statement does not compile, as when its table is missing.
[[nodiscard]] Statement prepare(sqlite3* database, const char* sql);
[[nodiscard]] bool execute(sqlite3* database, const char* sql);

/// A value of the table `model`, or nothing.
[[nodiscard]] std::optional<std::int64_t> setting(sqlite3* database, const char* key);
[[nodiscard]] bool write_setting(sqlite3* database, const char* key, std::int64_t value);

/// Every object and value, as the file holds them. 0, or VXSTORE_DAMAGED with SQLite's reason.
[[nodiscard]] int read_rows(sqlite3* database, SavedModel& saved, std::string& reason);
[[nodiscard]] bool write_objects(sqlite3* database, const Model& model);

}  // namespace vxstore::sqlite
