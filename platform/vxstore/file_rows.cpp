// The rows of a model's file: a table of objects and one of their values.
#include "platform/vxstore/file_rows.h"

namespace vxstore::sqlite {
namespace {

// Column numbers follow the SELECT in read_rows: 2 type, 3 number, 4 text, 5 ids. A change to that
// list must be made here too. A NULL number reads as 0, and a NULL text or blob leaves its member
// empty.
Value value_of_row(sqlite3_stmt* row) {
  Value value{.type = static_cast<std::uint16_t>(sqlite3_column_int(row, 2)),
              .number = static_cast<std::int32_t>(sqlite3_column_int64(row, 3))};
  if (const auto* text = sqlite3_column_text(row, 4)) {
    // The length is taken from SQLite and not from a terminator, so zero bytes inside a text
    // survive.
    value.text.assign(reinterpret_cast<const char*>(text),
                      static_cast<std::size_t>(sqlite3_column_bytes(row, 4)));
  }
  const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(row, 5));
  const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(row, 5));
  // An incomplete id at the end is dropped: 10 bytes give two ids. The bytes 01 02 00 00 give 513.
  for (std::size_t at = 0; blob != nullptr && at + 4 <= bytes; at += 4) {  // little-endian
    value.ids.push_back(static_cast<std::int32_t>(
        std::uint32_t{blob[at]} | std::uint32_t{blob[at + 1]} << 8 |
        std::uint32_t{blob[at + 2]} << 16 | std::uint32_t{blob[at + 3]} << 24));
  }
  return value;
}

// The inverse of the loop in value_of_row: 513 becomes 01 02 00 00 and -1 four bytes of FF.
// Shifting fixes the byte order whatever the machine's own is.
std::string blob_of(const std::vector<std::int32_t>& ids) {
  std::string blob;
  for (auto id : ids) {
    const auto bits = static_cast<std::uint32_t>(id);
    for (int shift = 0; shift < 32; shift += 8) blob.push_back(static_cast<char>(bits >> shift));
  }
  return blob;
}

}  // namespace

// Compiles the first statement of the text only; several at once go through execute. After null,
// the error stays on the connection, where read_rows and mark_of look for it.
Statement prepare(sqlite3* database, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) return nullptr;
  return Statement(statement);
}

bool execute(sqlite3* database, const char* sql) {
  // Runs statements separated by semicolons in turn and stops at the first that fails, which lets
  // save empty three tables in one call.
  return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Empty for a missing table, a missing key or a failed read alike. mark_of tells these apart by
// the connection's error code, so nothing may use the connection in between.
std::optional<std::int64_t> setting(sqlite3* database, const char* key) {
  const auto statement = prepare(database, "SELECT value FROM model WHERE key = ?");
  if (!statement) return std::nullopt;
  sqlite3_bind_text(statement.get(), 1, key, -1, SQLITE_STATIC);
  if (sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(statement.get(), 0);
}

// The rows of a model's file as they are, checked afterwards as a whole. 0, or VXSTORE_DAMAGED
// with the reason.
int read_rows(sqlite3* database, SavedModel& saved, std::string& reason) {
  // A missing setting is not a failure here; load passes the result on to restore, which accepts
  // or refuses it.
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
    // Taken at 64 bits, so that a number too large for an id is not cut to a plausible one before
    // the check.
    saved.objects.push_back(
        {sqlite3_column_int64(objects.get(), 0), sqlite3_column_int64(objects.get(), 1)});
  }
  // Values are read only if the objects ran to their end. Otherwise step keeps the failure and the
  // last lines report it.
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
  // A plain INSERT fails on a key that is already there, so save empties the table first.
  const auto statement = prepare(database, "INSERT INTO model(key, value) VALUES(?, ?)");
  if (!statement) return false;
  sqlite3_bind_text(statement.get(), 1, key, -1, SQLITE_STATIC);
  sqlite3_bind_int64(statement.get(), 2, value);
  return sqlite3_step(statement.get()) == SQLITE_DONE;
}

bool write_objects(sqlite3* database, const Model& model) {
  // Both statements are prepared once and used again for every row; the reset after each step
  // makes them ready for new bindings.
  const auto object_row = prepare(database, "INSERT INTO objects(id, class) VALUES(?, ?)");
  const auto value_row = prepare(
      database,
      "INSERT INTO object_values(object, attribute, type, number, text, ids) VALUES(?,?,?,?,?,?)");
  if (!object_row || !value_row) return false;
  bool written = true;
  model.objects().for_each([&](std::int32_t id, const Object& object) {
    // for_each goes on after a failure, so the remaining objects are passed over here. On false,
    // save rolls back the rows already written.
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
      // All six parameters are bound whatever the type, since a reset keeps old bindings and a row
      // would otherwise inherit the last one's text or ids.
      sqlite3_bind_text(row, 5, value.text.data(), static_cast<int>(value.text.size()),
                        SQLITE_TRANSIENT);
      const auto blob = blob_of(value.ids);
      // SQLite must take its own copy, because this blob ends with the loop's pass while the
      // binding stays.
      sqlite3_bind_blob(row, 6, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
      written = sqlite3_step(row) == SQLITE_DONE;
      sqlite3_reset(row);
    }
  });
  return written;
}

}  // namespace vxstore::sqlite
