// A save that is killed part way leaves the old model or the new one, and the store opens either.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/vxstore/tests/store.h"
#include "tests/support/home.h"

namespace {

using test::Store;

constexpr int16_t node_class = 6, full_name = 1003;
constexpr int nodes_before = 20000, nodes_after = 25000;
constexpr std::size_t name_padding = 120;  // makes the model some megabytes, and its save long
constexpr long poll_nanoseconds = 100'000;

// Makes `nodes` nodes, each carrying the tag of this generation: "old:1234:...".
void write_generation(const Store& store, const std::string& tag, int nodes) {
  while (_NMOCTI(store.handle, node_class) < nodes) (void)store.make(node_class);
  int32_t* ids = nullptr;
  uint16_t count = 0;
  ASSERT_EQ(_NMOSIN(store.handle, node_class, nullptr, &ids, &count), 0);
  const std::string padding(name_padding, 'x');
  for (uint16_t i = 0; i < count; ++i) {
    const std::string name = tag + ":" + std::to_string(ids[i]) + ":" + padding;
    (void)store.set_text(ids[i], full_name, name.c_str());
  }
  vxutil_free(ids);
}

struct Generation {
  std::string tag;  ///< empty: the model has no node
  std::size_t nodes = 0;
  friend bool operator==(const Generation&, const Generation&) = default;
};

// What the file holds: the tag of its nodes and how many there are, or the status of the open.
struct Found {
  int status = 0;
  Generation generation;
  bool mixed = false;
};

Found look(const std::string& path) {
  const Store store(path);
  Found found{store.status, {}, false};
  if (store.status != 0) return found;
  int32_t* ids = nullptr;
  uint16_t count = 0;
  EXPECT_EQ(_NMOSIN(store.handle, node_class, nullptr, &ids, &count), 0);
  for (uint16_t i = 0; i < count; ++i) {
    const std::string name = store.text(ids[i], full_name);
    const std::string tag = name.substr(0, name.find(':'));
    if (i == 0) found.generation.tag = tag;
    found.mixed = found.mixed || tag != found.generation.tag;
  }
  found.generation.nodes = count;
  vxutil_free(ids);
  return found;
}

std::int64_t size_of(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

// When the child is killed: once a file has reached a size (the model's own, or its journal's,
// which holds what the save replaces), or once the journal is gone again, which is when the new
// model has been committed.
struct Moment {
  const char* file;  ///< appended to the model's path
  std::int64_t bytes;
  bool after_commit = false;
};

// Saves a new generation in a child process and kills it at the moment; true when the child was
// killed, false when it finished first.
bool save_and_kill(const std::string& path, const Moment& moment) {
  const pid_t child = ::fork();
  if (child == 0) {
    const Store store(path);
    write_generation(store, "new", nodes_after);
    ::_exit(store.status == 0 && vxstore_save(store.handle, nullptr, 0) == 0 ? 0 : 1);
  }
  const std::string journal = path + "-journal", watched = path + moment.file;
  bool journal_seen = false;
  for (;;) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save failed by itself";
      return false;
    }
    const bool journal_there = size_of(journal) >= 0;
    journal_seen = journal_seen || journal_there;
    const bool reached =
        moment.after_commit ? journal_seen && !journal_there : size_of(watched) >= moment.bytes;
    if (reached) {
      ::kill(child, SIGKILL);
      (void)::waitpid(child, &status, 0);
      return true;
    }
    const timespec pause{0, poll_nanoseconds};
    ::nanosleep(&pause, nullptr);
  }
}

// Kills a save at each moment, from a fresh copy of the old model each time (or none), and
// opens what it left.
void kill_saves_at_every_moment(const Generation& before, const std::vector<Moment>& moments) {
  const Generation after{"new", nodes_after};
  for (const auto& moment : moments) {
    const test::Home home;
    const std::string path = home.path("model.db");
    if (before.nodes > 0) {
      const Store store(path);
      write_generation(store, before.tag, static_cast<int>(before.nodes));
      ASSERT_EQ(vxstore_save(store.handle, nullptr, 0), 0);
    }

    const bool killed = save_and_kill(path, moment);

    const Found found = look(path);
    std::printf("%-8s %9lld%s: %s; status %d, %s model\n", moment.after_commit ? "" : moment.file,
                static_cast<long long>(moment.bytes), moment.after_commit ? " committed" : "",
                killed ? "killed" : "finished", found.status,
                found.generation == before ? "old" : "new");
    ASSERT_EQ(found.status, 0) << "opened after a kill at " << moment.file << moment.bytes;
    EXPECT_FALSE(found.mixed);
    EXPECT_TRUE(found.generation == before || found.generation == after)
        << found.generation.tag << " " << found.generation.nodes;
    const Store reopened(path);
    EXPECT_EQ(vxstore_save(reopened.handle, nullptr, 0), 0) << "and saved again";
  }
}

// The model of 20,000 nodes takes about 3.4 MB, that of 25,000 about 4.3 MB.
constexpr std::int64_t old_size = 3300 << 10;

TEST(Crash, AKilledSaveLeavesTheOldModelOrTheNewOne) {
  kill_saves_at_every_moment({"old", nodes_before}, {{"-journal", 1},
                                                     {"-journal", old_size / 8},
                                                     {"-journal", old_size / 2},
                                                     {"-journal", old_size * 3 / 4},
                                                     {"", old_size + (old_size / 8)},
                                                     {"", 0, true}});
}

TEST(Crash, AKilledFirstSaveLeavesANewModelOrTheSavedOne) {
  kill_saves_at_every_moment({"", 0}, {{"-journal", 1},
                                       {"", 1},
                                       {"", old_size / 8},
                                       {"", old_size / 2},
                                       {"", old_size},
                                       {"", 0, true}});
}

}  // namespace
