// Resolving names through the directory adapter, end to end against a real slapd. libldap reads
// its settings once in a process, so each test gives its server's URI before its first lookup.

#include <gmock/gmock.h>
#include <malloc.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/connect/connect_fixture.h"
#include "tests/support/allocations.h"
#include "tests/support/directory_server.h"
#include "tests/support/home.h"
#include "tests/support/listener.h"
#include "vxlink/naming.h"
#include "vxutil/context.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Resolves names through the framework's own lookup, with the parameter file choosing the adapters
// and their order. A test points libldap at a server, writes the parameters, attaches a context
// and then resolves, and each derived fixture supplies a different kind of server. Result codes
// tell only part of the story, because a later record type or adapter can replace the number of an
// earlier one, so several tests also read the trace file.
constexpr std::string_view sales = "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=sales)(PORT=1521)))";
constexpr std::string_view other = "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=other)(PORT=1521)))";

// Builds one LDIF entry, blank line included. The `dn` must start with `cn=` and contain a comma:
// in `cn=sales,ou=eng,o=acme` the comma is at 8, so 5 characters from position 3 give `sales`.
std::string entry(std::string_view dn, std::initializer_list<std::string_view> addresses) {
  std::string text = "dn: " + std::string(dn) + "\nobjectClass: applicationProcess\n";
  // Without an address the entry still exists but carries neither the service class nor the
  // attribute, which is how a found name with nothing to read is made.
  if (addresses.size() > 0) text += "objectClass: zelkorService\n";
  text += "cn: " + std::string(dn.substr(3, dn.find(',') - 3)) + "\n";
  for (const auto address : addresses) text += "zelkorKTPAddress: " + std::string(address) + "\n";
  return text + "\n";
}

// Looks for the library's name among the files mapped into this process, so it sees a load by any
// route, including one through another library.
bool libldap_loaded() {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find("libldap") != std::string::npos;
}

/// What a lookup gave; the texts stay until the next lookup.
struct Resolved {
  int result = 0;
  // Both views point into the fixture's buffers and stay empty when the lookup fails, so a test
  // that compares only the address still notices a failure.
  std::string_view name;
  std::string_view address;
};

// Holds what the tests share and starts no server itself. Members of a derived fixture are
// destroyed first, so the shutdown in this destructor runs when their server is already gone.
class Directory : public testing::Test {
 protected:
  ~Directory() override {
    // There may be no context, as when a test connects without one of its own, and no naming
    // state, as after a shutdown in the test itself.
    if (context_ && context_->naming) (void)_NNFSDEI(context_.get());
  }

  // The trace level is appended directly, so `text` has to end with a newline. The file is written
  // before the context that uses it is attached.
  void use_parameters(std::string_view text) {
    home_.set_parameters(std::string(text) + "TRACE_LEVEL_CLIENT = 16\n");
    context_ = *vxutil::attach(&record);
  }

  /// Allocates nothing of its own, so that a test can make any allocation of the lookup fail.
  Resolved resolve(std::string_view name) {
    // The copy writes no NUL, so the buffer is cleared first; at most 255 bytes are copied, which
    // leaves the last one zero.
    name_ = {};
    name.copy(name_.data(), 255);
    auto name_length = static_cast<std::uint16_t>(name.size());
    std::uint16_t address_length = 0;
    std::uint16_t answered_length = 0;
    Resolved resolved;
    // The name buffer is input and output: after a success it holds the qualified name, and
    // `name_length` its new length.
    resolved.result = _NNFSN2A(context_.get(), name_.data(), 256, &name_length, address_.data(),
                               4096, &address_length, answered_.data(), 256, &answered_length);
    if (resolved.result == 0) {
      resolved.name = {name_.data(), name_length};
      resolved.address = {address_.data(), address_length};
    }
    return resolved;
  }

  // Names the adapter that answered the last lookup, as NAMES.DIRECTORY_PATH spells it.
  [[nodiscard]] std::string service() {
    const char* name = nullptr;
    EXPECT_EQ(_NNFSGSRV_GET_SERVICE(context_.get(), &name, nullptr), 0);
    return name;
  }

  test::Home home_;
  static constexpr vxutil_program_record record = {
      .flags = VXUTIL_SYSTEM_PARAMETERS | VXUTIL_TRACE,
      .trace_level_key = "TRACE_LEVEL_CLIENT",
      .trace_file = {.base = "tarvix", .extension = "trc"}};
  vxutil::ContextUse context_;
  std::array<char, 256> name_{};
  std::array<char, 4096> address_{};
  std::array<char, 256> answered_{};
};

class LiveDirectory : public Directory {
 protected:
  LiveDirectory() { test::use_directory(server_.uri()); }

  // Static, because it runs while the fixture's members are still being made. `long` holds a value
  // above the 2047 bytes that the adapter can take, and `both` has two values to join.
  static std::string entries() {
    return entry("cn=sales,ou=eng,o=acme", {sales}) +
           entry("cn=both,ou=eng,o=acme", {sales, other}) + entry("cn=bare,ou=eng,o=acme", {}) +
           entry("cn=long,ou=eng,o=acme",
                 {"(DESCRIPTION=(ADDRESS=(HOST=" + std::string(3000, 'h') + ")))"}) +
           entry("cn=broken,ou=eng,o=acme", {"not an address"});
  }

  test::DirectoryServer server_{entries()};
};

TEST_F(LiveDirectory, ResolvesNamesAsTheirEntries) {
  struct Case {
    std::string_view name;
    std::string_view name_context;  // empty for none
    std::string_view qualified;
  };
  const Case cases[] = {
      {"sales.eng.acme", "", ".sales.eng.acme"},
      {"sales", "eng.acme", ".sales.eng.acme"},
      {"sales.eng", "o=acme", ".sales.eng.o=acme"},
      {"cn=sales.ou=eng.o=acme", "", ".cn=sales.ou=eng.o=acme"},
      {".sales.eng.acme", "elsewhere.acme", ".sales.eng.acme"},
  };
  // Each round shuts naming down at its end, so that the next one starts the adapter again and
  // takes up its own name context. A leading dot marks a name as complete, which is why
  // `elsewhere.acme` is not added to the last one.
  for (const Case& test : cases) {
    use_parameters("NAMES.DIRECTORY_PATH = (NOVELL)\n" +
                   (test.name_context.empty()
                        ? std::string()
                        : "NAMES.NDS.NAME_CONTEXT = " + std::string(test.name_context) + "\n"));
    const Resolved resolved = resolve(test.name);
    EXPECT_EQ(resolved.result, 0) << test.name;
    EXPECT_EQ(resolved.address, sales) << test.name;
    EXPECT_EQ(resolved.name, test.qualified) << test.name;
    EXPECT_EQ(service(), "NOVELL");
    (void)_NNFSDEI(context_.get());
  }
  EXPECT_THAT(home_.trace(), HasSubstr("NDS Name Context set to eng.acme"));
}

TEST_F(LiveDirectory, FailsForWhatTheDirectoryCannotAnswer) {
  struct Case {
    std::string_view name;
    int expected;
  };
  const Case cases[] = {
      {"nobody.eng.acme", 406},
      {"bare.eng.acme", 426},  // no address attribute, and no attribute for the other type
      // A name cannot break out of its part of the distinguished name to reach another entry.
      {"cn=sales\\,ou\\=eng.o=acme", 406},
      {"sales..acme", 412},
  };
  use_parameters("NAMES.DIRECTORY_PATH = (NOVELL)\n");
  for (const Case& test : cases) {
    EXPECT_EQ(resolve(test.name).result, test.expected) << test.name;
    // The loop never clears the errors, so position 0 has to show the number of this lookup and
    // not of an earlier one.
    EXPECT_EQ(vxutil_err_code_at(context_.get(), 0), test.expected) << test.name;
  }
}

TEST_F(LiveDirectory, TracesAFailedReadBeforeItsBuffersAreFreed) {
  use_parameters("NAMES.DIRECTORY_PATH = (NOVELL)\n");
  ASSERT_EQ(resolve("sales.eng.acme").result, 0);  // the second record type has no attribute

  const std::string trace = home_.trace();
  // Starts at the second record type, since the successful read for the first one writes lines of
  // the same functions.
  const std::size_t second = trace.find("attribute V1ADDR.NPD.OMD in NDS Tree");
  ASSERT_NE(second, std::string::npos);
  std::vector<std::string> lines;
  const std::regex line(R"(\S+ \S+ ((vxndsget|vxndserr|vxndsfreebuffers): [^\n]*)\n)");
  for (std::sregex_iterator
           found(trace.begin() + static_cast<std::ptrdiff_t>(second), trace.end(), line),
       end;
       found != end; ++found) {
    lines.push_back((*found)[1]);
  }
  // The error must be reported in full before the buffers are freed. The code appears twice in one
  // number: 0xfffffda5 is -603 as a signed 32-bit value.
  EXPECT_THAT(lines, testing::ElementsAre(
                         "vxndsget: entry", "vxndsget: Return value is 0xfffffda5 or -603",
                         "vxndserr: entry", "vxndserr: Received NDS error 0xfffffda5 or -603",
                         "vxndserr: No such attribute", "vxndserr: exit", "vxndsfreebuffers: entry",
                         "vxndsfreebuffers: exit", "vxndsget: exit"));
}

TEST_F(LiveDirectory, JoinsEveryValueOfTheAttribute) {
  use_parameters("NAMES.DIRECTORY_PATH = (NOVELL)\n");

  // Two values are wrapped in a list, in the order of the entry; a single value comes back as it
  // is.
  EXPECT_EQ(resolve("both.eng.acme").address,
            "(DESCRIPTION_LIST=" + std::string(sales) + std::string(other) + ")");
}

TEST_F(LiveDirectory, FailsTheRecordTypeOfAValueThatItWouldHaveToCut) {
  use_parameters("NAMES.DIRECTORY_PATH = (NOVELL)\n");

  // The address type fails, and the other one, which no entry has, gives the number.
  EXPECT_EQ(resolve("long.eng.acme").result, 426);
  // The number 426 does not show why the address failed, so the trace has to.
  EXPECT_THAT(home_.trace(), HasSubstr("The result does not fit its buffer"));
  EXPECT_EQ(resolve("broken.eng.acme").result, 426);
}

TEST_F(Directory, ConnectsByADirectoryName) {
  const test::Listener listener;
  home_.set_parameters("NAMES.DIRECTORY_PATH = (NOVELL)\nNAMES.NDS.NAME_CONTEXT = eng.acme\n");
  // The entry needs the listener's address, which is known only at run time, so this test makes
  // its server itself instead of using a fixture's.
  const test::DirectoryServer server(
      entry("cn=db,ou=eng,o=acme", {"(DESCRIPTION=" + listener.address() + ")"}));
  test::use_directory(server.uri());
  test::Connection connection;

  ASSERT_EQ(connection.connect("db"), 0);

  EXPECT_EQ(connection.exchange("hello"), "hello");
}

TEST_F(LiveDirectory, LoadsLibldapOnlyWhenALookupReachesTheAdapter) {
  use_parameters("NAMES.DIRECTORY_PATH = (KTPNAMES, NOVELL)\n");
  home_.add_name("sales", other);

  // The first adapter knows this name, so the search stops before the directory adapter. The check
  // holds only if nothing earlier in the process has loaded libldap.
  EXPECT_EQ(resolve("sales").address, other);
  EXPECT_FALSE(libldap_loaded());
  EXPECT_EQ(resolve("sales.eng.acme").address, sales);
  EXPECT_TRUE(libldap_loaded());
}

TEST_F(LiveDirectory, TakesTheNameContextFromLibldapsSettings) {
  ::setenv("LDAPBASE", "ou=eng,o=acme", 1);
  use_parameters("NAMES.DIRECTORY_PATH = (NOVELL)\n");

  // No name context is in the parameters, so the directory client's own one is used, with the
  // commas of `ou=eng,o=acme` turned into dots.
  EXPECT_EQ(resolve("sales").name, ".sales.ou=eng.o=acme");
  EXPECT_THAT(home_.trace(), HasSubstr("NDS Name Context not changed"));
  EXPECT_THAT(home_.trace(), HasSubstr("Current NDS Name Context is ou=eng.o=acme"));
}

// A directory client that cannot be loaded costs only its own adapter: the search goes on to the
// next one in the path.
TEST_F(LiveDirectory, GoesOnWithoutTheDirectoryClient) {
  use_parameters("NAMES.DIRECTORY_PATH = (NOVELL, KTPNAMES)\n");
  home_.add_name("sales.eng.acme", other);
  home_.remove("lib/libnwnet.so");

  EXPECT_EQ(resolve("sales.eng.acme").address, other);
  EXPECT_EQ(service(), "KTPNAMES");
  EXPECT_THAT(home_.trace(), HasSubstr("Failure in loading Novell libraries"));

  // The adapter tries again at its next use.
  std::filesystem::create_symlink(test::built("home/lib/libnwnet.so"),
                                  home_.path("lib/libnwnet.so"));
  // Both adapters know this name, so getting `sales` instead of `other` shows that the directory
  // adapter answered this time.
  EXPECT_EQ(resolve("sales.eng.acme").address, sales);
}

TEST_F(LiveDirectory, SurvivesEachAllocationThatFails) {
  // Set directly, because `use_parameters` would switch the trace on.
  home_.set_parameters("NAMES.DIRECTORY_PATH = (NOVELL)\n");  // no trace, which absorbs failures
  context_ = *vxutil::attach(&record);
  (void)resolve("sales.eng.acme");  // libldap makes its settings once, and keeps them
  (void)_NNFSDEI(context_.get());

  // Each round covers a whole life of the naming state, from start through lookup to shutdown, so
  // failures in starting are reached as well as those in reading.
  const std::size_t failures = test::fail_each_allocation(
      [&] {
        const Resolved resolved = resolve("sales.eng.acme");
        // A lookup may succeed although an allocation failed, but then its address must be the
        // right one.
        if (resolved.result == 0) {
          EXPECT_EQ(resolved.address, sales);
        }
        // The failure may have come before there was a naming state to shut down.
        if (context_->naming) {
          EXPECT_EQ(_NNFSDEI(context_.get()), 0);
        }
        vxutil_err_clear(context_.get());
        return resolved.result;
      },
      // 0 when only the names client's start ran out, which it survives; 426 when the address type
      // failed, which leaves the other type to give the number.
      {0, 400, 401, 426});
  // Guards against a run that passes because hardly any allocation was made to fail.
  EXPECT_GT(failures, 20U);
}

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

/// The bytes that this process holds allocated, whether or not the address sanitizer runs.
std::size_t allocated_bytes() {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer puts its own allocator in place of malloc, so glibc's figures would not count
  // these blocks.
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 heap = ::mallinfo2();
  // Large blocks are mapped outside the heap and counted apart, so both figures are needed to see
  // a big list that was kept.
  return heap.uordblks + heap.hblkhd;
#endif
}

// An entry with more address values than a 16-bit count can say.
class CrowdedDirectory : public Directory {
 protected:
  CrowdedDirectory() { test::use_directory(server_.uri()); }

  // Cut to 16 bits, 65537 would become 1, and the lookup would then give a single address instead
  // of a list.
  static constexpr std::size_t value_count = 65537;
  // The index makes each value different, since an attribute cannot hold the same value twice, and
  // it lets the test check the order.
  static std::string address(std::size_t index) {
    return "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=h" + std::to_string(index) + ")(PORT=1)))";
  }
  static std::string entries() {
    std::string text = entry("cn=many,ou=eng,o=acme", {sales});
    // Without this the entry would end here, and the added address lines would belong to no entry.
    text.pop_back();  // the blank line that ends the entry
    for (std::size_t index = 1; index < value_count; ++index) {
      text += "zelkorKTPAddress: " + address(index) + "\n";
    }
    return text + "\n";
  }

  test::DirectoryServer server_{entries()};
};

TEST_F(CrowdedDirectory, AnswersTheFirstAddressesOfAnEntryWithTooManyAndKeepsNothing) {
  home_.set_parameters("NAMES.DIRECTORY_PATH = (NOVELL)\n");  // no trace of 65,535 answers
  context_ = *vxutil::attach(&record);
  std::string first = std::string(sales);
  // Together with `sales` this makes 64 addresses, h1 to h63 after the first; the values beyond
  // them do not appear in the result.
  for (std::size_t index = 1; index < 64; ++index) first += address(index);
  const std::string expected = "(DESCRIPTION_LIST=" + first + ")";
  ASSERT_EQ(resolve("many.eng.acme").address, expected);
  // Measured after a first lookup, so that what is loaded and set up once does not count as
  // growth.
  const std::size_t before = allocated_bytes();

  constexpr int lookups = 3;
  for (int lookup = 0; lookup < lookups; ++lookup) {
    ASSERT_EQ(resolve("many.eng.acme").address, expected) << lookup;
  }

  // A leak of the answers would keep megabytes for each lookup.
  EXPECT_LT(allocated_bytes(), before + 1024 * 1024);
}

class GuardedDirectory : public Directory {
 protected:
  GuardedDirectory() { test::use_directory(server_.uri()); }

  // The second text goes to the server's configuration and makes it refuse operations from clients
  // that have not authenticated.
  test::DirectoryServer server_{entry("cn=sales,ou=eng,o=acme", {sales}), "require authc\n"};
};

TEST_F(GuardedDirectory, FailsWhenTheServerRefusesAnonymousReads) {
  use_parameters("NAMES.DIRECTORY_PATH = (NOVELL)\n");

  // A refusal has its own number, so it is not mistaken for the 406 of a name that does not exist.
  EXPECT_EQ(resolve("sales.eng.acme").result, 403);
}

// A server that is down or silent costs at most one call time-out, and the next adapter answers.
class UnansweredDirectory : public Directory, public testing::WithParamInterface<bool> {
 protected:
  // True points libldap at the silent server, false at an address where nothing listens.
  UnansweredDirectory() { test::use_directory(GetParam() ? silent_.uri() : test::closed_uri()); }

  test::SilentServer silent_;
};

TEST_P(UnansweredDirectory, LeavesTheNameToTheNextAdapterWithinTheCallTimeOut) {
  constexpr auto timeout = std::chrono::seconds(2);
  use_parameters("NAMES.DIRECTORY_PATH = (NOVELL, KTPNAMES)\nTARVIX.CALL_TIMEOUT = 2\n");
  home_.add_name("sales.eng.acme", other);

  const auto start = std::chrono::steady_clock::now();
  const Resolved resolved = resolve("sales.eng.acme");
  const auto took = std::chrono::steady_clock::now() - start;

  EXPECT_EQ(resolved.address, other);
  // A lookup asks for two record types. If each waited for the full time-out it would take 4
  // seconds, well over the 2.5 allowed here, so the second must not wait again.
  EXPECT_LT(took, timeout + std::chrono::milliseconds(500));
  EXPECT_THAT(home_.trace(), HasSubstr("NDS server not responding to connect request"));
}

INSTANTIATE_TEST_SUITE_P(DownOrSilent, UnansweredDirectory, testing::Bool());

}  // namespace
