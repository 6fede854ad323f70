// A file whose objects do not hold together is refused and left as it was, not believed.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/vxstore/tests/store.h"
#include "tests/support/home.h"

namespace {

using test::Store;

constexpr int16_t node_class = 6, listener_class = 22, node = 1131, full_name = 1003;

// A saved model of a node and a listener on it, objects 1000 and 1001.
void save_model(const std::string& path) {
  const Store store(path);
  // The SQL in the cases below spells out 1000 and 1001, so the order of creation matters. The
  // store closes when this function returns, before the file is changed.
  const int32_t alpha = store.make(node_class), listener = store.make(listener_class);
  ASSERT_EQ(alpha, 1000);
  ASSERT_EQ(store.set_text(alpha, full_name, "alpha"), 0);
  ASSERT_EQ(store.set_id(listener, node, alpha), 0);
  ASSERT_EQ(vxstore_save(store.handle, nullptr, 0), 0);
}

// Changes the file behind the store's back, as damage or another program would.
void damage(const std::string& path, const std::string& sql) {
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  // error stays null when the statements succeed, and sqlite3_free does nothing with null.
  sqlite3_free(error);
  sqlite3_close(database);
}

// Read as binary so that the comparison covers the exact bytes.
std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

struct Damage {
  const char* what;
  const char* sql;
  const char* reason;  ///< what the refusal names
};

TEST(DamagedFile, IsRefusedWithItsFaultAndLeftAsItWas) {
  // The oversized numbers would look valid if cut down: 4294968296 is 2^32 + 1000, leaving 1000 in
  // 32 bits, and 65542 is 65536 + 6, leaving the node class in 16 bits. The case of the none id as
  // an object also raises the next id to 2000000001, so that the object lies below it.
  const Damage cases[] = {
      {"a next id that an object holds", "UPDATE model SET value = 1001 WHERE key = 'next_id'",
       "object 1001 lies at or above its next id 1001"},
      {"a next id below the first user id", "UPDATE model SET value = 5 WHERE key = 'next_id'",
       "next id 5"},
      {"the none id as next id", "UPDATE model SET value = 2000000000 WHERE key = 'next_id'",
       "next id 2000000000"},
      {"a next id beyond 32 bits", "UPDATE model SET value = 4294968296 WHERE key = 'next_id'",
       "next id 4294968296"},
      {"a negative object id", "UPDATE objects SET id = -7 WHERE id = 1001", "object id -7"},
      {"object id 0", "UPDATE objects SET id = 0 WHERE id = 1001", "object id 0"},
      {"the none id as an object",
       "UPDATE objects SET id = 2000000000 WHERE id = 1001; "
       "UPDATE model SET value = 2000000001 WHERE key = 'next_id'",
       "next id 2000000001"},
      {"a reference to no object",
       "UPDATE object_values SET number = 1500 WHERE object = 1001 AND attribute = 1131",
       "object 1001 names the object 1500"},
      {"a class beyond 16 bits", "UPDATE objects SET class = 65542 WHERE id = 1001",
       "unknown class 65542"},
      {"a version beyond 32 bits", "UPDATE model SET value = -1 WHERE key = 'version'",
       "version -1"},
  };
  for (const auto& c : cases) {
    const test::Home home;
    const std::string path = home.path("model.db");
    save_model(path);
    damage(path, c.sql);
    // Taken after the damage and before the open, so a difference can only come from opening the
    // file.
    const std::string before = contents(path);

    const Store store(path);

    EXPECT_EQ(store.status, VXSTORE_DAMAGED) << c.what;
    EXPECT_NE(store.reason.find(c.reason), std::string::npos) << c.what << ": " << store.reason;
    // Compared while the store object is still alive, so this covers the open but not the close.
    EXPECT_EQ(contents(path), before) << c.what;
  }
}

// Gives the saved listener another id, with the next id right after it: a model that holds
// together, whatever gap it leaves.
void move_listener(const std::string& path, std::int32_t id) {
  // The id stands in two tables, and both must change or the listener's values would belong to no
  // object. For 8000 the next id becomes 8001.
  const std::string to = std::to_string(id);
  damage(path, "UPDATE objects SET id = " + to +
                   " WHERE id = 1001; UPDATE object_values SET object = " + to +
                   " WHERE object = 1001; UPDATE model SET value = " + std::to_string(id + 1) +
                   " WHERE key = 'next_id'");
}

TEST(DamagedFile, AModelThatHoldsTogetherOpensAndGoesOnFromItsNextId) {
  const test::Home home;
  const std::string path = home.path("model.db");
  save_model(path);
  move_listener(path, 8000);

  const Store store(path);

  ASSERT_EQ(store.status, 0) << store.reason;
  EXPECT_EQ(store.make(node_class), 8001) << "ids are never given twice";
  // This reaches the case where an id lies in ObjectTable's hash table although the vector has
  // grown past it. Even without predefined objects, id 11901 is the 3903rd held, and 2 * 3903 +
  // 4096 = 11902 lets the vector grow over 8000.
  for (int i = 0; i < 4000; ++i) (void)store.make(node_class);  // ids come to lie around 8000
  EXPECT_EQ(_NMOGIC(store.handle, 8000), listener_class);
  EXPECT_EQ(store.id(8000, node), 1000);
  // Removal has to find the object where it really lies; the class then reads -1, and the node it
  // referred to is still found by name.
  EXPECT_EQ(_NMORIN(store.handle, 8000), 0);
  EXPECT_EQ(_NMOGIC(store.handle, 8000), -1);
  EXPECT_EQ(_NMOFDN(store.handle, node_class, "alpha"), 1000);
}

// The memory that this process holds, in bytes.
std::int64_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

TEST(DamagedFile, AHighIdCostsNoMoreMemoryThanALowOne) {
  const test::Home home;
  const std::string path = home.path("model.db");
  save_model(path);
  // 4194303 is (1 << 22) - 1, the highest id below ObjectTable's dense_limit, so only the rule on
  // objects held keeps it out of the vector. A vector reaching that far would have 4194304 places
  // with a std::map in each, well over 100 MB on a 64-bit platform.
  move_listener(path, 4194303);
  // Measured after the model was built and saved, so that work does not count towards the 32 MiB
  // allowed below.
  const std::int64_t before = resident_bytes();

  const Store store(path);

  ASSERT_EQ(store.status, 0) << store.reason;
  EXPECT_EQ(store.id(4194303, node), 1000);
  EXPECT_LT(resident_bytes() - before, std::int64_t{32} << 20) << "a model of two objects";
}

}  // namespace
