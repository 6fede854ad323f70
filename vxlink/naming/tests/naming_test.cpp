// The naming framework through its exports: the naming path, the names files, and adapters loaded
// from libraries.

#include "vxlink/naming.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/allocations.h"
#include "tests/support/home.h"
#include "tests/support/listener.h"
#include "vxlink/naming/naming_global.h"
#include "vxutil/context.h"

namespace {

using testing::HasSubstr;
using testing::Not;

constexpr std::string_view sales = "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=sales)(PORT=1521)))";
// Differs from sales in the host alone, so the address that comes back tells which names file or
// which reading of a file answered.
constexpr std::string_view local_sales =
    "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=local)(PORT=1521)))";

// What one lookup returned; the three strings stay empty when result is not 0, since resolve()
// fills them only after a success.
struct Resolved {
  int result = 0;
  std::string name;  ///< as the answering adapter qualified it
  std::string address;
  std::string answered;
};

/// A names server that nobody runs, so that ZNAMES asks no well-known server on the network.
std::string no_names_server() { return "NAMES.PREFERRED_SERVERS = " + test::closed_port() + "\n"; }

// Gives each test a home directory and an attached context of its own. No framework is started
// here: the first export that needs one starts it, and it then stays in the context until
// _NNFSDEI. A test that changes the naming path between lookups therefore tears the framework down
// in between.
class Naming : public testing::Test {
 protected:
  // The environment outlives a test, so an announced count set by an earlier one would otherwise
  // distort the answers of the next. NAMING_TEST_ANSWERS is not cleared; a test that loads the
  // adapter and looks a name up sets it first.
  Naming() {
    ::unsetenv("NAMING_TEST_ANNOUNCE");
    home_.remove("lib/libvxnds.so");  // these tests put their own adapter in its place
  }
  ~Naming() override {
    // Teardown without a framework returns 403, so it is called only when the test has left one
    // standing.
    if (context_->naming) (void)_NNFSDEI(context_.get());
  }

  // Runs one lookup through _NNFSN2A with name buffers of 256 bytes; address_size lets a test make
  // the address buffer too small on purpose.
  Resolved resolve(std::string_view name, std::uint16_t address_size = 4096) {
    std::array<char, 256> name_buffer{};
    // The copy stops at 255 characters to keep a closing NUL, but name_length still reports the
    // full size. A name of 256 characters is thus announced as 256 in a buffer of 256, which is
    // what the test of overlong names relies on.
    name.copy(name_buffer.data(), std::min<std::size_t>(name.size(), 255));
    auto name_length = static_cast<std::uint16_t>(name.size());
    std::string address(address_size, '\0');
    std::uint16_t address_length = 0;
    std::array<char, 256> answered{};
    std::uint16_t answered_length = 0;
    Resolved resolved;
    resolved.result =
        _NNFSN2A(context_.get(), name_buffer.data(), 256, &name_length, address.data(),
                 address_size, &address_length, answered.data(), 256, &answered_length);
    if (resolved.result == 0) {
      resolved.name.assign(name_buffer.data(), name_length);
      resolved.address.assign(address.data(), address_length);
      resolved.answered.assign(answered.data(), answered_length);
      EXPECT_EQ(address[address_length], '\0');
    }
    return resolved;
  }

  // Replaces the parameter file's text and makes the attached context read it again. A failed
  // ASSERT leaves only this helper, not the calling test. A framework already running is not torn
  // down here.
  void use_parameters(std::string_view text) {
    home_.set_parameters(text);
    ASSERT_TRUE(vxutil_param_refresh(*context_));
  }
  /// Puts a library in the place of the directory adapter's.
  void install_adapter(const char* library) const {
    // create_symlink throws when the path is taken, hence the removal in the constructor, and the
    // one before a second library is installed in the same test.
    std::filesystem::create_symlink(library, home_.path("lib/libvxnds.so"));
  }
  // The name of the adapter that the framework stands at: the one that answered, or after a failed
  // lookup the last one asked. Before any lookup it is the first on the path.
  [[nodiscard]] std::string service() {
    const char* name = nullptr;
    std::uint16_t length = 0;
    EXPECT_EQ(_NNFSGSRV_GET_SERVICE(context_.get(), &name, &length), 0);
    return {name, length};
  }
  // Lists the adapters in table order. Asking for them brings in the adapter library as well,
  // which a lookup does only when it reaches that adapter.
  [[nodiscard]] std::vector<std::string> installed() {
    // The export receives no array size, so there must be room for each adapter that can be
    // present: KTPNAMES, ZNAMES and NOVELL.
    std::array<nnf_service_name, 3> services{};
    EXPECT_EQ(_NNFSGIS_GET_INSTALLED_SERVICE(context_.get(), services.data()), 0);
    std::uint16_t count = 0;
    EXPECT_EQ(_NNFSGAN_GET_ADAPTER_NO(context_.get(), &count), 0);
    std::vector<std::string> names;
    for (std::uint16_t index = 0; index < count; ++index) {
      names.emplace_back(services[index].name, services[index].length);
      EXPECT_EQ(services[index].length, names.back().size());
    }
    return names;
  }
  [[nodiscard]] int error_at(std::size_t index) const {
    return vxutil_err_code_at(context_.get(), index);
  }

  // Declared before context_, so the home exists when the context attaches and is destroyed only
  // after the context has been released.
  test::Home home_;
  static constexpr vxutil_program_record record = {
      .flags = VXUTIL_SYSTEM_PARAMETERS | VXUTIL_LOCAL_PARAMETERS | VXUTIL_TRACE,
      .trace_level_key = "TRACE_LEVEL_CLIENT",
      .trace_file = {.base = "tarvix", .extension = "trc"}};
  vxutil::ContextUse context_ = *vxutil::attach(&record);
};

// Both files know orders, but with different hosts; getting HOST=local back proves that the user's
// file is asked first.
TEST_F(Naming, ResolvesANameFromTheLocalNamesFileBeforeTheSystems) {
  home_.add_name("sales", sales);
  home_.add_name("orders", local_sales);
  home_.write("user/ktpnames.zlk", "orders = " + std::string(local_sales) + "\n");
  home_.add_name("orders", sales);

  // The entry is written in small letters: the search ignores case, while the returned name keeps
  // the caller's spelling.
  const Resolved from_system = resolve("SALES");
  const Resolved from_local = resolve("orders");

  EXPECT_EQ(from_system.result, 0);
  EXPECT_EQ(from_system.address, sales);
  EXPECT_EQ(from_system.name, "SALES");
  EXPECT_EQ(from_system.answered, "SALES");
  EXPECT_EQ(from_local.address, local_sales);
  EXPECT_EQ(service(), "KTPNAMES");
}

// With the domain world, "sales" is looked up as "sales.world", and a name that already has a dot
// is taken as it is. "plain" becomes "plain.world", which no file holds, so only "plain." reaches
// the entry without a domain.
TEST_F(Naming, QualifiesANameWithTheDefaultDomain) {
  use_parameters("NAMES.DEFAULT_DOMAIN = world\n" + no_names_server());
  home_.add_name("sales.world", sales);
  home_.add_name("plain", sales);

  EXPECT_EQ(resolve("sales").address, sales);
  EXPECT_EQ(resolve("sales").name, "sales.world");
  EXPECT_EQ(resolve("sales.world").result, 0);
  EXPECT_EQ(resolve("plain.").name, "plain");  // a closing dot makes a name absolute
  EXPECT_NE(resolve("plain").result, 0);
}

// No name is defined here, so the success can come only from the text being recognised as a
// descriptor; it is returned both as the address and as the answering name.
TEST_F(Naming, HandsADescriptorBackWithoutAskingAnAdapter) {
  const Resolved resolved = resolve(sales);

  EXPECT_EQ(resolved.result, 0);
  EXPECT_EQ(resolved.address, sales);
  EXPECT_EQ(resolved.answered, sales);
}

TEST_F(Naming, FailsWithTheLastAdaptersNumber) {
  struct Case {
    std::string path;
    int expected;
  };
  // A lookup that fails everywhere reports the last adapter asked: 406 from the names file, but
  // 409 once ZNAMES follows it. 413 means that no method on the path matched an adapter.
  const Case cases[] = {
      {"(KTPNAMES)", 406},
      {"(KTPNAMES, ZNAMES)", 409},  // no names server is known
      {"(FOO, BAR)", 413},
      {"FOO", 413},  // a single value is a path of one
  };
  for (const auto& [path, expected] : cases) {
    use_parameters("NAMES.DIRECTORY_PATH = " + path + "\n" + no_names_server());
    EXPECT_EQ(resolve("nowhere").result, expected) << path;
    EXPECT_EQ(error_at(0), expected) << path;
    // Ends the framework so that the next case starts one with its own path.
    EXPECT_EQ(_NNFSDEI(context_.get()), 0);
  }
}

// Three things happen on the way to the answer: FOO is passed over, ZNAMES is asked and fails at
// the closed port, and ktpnames matches its adapter although it is written in small letters.
TEST_F(Naming, FollowsTheNamingPathAndSkipsUnknownMethods) {
  use_parameters("NAMES.DIRECTORY_PATH = (FOO, ZNAMES, ktpnames)\nTRACE_LEVEL_CLIENT = 9\n" +
                 no_names_server());
  home_.add_name("sales", sales);

  EXPECT_EQ(resolve("sales").address, sales);

  EXPECT_EQ(service(), "KTPNAMES");
  const std::string trace = home_.trace();
  EXPECT_THAT(trace, HasSubstr("Native naming adapter for FOO not found"));
  EXPECT_THAT(trace, HasSubstr("Switching to ZNAMES adapter"));
  EXPECT_THAT(trace, HasSubstr("Query unsuccessful, skipping to next adapter"));
}

// Each case limits the trace to one function and checks that its lines carry that function's name.
// Only the nnfgsrdp case sets a path; the others run on the default one.
TEST_F(Naming, TracesEachStepOfALookupUnderItsOwnName) {
  home_.add_name("sales", sales);
  struct Case {
    const char* function;
    const char* path;
    std::vector<std::string> lines;
    std::vector<std::string> absent = {};
  };
  const Case cases[] = {
      {"nnfotran", "", {"Checking local ktpnames.zlk file"}, {"entry", "exit"}},
      {"nnfun2a", "", {"entry", "Obtaining answer records for sales"}},
      {"nnfgrwsp", "", {"entry", "Going though read path adapters"}},
      {"nnfgsrsp", "", {"entry", "Obtaining path parameter from names.directory_path"}},
      {"nnfgsrdp", "NAMES.DIRECTORY_PATH = (KTPNAMES)\n", {"entry", "Setting path:", "Path set"}},
      {"nnfgspd", "", {"entry", "    setting element KTPNAMES", "Path set", "exit"}},
      {"nnfotrv1", "", {"entry", "translated \"sales\" to"}},
  };
  for (const Case& a_case : cases) {
    SCOPED_TRACE(a_case.function);
    use_parameters(std::string(a_case.path) +
                   "TRACE_LEVEL_CLIENT = 16\nTRACE_FUNCTIONS_CLIENT = (" + a_case.function + ")\n" +
                   no_names_server());
    // The trace file grows over all the cases, so only what is written after this point belongs to
    // the current one.
    const std::size_t start = home_.trace().size();

    ASSERT_EQ(resolve("sales").address, sales);

    const std::string trace = home_.trace().substr(start);
    for (const std::string& line : a_case.lines) {
      // The space before and the colon after the name make it match as a whole word, not as part
      // of a longer function name.
      EXPECT_THAT(trace, HasSubstr(" " + std::string(a_case.function) + ": " + line));
    }
    for (const std::string& line : a_case.absent) {
      EXPECT_THAT(trace, Not(HasSubstr(" " + std::string(a_case.function) + ": " + line)));
    }
    // Part of the traced work, such as setting the path, belongs to the start of a framework, so
    // each case needs a fresh one.
    EXPECT_EQ(_NNFSDEI(context_.get()), 0);
  }
}

// Calls the adapter's answers method directly with a maximum of 0, so the outcome is the adapter's
// own and not the framework's.
TEST_F(Naming, RecordsWhyTheNamesFileFetchesNoAnswerForAMaximumOfNone) {
  use_parameters("NAMES.DIRECTORY_PATH = (KTPNAMES)\n");
  home_.add_name("sales", sales);
  // The lookup comes first because it starts the framework and leaves the queried name in the
  // adapter; the message checked below mentions sales although the direct call passes no name.
  ASSERT_EQ(resolve("sales").address, sales);
  nnf_adapter& names_file = context_->naming->adapters[0];
  ASSERT_EQ(std::string_view(names_file.entry->name), "KTPNAMES");
  std::array<nnf_answer, 1> answers{};
  // Starts at 1 so that the 0 checked later must have been written by the call.
  std::uint16_t count = 1;
  // Empties the error stack, so that error 406 at index 0 can come only from the call below.
  vxutil_err_clear(context_.get());

  EXPECT_EQ(names_file.methods->answers(context_.get(), &names_file, answers.data(), 0, &count),
            406);

  EXPECT_EQ(count, 0);
  EXPECT_EQ(error_at(0), 406);
  EXPECT_THAT(vxutil_err_format(*context_), HasSubstr("NNC 406: the name sales was not found"));
}

// The names file knows sales, so the default path would have found it. Failing with 409 shows that
// the path of ZNAMES alone was taken from the second key.
TEST_F(Naming, ReadsTheOtherPathKeyWhenTheFirstIsMissing) {
  use_parameters("NATIVE_NAMES.DIRECTORY_PATH = (ZNAMES)\n" + no_names_server());
  home_.add_name("sales", sales);

  EXPECT_EQ(resolve("sales").result, 409);
  EXPECT_EQ(service(), "ZNAMES");
}

// Covers a library that is absent, as the fixture removed it, and one that loads but has no boot
// export. Either way the other two adapters stay usable and the start succeeds.
TEST_F(Naming, LeavesOutAnAdapterWhoseLibraryIsMissingOrInvalid) {
  use_parameters("TRACE_LEVEL_CLIENT = 2\n");
  EXPECT_THAT(installed(), testing::ElementsAre("KTPNAMES", "ZNAMES"));
  EXPECT_EQ(service(), "KTPNAMES");
  EXPECT_THAT(home_.trace(), HasSubstr("Cannot initialize NOVELL naming adapter."));
  EXPECT_THAT(home_.trace(), HasSubstr("Library vxnds does not exist or is invalid."));
  // The adapter table belongs to the running framework; without the teardown the library installed
  // next would not be tried.
  EXPECT_EQ(_NNFSDEI(context_.get()), 0);

  install_adapter(NO_BOOT_ADAPTER);
  EXPECT_THAT(installed(), testing::ElementsAre("KTPNAMES", "ZNAMES"));
}

// Two address answers are joined under one DESCRIPTION_LIST, in the order in which the adapter
// delivered them.
TEST_F(Naming, LoadsAnAdapterLibraryAndJoinsItsAnswers) {
  install_adapter(TEST_ADAPTER);
  use_parameters("NAMES.DIRECTORY_PATH = (NOVELL)\n");
  ::setenv("NAMING_TEST_ANSWERS", "a:(DESCRIPTION=(A=1))|a:(DESCRIPTION=(B=2))", 1);

  EXPECT_THAT(installed(), testing::ElementsAre("KTPNAMES", "ZNAMES", "NOVELL"));
  const Resolved resolved = resolve("sales");

  EXPECT_EQ(resolved.result, 0);
  EXPECT_EQ(resolved.address, "(DESCRIPTION_LIST=(DESCRIPTION=(A=1))(DESCRIPTION=(B=2)))");
  // 18 characters for "(DESCRIPTION_LIST=", 19 for each of the two descriptions and 1 for the
  // closing parenthesis make 57.
  EXPECT_EQ(resolved.address.size(), 57U);
  // The test adapter reports an empty answered name, and the framework passes it on unchanged.
  EXPECT_EQ(resolved.answered, "");
  EXPECT_EQ(service(), "NOVELL");
}

TEST_F(Naming, TranslatesTheAnswerOfOneAddress) {
  install_adapter(TEST_ADAPTER);
  use_parameters("NAMES.DIRECTORY_PATH = (NOVELL)\n");
  struct Case {
    std::string answers;
    int result;
    std::string address;
  };
  // For protocol tarvixv1, in either case, the result is the V1CONNECT value without its quotes,
  // and a missing value counts as not found. Another protocol's address is returned whole. One
  // text answer spoils the lookup even when a good address comes before it.
  const Case cases[] = {
      {"a:(ADDRESS=(PROTOCOL=tarvixv1)(V1CONNECT='T:host:db'))", 0, "T:host:db"},
      {"a:(ADDRESS=(PROTOCOL=TARVIXV1)(V1CONNECT=T:host:db))", 0, "T:host:db"},
      {"a:(ADDRESS=(PROTOCOL=tarvixv1))", 406, ""},
      {"a:(ADDRESS=(PROTOCOL=tcp)(HOST=h))", 0, "(ADDRESS=(PROTOCOL=tcp)(HOST=h))"},
      {"", 406, ""},                        // the adapter delivers no answer
      {"t:plain", NNF_NOT_AN_ADDRESS, ""},  // an answer that is no address
      {"a:(DESCRIPTION=(A=1))|t:plain", NNF_NOT_AN_ADDRESS, ""},
  };
  // No teardown is needed between the cases: the adapter reads its variable and empties its answer
  // list at each query.
  for (const auto& [answers, result, address] : cases) {
    ::setenv("NAMING_TEST_ANSWERS", answers.c_str(), 1);
    const Resolved resolved = resolve("sales");
    EXPECT_EQ(resolved.result, result) << answers;
    EXPECT_EQ(resolved.address, address) << answers;
  }
}

// The adapter holds three answers but announces one. The framework goes by the announced count,
// and a single answer comes back without a DESCRIPTION_LIST around it.
TEST_F(Naming, TakesNoMoreAnswersThanTheAdapterAnnounced) {
  install_adapter(TEST_ADAPTER);
  use_parameters("NAMES.DIRECTORY_PATH = (NOVELL)\n");
  ::setenv("NAMING_TEST_ANSWERS", "a:(A=1)|a:(B=2)|a:(C=3)", 1);
  ::setenv("NAMING_TEST_ANNOUNCE", "1", 1);

  EXPECT_EQ(resolve("sales").address, "(A=1)");
}

// The address buffer must hold the text and a closing NUL. The descriptor has 4,056 characters, so
// 4,057 bytes are enough and 4,056 give 404.
TEST_F(Naming, RefusesTextsThatDoNotFitTheirBuffers) {
  const std::string descriptor =
      "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=" + std::string(4000, 'h') + ")(PORT=1521)))";
  home_.add_name("long", descriptor);

  EXPECT_EQ(resolve("long").address, descriptor);  // a descriptor of 4,000 characters survives
  EXPECT_EQ(resolve("long", static_cast<std::uint16_t>(descriptor.size() + 1)).result, 0);
  EXPECT_EQ(resolve("long", static_cast<std::uint16_t>(descriptor.size())).result, 404);
  EXPECT_EQ(resolve(std::string(256, 'n')).result, 404);  // too long for the work buffer
}

// The unclosed parenthesis of broken ends the reading. Entries before it are kept and served,
// while orders, which comes after it, is reported as not found.
TEST_F(Naming, ServesTheNamesBeforeAnErrorInTheNamesFile) {
  use_parameters("NAMES.DIRECTORY_PATH = (KTPNAMES)\n");
  home_.write("network/admin/ktpnames.zlk",
              "sales = " + std::string(sales) + "\nbroken = (DESCRIPTION=\n\norders = (A=1)\n");

  EXPECT_EQ(resolve("sales").address, sales);
  EXPECT_EQ(resolve("orders").result, 406);
}

// A new framework reads the file again at once, however short the time since the last reading.
TEST_F(Naming, ReadsAChangedNamesFileAtTheNextStart) {
  home_.add_name("sales", sales);
  EXPECT_EQ(resolve("sales").address, sales);
  EXPECT_EQ(_NNFSDEI(context_.get()), 0);

  home_.write("network/admin/ktpnames.zlk", "sales = " + std::string(local_sales) + "\n");

  EXPECT_EQ(resolve("sales").address, local_sales);
}

// The counterpart of the test above: without a teardown the change goes unseen at first. It
// depends on both lookups running within the two seconds.
TEST_F(Naming, LooksAtAFileThatItHasJustReadNoSooner) {
  home_.add_name("sales", sales);
  EXPECT_EQ(resolve("sales").address, sales);

  home_.write("network/admin/ktpnames.zlk", "sales = " + std::string(local_sales) + "\n");

  // Within the same framework and two seconds, the first reading holds.
  EXPECT_EQ(resolve("sales").address, sales);
}

// Teardown is no silent no-op: without a framework, or with a null context, it returns 403 and,
// where there is a context, records it.
TEST_F(Naming, TearsDownOnceAndThenHasNothingToTearDown) {
  EXPECT_EQ(_NNFSDEI(context_.get()), 403);
  EXPECT_EQ(error_at(0), 403);

  // Null output pointers are accepted, so this call can serve merely to start the framework.
  EXPECT_EQ(_NNFSGSRV_GET_SERVICE(context_.get(), nullptr, nullptr), 0);  // starts it
  EXPECT_EQ(_NNFSDEI(context_.get()), 0);
  EXPECT_EQ(_NNFSDEI(context_.get()), 403);
  EXPECT_EQ(_NNFSDEI(nullptr), 403);
  EXPECT_EQ(_NNFSN2A(nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr), 2);
}

TEST_F(Naming, FailsToStartWithoutItsMessageFile) {
  home_.remove("network/mesg/nnf.msg");
  // Preset to 7 to show that a failed call sets the count to 0 instead of leaving it alone.
  std::uint16_t count = 7;

  EXPECT_EQ(_NNFSGAN_GET_ADAPTER_NO(context_.get(), &count), 2);
  EXPECT_EQ(count, 0);
  // The same failed start shows as 401 in a lookup but as 2 in the count call above, and neither
  // leaves a framework in the context.
  EXPECT_EQ(resolve("sales").result, 401);
  EXPECT_EQ(context_->naming, nullptr);
}

// The dump is framed by two lines with the file's full path, so the tables of several files can be
// told apart in one trace.
TEST_F(Naming, DumpsANamesFileIntoTheTraceAfterEachLoad) {
  use_parameters("NAMES.DIRECTORY_PATH = (KTPNAMES)\nTRACE_LEVEL_CLIENT = 15\n");
  home_.add_name("sales", sales);
  const std::string system_file = home_.path("network/admin/ktpnames.zlk");

  EXPECT_EQ(resolve("sales").result, 0);

  const std::string trace = home_.trace();
  EXPECT_THAT(trace, HasSubstr("Checking local ktpnames.zlk file"));
  EXPECT_THAT(trace, HasSubstr("Checking system ktpnames.zlk file"));
  EXPECT_THAT(trace, HasSubstr("--- " + system_file + " TABLE HAS THE FOLLOWING CONTENTS ---"));
  EXPECT_THAT(trace, HasSubstr("sales = " + std::string(sales)));
  EXPECT_THAT(trace, HasSubstr("--- END " + system_file + " TABLE ---"));
}

// Searches the process's memory map for a library. The map lists the file that was really mapped,
// so the adapter appears under its own name and not under that of the link libvxnds.so.
bool loaded(std::string_view library) {
  std::ostringstream maps;
  maps << std::ifstream("/proc/self/maps").rdbuf();
  return maps.str().find(library) != std::string::npos;
}

// The empty label in "bad..domain" makes the start fail with 401. Afterwards neither a half-built
// framework nor a mapped library may remain.
TEST_F(Naming, FreesTheLibrariesOfAStartThatFails) {
  install_adapter(TEST_ADAPTER);
  use_parameters("NAMES.DEFAULT_DOMAIN = bad..domain\n");

  EXPECT_EQ(resolve("sales").result, 401);

  EXPECT_EQ(context_->naming, nullptr);
  EXPECT_FALSE(loaded("naming_test_adapter"));
}

TEST_F(Naming, FreesTheLibrariesAtTeardown) {
  install_adapter(TEST_ADAPTER);
  // Listing the adapters is what loads the library, so that the teardown has something to unload.
  EXPECT_THAT(installed(), testing::Contains("NOVELL"));
  EXPECT_TRUE(loaded("naming_test_adapter"));

  EXPECT_EQ(_NNFSDEI(context_.get()), 0);

  EXPECT_FALSE(loaded("naming_test_adapter"));
}

TEST_F(Naming, LoadsAnAdapterLibraryOnlyWhenALookupComesToItsAdapter) {
  // Loading a library costs more than a lookup in a names file, and a connect's framework lives
  // for one lookup; the default path asks the adapter of the library last.
  install_adapter(TEST_ADAPTER);
  use_parameters(no_names_server() + "TRACE_LEVEL_CLIENT = 6\n");
  ::setenv("NAMING_TEST_ANSWERS", "a:(DESCRIPTION=(A=1))", 1);
  home_.add_name("sales", sales);

  EXPECT_EQ(resolve("sales").address, sales);
  // The names file answered first, so the lookup ended before it came to NOVELL.
  EXPECT_FALSE(loaded("naming_test_adapter"));
  EXPECT_EQ(_NNFSDEI(context_.get()), 0);

  const Resolved orders = resolve("orders");  // neither the names files nor a names server know it
  EXPECT_EQ(orders.result, 0);
  EXPECT_EQ(orders.address, "(DESCRIPTION=(A=1))");
  EXPECT_EQ(service(), "NOVELL");
  EXPECT_TRUE(loaded("naming_test_adapter"));
  // Also needed before the link is replaced, because the running framework has the old library
  // loaded.
  EXPECT_EQ(_NNFSDEI(context_.get()), 0);

  // A library that cannot be used is left out when the lookup comes to it, as if it were absent.
  std::filesystem::remove(home_.path("lib/libvxnds.so"));
  install_adapter(NO_BOOT_ADAPTER);
  EXPECT_NE(resolve("orders").result, 0);
  EXPECT_THAT(home_.trace(), HasSubstr("Cannot initialize NOVELL naming adapter."));
  // Within the same framework the unusable library does no harm to the adapters before it.
  EXPECT_EQ(resolve("sales").address, sales);
}

// Repeats one whole lookup while allocations are made to fail, and accepts only the listed
// results. Each round must leave the context as it found it, or later rounds would measure
// something else.
TEST_F(Naming, SurvivesEachAllocationThatFails) {
  install_adapter(TEST_ADAPTER);
  use_parameters("NAMES.DIRECTORY_PATH = (KTPNAMES, NOVELL)\n");
  ::setenv("NAMING_TEST_ANSWERS", "a:(DESCRIPTION=(A=1))", 1);
  // Makes the names file worth reading without answering sales, so the lookup goes through both
  // adapters.
  home_.add_name("orders", sales);  // read, but no help

  std::array<char, 256> name{};
  std::array<char, 4096> address{};
  std::array<char, 256> answered{};
  std::uint16_t address_length = 0;
  std::uint16_t answered_length = 0;
  const std::size_t failures = test::fail_each_allocation(
      [&] {
        // The lookup may rewrite the name and its length in place, so both are set anew in each
        // round.
        std::strcpy(name.data(), "sales");
        std::uint16_t name_length = 5;
        const int result = _NNFSN2A(context_.get(), name.data(), 256, &name_length, address.data(),
                                    4096, &address_length, answered.data(), 256, &answered_length);
        // A round may still succeed after a failed allocation, for instance when only the names
        // file was lost, but then the address must be the right one.
        if (result == 0) {
          EXPECT_EQ(std::string_view(address.data(), address_length), "(DESCRIPTION=(A=1))");
        }
        // A start that ran out of memory leaves no framework, and a teardown would then fail with
        // 403.
        if (context_->naming) {
          EXPECT_EQ(_NNFSDEI(context_.get()), 0);
        }
        vxutil_err_clear(context_.get());
        return result;
      },
      // 0 when only the names files ran out of memory; 3 is the utility layer's own number for it
      {0, vxutil::error::no_memory, 400, 401, 406});

  // Guards against a test that passes because hardly any allocation was made to fail.
  EXPECT_GT(failures, 10U);
}

// Looks names up through NNCIN2A, which asks the names servers directly and passes by the naming
// path and its other adapters.
class NamesServerLookup : public Naming {
 protected:
  // The name is copied without a cap, so it must be shorter than the 256 bytes of the buffer.
  // Unlike resolve(), this fills both strings after a failure too, which lets a test check that
  // nothing was returned.
  int lookup(std::string_view name, std::string& address, std::string& qualified) {
    std::array<char, 256> name_buffer{};
    name.copy(name_buffer.data(), name.size());
    auto name_length = static_cast<std::uint16_t>(name.size());
    std::array<char, 4096> address_buffer{};
    std::uint16_t address_length = 0;
    std::array<char, 256> qualified_buffer{};
    std::uint16_t qualified_length = 0;
    const int result =
        NNCIN2A(context_.get(), name_buffer.data(), 256, &name_length, address_buffer.data(), 4096,
                &address_length, qualified_buffer.data(), 256, &qualified_length);
    address.assign(address_buffer.data(), address_length);
    qualified.assign(qualified_buffer.data(), qualified_length);
    return result;
  }
};

TEST_F(NamesServerLookup, HandsADescriptorBackAndAsksTheServersForAName) {
  use_parameters(no_names_server());
  home_.add_name("sales", sales);  // which this entry never reads
  std::string address;
  std::string qualified;

  EXPECT_EQ(lookup(sales, address, qualified), 0);
  EXPECT_EQ(address, sales);
  EXPECT_EQ(qualified, sales);

  // 409 although the names file has the entry: only the servers were asked. The malformed name
  // below is turned down with a number of its own, 412.
  EXPECT_EQ(lookup("sales", address, qualified), 409);
  EXPECT_EQ(address, "");
  EXPECT_EQ(lookup("bad..name", address, qualified), 412);
}

}  // namespace
