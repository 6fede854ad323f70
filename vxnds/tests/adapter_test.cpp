// The directory adapter's methods, called as the naming framework calls them.

#include <gmock/gmock.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>

#include "system/module.h"
#include "tests/support/directory_server.h"
#include "tests/support/home.h"
#include "vxlink/naming.h"
#include "vxutil/context.h"

namespace {

// Boots an adapter from the built libvxnds.so and drives it through its method vector alone, with
// nothing of the framework's own lookup between. The fixture gives each test its own server, home,
// context and adapter, and the first method that needs the directory makes the private state. That
// state then lives until deinit, so a test can change the libraries in its home before its first
// method call. Queries keep their answers in that state, and a separate call fetches them.
constexpr std::string_view sales = "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=sales)(PORT=1521)))";

// Both entries end with a blank line, so further entries can be appended. The address of `broken`
// can be read like any other, but it does not parse as one.
constexpr std::string_view entries =
    "dn: cn=sales,ou=eng,o=acme\nobjectClass: applicationProcess\nobjectClass: zelkorService\n"
    "cn: sales\nzelkorKTPAddress: (DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=sales)(PORT=1521)))\n\n"
    "dn: cn=broken,ou=eng,o=acme\nobjectClass: applicationProcess\nobjectClass: zelkorService\n"
    "cn: broken\nzelkorKTPAddress: not an address\n\n";

// A value of `length` bytes.
std::string sized_entry(std::string_view name, std::size_t length) {
  // The frame is 21 bytes, so a length of 2047 gives 2026 times `h`. A length below 21 would wrap
  // the subtraction.
  constexpr std::string_view frame = "(DESCRIPTION=(HOST=))";
  return "dn: cn=" + std::string(name) +
         ",ou=eng,o=acme\nobjectClass: applicationProcess\nobjectClass: zelkorService\ncn: " +
         std::string(name) +
         "\nzelkorKTPAddress: (DESCRIPTION=(HOST=" + std::string(length - frame.size(), 'h') +
         "))\n\n";
}

// The member order matters: the library's path comes from `home_`, and the context goes before the
// library is unloaded. The destructor's body runs before any member goes, so deinit still finds
// its code, its context and its server. It also runs after tests that have already called deinit.
class Adapter : public testing::Test {
 protected:
  Adapter() {
    test::use_directory(server_.uri());
    home_.set_parameters("NAMES.NDS.NAME_CONTEXT = eng.acme\n");
    context_ = *vxutil::attach(&record);
    adapter_.entry = &_NNFGTABLE[2];
    adapter_.name_length = 6;
    auto* boot = library_->find<int(vxutil_global_context*, nnf_adapter*)>("_vxndsboot");
    EXPECT_NE(boot, nullptr);
    // `adapter_` starts zeroed, so without this pointer the null that the first test expects would
    // prove nothing.
    adapter_.private_state = &adapter_;  // the boot clears it
    (void)boot(context(), &adapter_);
  }
  ~Adapter() override { (void)methods().deinit(context(), &adapter_); }

  vxutil_global_context* context() { return context_.get(); }
  const nnf_method_vector& methods() const { return *adapter_.methods; }

  struct Query {
    int result;
    std::uint16_t count;
  };
  // Gives every output a value that the method has to overwrite, so an output left alone shows up
  // as a failure.
  Query query(std::string_view name, std::initializer_list<const char*> types) {
    const std::vector<const char*> list(types);
    std::uint16_t status = 7;
    std::uint16_t count = 0;
    std::array<char, 16> answered{'x'};
    std::uint16_t answered_length = 9;
    const int result =
        methods().query(context(), &adapter_, name.data(), static_cast<std::uint16_t>(name.size()),
                        list.data(), static_cast<std::uint16_t>(list.size()), 0, &status, &count,
                        answered.data(), answered.size(), &answered_length);
    // The status must be 0 for a failed query too; the answered name is checked only after a
    // success.
    EXPECT_EQ(status, 0);
    if (result == 0) {
      EXPECT_EQ(answered[0], '\0');
      EXPECT_EQ(answered_length, 0);
    }
    return {result, count};
  }
  // Gives the count of this call alone. Answers are handed out once, so a second call after the
  // same query gives 0.
  std::uint16_t fetch() {
    std::array<nnf_answer, 64> answers{};
    std::uint16_t count = 0;
    EXPECT_EQ(methods().answers(context(), &adapter_, answers.data(), 64, &count), 0);
    return count;
  }
  // Puts the text or the error number into one string, so one comparison covers both. `size` is
  // what the method is told and must not exceed the 256 bytes of the buffer.
  std::string default_domain(std::uint16_t size = 256) {
    std::array<char, 256> buffer{};
    std::uint16_t length = 99;
    const int result =
        methods().get_default_domain(context(), &adapter_, buffer.data(), size, &length);
    return result == 0 ? std::string(buffer.data(), length) : "error " + std::to_string(result);
  }

  static constexpr vxutil_program_record record = {.flags = VXUTIL_SYSTEM_PARAMETERS};
  // The longest value that the schema allows fits the value buffer with its NUL; one more does not.
  test::DirectoryServer server_{std::string(entries) + sized_entry("longest", 2047) +
                                sized_entry("long", 2048)};
  test::Home home_;
  std::optional<sys::Module> library_ = sys::Module::load(home_.path("lib/libvxnds.so"));
  vxutil::ContextUse context_;
  nnf_adapter adapter_{};
};

TEST_F(Adapter, BootsWithTheMethodsOfAReader) {
  EXPECT_EQ(adapter_.private_state, nullptr);
  EXPECT_EQ(methods().remove, nullptr);
  EXPECT_EQ(methods().rename, nullptr);
  EXPECT_EQ(methods().update, nullptr);
  EXPECT_EQ(methods().walk, nullptr);
}

TEST_F(Adapter, QualifiesANameIntoTheCallersBufferOrNotAtAll) {
  std::array<char, 256> buffer{};
  std::strcpy(buffer.data(), "sales");
  std::uint16_t length = 5;

  // The qualified name takes 15 bytes and a NUL, so 10 are too few. Text and length must both
  // stay, since the caller's buffer is input and output at once.
  ASSERT_EQ(methods().qualify(context(), &adapter_, buffer.data(), 10, &length, 0), 404);
  EXPECT_STREQ(buffer.data(), "sales");
  EXPECT_EQ(length, 5);

  ASSERT_EQ(methods().qualify(context(), &adapter_, buffer.data(), 255, &length, 0), 0);
  EXPECT_STREQ(buffer.data(), ".sales.eng.acme");
  EXPECT_EQ(length, 15);  // the dot counts
  EXPECT_EQ(methods().qualify(context(), &adapter_, nullptr, 255, &length, 0), 0);
}

TEST_F(Adapter, ValidatesSetsAndRestoresTheNameContext) {
  // A length of 0 means that the name runs to its NUL, so the empty part between the two dots is
  // found.
  EXPECT_EQ(methods().validate_domain(context(), &adapter_, "sales..acme", 0), 412);
  EXPECT_EQ(methods().validate_domain(context(), &adapter_, "sales.x", 5), 0);
  // Validating a name has not changed the name context.
  EXPECT_EQ(default_domain(), "eng.acme");
  EXPECT_EQ(default_domain(8), "error 404");  // 8 bytes hold no NUL after eng.acme

  // The length of 8 leaves out the final `z`, so the text is not read up to its NUL.
  EXPECT_EQ(methods().set_default_domain(context(), &adapter_, "ou=x.o=yz", 8), 0);
  EXPECT_EQ(default_domain(), "ou=x.o=y");
  EXPECT_EQ(methods().set_default_domain(context(), &adapter_, "a..b", 0), 412);
  // A null name brings back the context of the parameter file.
  EXPECT_EQ(methods().set_default_domain(context(), &adapter_, nullptr, 0), 0);
  EXPECT_EQ(default_domain(), "eng.acme");
}

TEST_F(Adapter, AnswersAQueryUntilTheNext) {
  // The entry has no attribute for the second type, yet the query succeeds with the one answer of
  // the first.
  const Query found = query(".sales.eng.acme", {"a.smd", "v1addr.npd.omd"});
  ASSERT_EQ(found.result, 0);
  EXPECT_EQ(found.count, 1);

  // A query for all attributes is refused and leaves the answers as they were.
  EXPECT_EQ(query(".sales.eng.acme", {""}).result, NNF_UNSUPPORTED);
  EXPECT_EQ(vxutil_err_facility_at(context(), 0), NNF_FACILITY);
  EXPECT_EQ(fetch(), 1);
  EXPECT_EQ(fetch(), 0);

  EXPECT_EQ(query(".longest.eng.acme", {"a.smd"}).count, 1);
}

// Each case asks for a single type, so that type's own number comes back instead of being hidden
// by a later one.
TEST_F(Adapter, FailsARecordTypeThatItCannotAnswer) {
  struct Case {
    std::string_view name;
    const char* type;
    int expected;
  };
  const Case cases[] = {
      {".long.eng.acme", "a.smd", 404},    // longer than the value buffer: never cut
      {".broken.eng.acme", "a.smd", 424},  // no address
      {".sales.eng.acme", "x.smd", 426},   // no known syntax
      {".nobody.eng.acme", "a.smd", 406},
  };
  for (const Case& test : cases) {
    const Query failed = query(test.name, {test.type});
    EXPECT_EQ(failed.result, test.expected) << test.name;
    EXPECT_EQ(fetch(), 0) << test.name;
  }
}

TEST_F(Adapter, FailsToStartWhenALibraryLacksAnEntryPoint) {
  home_.remove("lib/libnwlocale.so");
  // The file exists and loads, but it is another library without the locale entry points. This
  // reaches the search for entry points, which a missing file would not.
  std::filesystem::create_symlink(test::built("home/lib/libnwcalls.so"),
                                  home_.path("lib/libnwlocale.so"));
  std::array<char, 256> buffer{};
  std::uint16_t length = 0;

  EXPECT_EQ(methods().qualify(context(), &adapter_, buffer.data(), 255, &length, 0), 401);
  EXPECT_EQ(adapter_.private_state, nullptr);
}

TEST_F(Adapter, TracesAMethodFromItsEntryAndTheDefaultDomainNotAtAll) {
  static constexpr vxutil_program_record traced = {
      .flags = VXUTIL_SYSTEM_PARAMETERS | VXUTIL_TRACE,
      .trace_level_key = "TRACE_LEVEL_CLIENT",
      .trace_file = {.base = "tarvix", .extension = "trc"}};
  home_.set_parameters("NAMES.NDS.NAME_CONTEXT = eng.acme\nTRACE_LEVEL_CLIENT = 16\n");
  context_.reset();  // the task's one context, made again with tracing
  context_ = *vxutil::attach(&traced);

  EXPECT_EQ(methods().validate_domain(context(), &adapter_, "sales", 0), 0);  // the first: starts
  EXPECT_EQ(default_domain(), "eng.acme");

  std::vector<std::string> marks;
  const std::string trace = home_.trace();
  const std::regex mark(R"((vxnds\w*): (entry|exit)\n)");
  // The iterators point into `trace`, so the text has to be a named string that outlives the loop.
  for (std::sregex_iterator found(trace.begin(), trace.end(), mark), end; found != end; ++found) {
    marks.push_back((*found)[1].str() + " " + (*found)[2].str());
  }
  // The nesting shows that the state is made inside the first method call. The match is exact, so
  // any mark from reading the default domain would make the list too long.
  EXPECT_THAT(marks, testing::ElementsAre("vxndsvdn entry", "vxndsinit entry", "vxndsimport entry",
                                          "vxndsimport exit", "vxndsidnc entry", "vxndsidnc exit",
                                          "vxndsinit exit", "vxndsvdn exit"));
}

// A failed start leaves the private state null, and that is what makes the next call try again.
// With the library back in place the same call succeeds.
TEST_F(Adapter, StartsAgainAfterAStartThatFailed) {
  home_.remove("lib/libnwnet.so");
  std::array<char, 256> buffer{};
  std::strcpy(buffer.data(), "sales");
  std::uint16_t length = 5;

  EXPECT_EQ(methods().qualify(context(), &adapter_, buffer.data(), 255, &length, 0), 401);
  EXPECT_EQ(adapter_.private_state, nullptr);

  std::filesystem::create_symlink(test::built("home/lib/libnwnet.so"),
                                  home_.path("lib/libnwnet.so"));
  EXPECT_EQ(methods().qualify(context(), &adapter_, buffer.data(), 255, &length, 0), 0);
  EXPECT_NE(adapter_.private_state, nullptr);

  EXPECT_EQ(methods().deinit(context(), &adapter_), 0);
  EXPECT_EQ(adapter_.private_state, nullptr);
  // Deinit without a state, and with a null context or adapter, has nothing to do and gives 0.
  EXPECT_EQ(methods().deinit(context(), &adapter_), 0);
  EXPECT_EQ(methods().deinit(nullptr, &adapter_), 0);
  EXPECT_EQ(methods().deinit(context(), nullptr), 0);
}

}  // namespace
