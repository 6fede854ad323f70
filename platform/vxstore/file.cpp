// A model between sessions: one SQLite file, opened so that a save that was cut short is undone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "platform/vxstore/file_rows.h"

namespace vxstore {
namespace {

using sqlite::Database;
using sqlite::execute;
using sqlite::prepare;
using sqlite::setting;

std::string failure(const std::string& path, sqlite3* database) {
  return path + ": " + (database == nullptr ? "cannot be opened" : sqlite3_errmsg(database));
}

// What marks a file as a model of ours, and the shape of its tables.
constexpr int file_format = 1;
constexpr const char* tables =
    "CREATE TABLE IF NOT EXISTS model(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS objects(id INTEGER PRIMARY KEY, class INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS object_values(object INTEGER NOT NULL, attribute INTEGER NOT "
    "NULL, type INTEGER NOT NULL, number INTEGER, text TEXT, ids BLOB, PRIMARY KEY(object, "
    "attribute));";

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
  if (sqlite::read_rows(database.get(), saved, fault) != 0 ||
      !restore(std::move(saved), model, fault)) {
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
      sqlite::write_setting(opened, "format", file_format) &&
      sqlite::write_setting(opened, "version", model.version) &&
      sqlite::write_setting(opened, "next_id", model.next_id) &&
      sqlite::write_objects(opened, model) && execute(opened, "COMMIT");
  if (!written) {
    reason = failure(path, opened);
    if (opened != nullptr) (void)execute(opened, "ROLLBACK");
    return VXSTORE_FILE_FAILED;
  }
  return 0;
}

}  // namespace vxstore
