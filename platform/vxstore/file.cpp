// A model between sessions: one SQLite file with a table of objects and one of their values.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "platform/vxstore/handle.h"

namespace vxstore {
namespace {

// What marks a file as a model of ours, and the shape of its tables.
constexpr int file_format = 1;
constexpr const char* tables =
    "CREATE TABLE IF NOT EXISTS model(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS objects(id INTEGER PRIMARY KEY, class INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS object_values(object INTEGER NOT NULL, attribute INTEGER NOT "
    "NULL, type INTEGER NOT NULL, number INTEGER, text TEXT, ids BLOB, PRIMARY KEY(object, "
    "attribute));";

struct CloseDatabase {
  void operator()(sqlite3* database) const noexcept { sqlite3_close(database); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct Finalize {
  void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

Statement prepare(sqlite3* database, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) return nullptr;
  return Statement(statement);
}

bool execute(sqlite3* database, const char* sql) {
  return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string failure(const std::string& path, sqlite3* database) {
  return path + ": " + (database == nullptr ? "cannot be opened" : sqlite3_errmsg(database));
}

// Read and write, though a load writes nothing: only a connection that may write rolls back what
// a save that was cut short left in the journal, and so finds the last saved model whole. A file
// that its owner protected from writing is opened for reading.
Database open_existing(const std::string& path, std::string& reason) {
  sqlite3* opened = nullptr;
  const int status = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
  Database database(opened);
  if (status == SQLITE_OK) return database;
  reason = failure(path, opened);
  return nullptr;
}

// What a file holds, judged by its format mark.
enum class Mark { model, empty, other, failed };

std::optional<std::int64_t> setting(sqlite3* database, const char* key) {
  const auto statement = prepare(database, "SELECT value FROM model WHERE key = ?");
  if (!statement) return std::nullopt;
  sqlite3_bind_text(statement.get(), 1, key, -1, SQLITE_STATIC);
  if (sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(statement.get(), 0);
}

Mark mark_of(sqlite3* database) {
  if (setting(database, "format") == file_format) return Mark::model;
  switch (sqlite3_errcode(database)) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
    case SQLITE_NOTADB: return Mark::other;
    case SQLITE_ERROR: break;  // no such table
    default: return Mark::failed;
  }
  // A file without any table is empty, as a first save that was cut short leaves it.
  const auto statement = prepare(database, "SELECT count(*) FROM sqlite_master");
  if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW) return Mark::failed;
  return sqlite3_column_int64(statement.get(), 0) == 0 ? Mark::empty : Mark::other;
}

// 0 for a model or an empty file; otherwise why the file is refused.
int refusal(const std::string& path, sqlite3* database, Mark mark, std::string& reason) {
  switch (mark) {
    case Mark::model:
    case Mark::empty: return 0;
    case Mark::other: reason = path + " is not a network model; it was left as it was"; break;
    case Mark::failed: reason = failure(path, database); return VXSTORE_FILE_FAILED;
  }
  return VXSTORE_NOT_A_STORE;
}

Value value_of_row(sqlite3_stmt* row) {
  Value value{.type = static_cast<std::uint16_t>(sqlite3_column_int(row, 2)),
              .number = static_cast<std::int32_t>(sqlite3_column_int64(row, 3))};
  if (const auto* text = sqlite3_column_text(row, 4)) {
    value.text.assign(reinterpret_cast<const char*>(text),
                      static_cast<std::size_t>(sqlite3_column_bytes(row, 4)));
  }
  const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(row, 5));
  const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(row, 5));
  for (std::size_t at = 0; blob != nullptr && at + 4 <= bytes; at += 4) {  // little-endian
    value.ids.push_back(static_cast<std::int32_t>(
        std::uint32_t{blob[at]} | std::uint32_t{blob[at + 1]} << 8 |
        std::uint32_t{blob[at + 2]} << 16 | std::uint32_t{blob[at + 3]} << 24));
  }
  return value;
}

std::string blob_of(const std::vector<std::int32_t>& ids) {
  std::string blob;
  for (auto id : ids) {
    const auto bits = static_cast<std::uint32_t>(id);
    for (int shift = 0; shift < 32; shift += 8) blob.push_back(static_cast<char>(bits >> shift));
  }
  return blob;
}

// The rows of a model's file as they are, checked afterwards as a whole. 0, or VXSTORE_DAMAGED
// with the reason.
int read_rows(sqlite3* database, SavedModel& saved, std::string& reason) {
  saved.version = setting(database, "version");
  saved.next_id = setting(database, "next_id");
  const auto objects = prepare(database, "SELECT id, class FROM objects ORDER BY id");
  const auto values = prepare(
      database,
      "SELECT object, attribute, type, number, text, ids FROM object_values ORDER BY object");
  if (!objects || !values) {
    reason = sqlite3_errmsg(database);
    return VXSTORE_DAMAGED;
  }
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(objects.get())) == SQLITE_ROW) {
    saved.objects.push_back(
        {sqlite3_column_int64(objects.get(), 0), sqlite3_column_int64(objects.get(), 1)});
  }
  if (step == SQLITE_DONE) {
    while ((step = sqlite3_step(values.get())) == SQLITE_ROW) {
      saved.values.push_back({sqlite3_column_int64(values.get(), 0),
                              sqlite3_column_int64(values.get(), 1), value_of_row(values.get())});
    }
  }
  if (step == SQLITE_DONE) return 0;
  reason = sqlite3_errmsg(database);
  return VXSTORE_DAMAGED;
}

bool write_setting(sqlite3* database, const char* key, std::int64_t value) {
  const auto statement = prepare(database, "INSERT INTO model(key, value) VALUES(?, ?)");
  if (!statement) return false;
  sqlite3_bind_text(statement.get(), 1, key, -1, SQLITE_STATIC);
  sqlite3_bind_int64(statement.get(), 2, value);
  return sqlite3_step(statement.get()) == SQLITE_DONE;
}

bool write_objects(sqlite3* database, const Model& model) {
  const auto object_row = prepare(database, "INSERT INTO objects(id, class) VALUES(?, ?)");
  const auto value_row = prepare(
      database,
      "INSERT INTO object_values(object, attribute, type, number, text, ids) VALUES(?,?,?,?,?,?)");
  if (!object_row || !value_row) return false;
  bool written = true;
  model.objects().for_each([&](std::int32_t id, const Object& object) {
    if (!written) return;
    sqlite3_bind_int64(object_row.get(), 1, id);
    sqlite3_bind_int(object_row.get(), 2, object.class_id);
    written = sqlite3_step(object_row.get()) == SQLITE_DONE;
    sqlite3_reset(object_row.get());
    for (const auto& [attribute, value] : object.values) {
      if (!written) return;
      auto* row = value_row.get();
      sqlite3_bind_int64(row, 1, id);
      sqlite3_bind_int(row, 2, attribute);
      sqlite3_bind_int(row, 3, value.type);
      sqlite3_bind_int64(row, 4, value.number);
      sqlite3_bind_text(row, 5, value.text.data(), static_cast<int>(value.text.size()),
                        SQLITE_TRANSIENT);
      const auto blob = blob_of(value.ids);
      sqlite3_bind_blob(row, 6, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
      written = sqlite3_step(row) == SQLITE_DONE;
      sqlite3_reset(row);
    }
  });
  return written;
}

// Makes the file, if it is missing, readable by its owner alone: the model holds passwords.
bool make_private(const std::string& path) {
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (file < 0) return false;
  const bool done = ::fchmod(file, 0600) == 0;
  ::close(file);
  return done;
}

}  // namespace

int load(const std::string& path, Model& model, std::string& reason) {
  const Database database = open_existing(path, reason);
  if (!database) return VXSTORE_FILE_FAILED;
  // One read transaction, so that every row comes from the same save.
  if (!execute(database.get(), "BEGIN")) {
    reason = failure(path, database.get());
    return VXSTORE_FILE_FAILED;
  }
  const Mark mark = mark_of(database.get());
  if (const int status = refusal(path, database.get(), mark, reason); status != 0) return status;
  if (mark == Mark::empty) {
    model = Model();
    return 0;
  }
  SavedModel saved;
  std::string fault;
  if (read_rows(database.get(), saved, fault) != 0 || !restore(std::move(saved), model, fault)) {
    reason = path + " is a damaged network model: " + fault;
    return VXSTORE_DAMAGED;
  }
  return 0;
}

int save(const std::string& path, const Model& model, std::string& reason) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && status.st_size > 0) {
    const Database database = open_existing(path, reason);
    if (!database) return VXSTORE_FILE_FAILED;
    if (const int refused = refusal(path, database.get(), mark_of(database.get()), reason);
        refused != 0) {
      return refused;
    }
  }
  if (!make_private(path)) {
    reason = path + ": " + std::strerror(errno);
    return VXSTORE_FILE_FAILED;
  }
  sqlite3* opened = nullptr;
  const int result = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
  const Database database(opened);
  const bool written =
      result == SQLITE_OK && execute(opened, "BEGIN IMMEDIATE") && execute(opened, tables) &&
      execute(opened, "DELETE FROM model; DELETE FROM objects; DELETE FROM object_values;") &&
      write_setting(opened, "format", file_format) &&
      write_setting(opened, "version", model.version) &&
      write_setting(opened, "next_id", model.next_id) && write_objects(opened, model) &&
      execute(opened, "COMMIT");
  if (!written) {
    reason = failure(path, opened);
    if (opened != nullptr) execute(opened, "ROLLBACK");
    return VXSTORE_FILE_FAILED;
  }
  return 0;
}

}  // namespace vxstore
