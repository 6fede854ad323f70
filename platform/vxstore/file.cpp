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

std::string failure(const std::string& path, sqlite3* database) {
  return path + ": " + (database == nullptr ? "cannot be opened" : sqlite3_errmsg(database));
}

// The format mark, or nothing when the file is no model.
std::optional<std::int64_t> setting(sqlite3* database, const char* key) {
  const auto statement = prepare(database, "SELECT value FROM model WHERE key = ?");
  if (!statement) return std::nullopt;
  sqlite3_bind_text(statement.get(), 1, key, -1, SQLITE_STATIC);
  if (sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(statement.get(), 0);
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

bool execute(sqlite3* database, const char* sql) {
  return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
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
  sqlite3* opened = nullptr;
  const int status = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
  const Database database(opened);
  if (status != SQLITE_OK) {
    reason = failure(path, opened);
    return VXSTORE_FILE_FAILED;
  }
  if (setting(opened, "format") != file_format) {
    reason = path + " is not a network model; it was left as it was";
    return VXSTORE_NOT_A_STORE;
  }
  Model restored{Model::Empty{}};
  restored.version = static_cast<std::uint32_t>(setting(opened, "version").value_or(0));
  restored.next_id =
      static_cast<std::int32_t>(setting(opened, "next_id").value_or(vxstore_first_user_id));

  const auto objects = prepare(opened, "SELECT id, class FROM objects ORDER BY id");
  const auto values = prepare(
      opened,
      "SELECT object, attribute, type, number, text, ids FROM object_values ORDER BY object");
  if (!objects || !values) {
    reason = path + " is not a network model: " + sqlite3_errmsg(opened);
    return VXSTORE_NOT_A_STORE;
  }
  while (sqlite3_step(objects.get()) == SQLITE_ROW) {
    const auto id = static_cast<std::int32_t>(sqlite3_column_int64(objects.get(), 0));
    if (!restored.create(static_cast<std::int16_t>(sqlite3_column_int(objects.get(), 1)), id)) {
      reason = path + " holds an object of an unknown class";
      return VXSTORE_NOT_A_STORE;
    }
  }
  while (sqlite3_step(values.get()) == SQLITE_ROW) {
    const auto id = static_cast<std::int32_t>(sqlite3_column_int64(values.get(), 0));
    if (restored.find(id) == nullptr) continue;
    restored.restore(id, static_cast<std::int16_t>(sqlite3_column_int(values.get(), 1)),
                     value_of_row(values.get()));
  }
  model = std::move(restored);
  return 0;
}

int save(const std::string& path, const Model& model, std::string& reason) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && status.st_size > 0) {
    Model existing{Model::Empty{}};
    std::string why;
    if (load(path, existing, why) == VXSTORE_NOT_A_STORE) {
      reason = why;
      return VXSTORE_NOT_A_STORE;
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
