// The names client against real names servers: lookups, changes, the stream cache, and servers
// that misbehave.

#include <gmock/gmock.h>

#include <array>
#include <chrono>
#include <string>

#include "tests/support/allocations.h"
#include "tests/support/home.h"
#include "tests/support/names_server.h"
#include "vxbas35w/vxbas35w.h"
#include "vxlink/names/client.h"
#include "vxlink/naming.h"
#include "vxutil/context.h"

namespace {

using testing::HasSubstr;
using testing::Not;

constexpr std::string_view sales = "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=sales)(PORT=1521)))";
constexpr std::string_view backup =
    "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=backup)(PORT=1521)))";

// Builds the parameter line that lists the preferred servers. The addresses bring their own
// parentheses and are joined without separators, and the closing newline lets a test append
// further parameter lines directly.
std::string servers(std::initializer_list<std::string_view> addresses) {
  std::string list = "NAMES.PREFERRED_SERVERS = (ADDRESS_LIST=";
  for (const auto address : addresses) list.append(address);
  return list + ")\n";
}

class NamesClient : public testing::Test {
 protected:
  // Not every test creates a client, and some have already torn it down, so the pointer is checked
  // first. This runs before the members are destroyed, while the context is still usable.
  ~NamesClient() override {
    if (context_->names_client) (void)nnci_deinit(context_.get());
  }

  /// Quick time-outs: a silent server costs 2 seconds, a stalled answer 1.
  void use_parameters(const std::string& text) {
    // The given text comes after the common settings. A test that must see the built-in defaults
    // of these settings calls set_parameters itself instead.
    home_.set_parameters(
        "NAMES.DEFAULT_DOMAIN = world\nNAMES.INITIAL_RETRY_TIMEOUT = 1\n"
        "TARVIX.CALL_TIMEOUT = 1\nTRACE_LEVEL_CLIENT = 9\n" +
        text);
    // The context takes up the new text only with this refresh. A client keeps the configuration
    // it was created with, so tests that change parameters in a loop tear it down before the next
    // round.
    ASSERT_TRUE(vxutil_param_refresh(*context_));
  }

  struct Lookup {
    int result = 0;
    std::string address;
    std::string qualified;
  };
  /// The names client's own entry, which hands the qualified name back in a buffer of its own.
  Lookup lookup(std::string_view name) { return name_to_address(NNCIN2A, name, false); }

  /// Resolves through the naming path, and tears the framework down again, as a connect does.
  Lookup resolve(std::string_view name) {
    // The result is copied out before the teardown, which also removes the names client and
    // everything that it holds.
    Lookup done = name_to_address(_NNFSN2A, name, true);
    (void)_NNFSDEI(context_.get());
    return done;
  }

  using NameToAddress = decltype(&NNCIN2A);

  /// One call of a name-to-address entry with the room that a connect gives it. The qualified name
  /// is the entry's third text, or the name buffer itself, which the naming path rewrites.
  Lookup name_to_address(NameToAddress entry, std::string_view name, bool qualified_in_place) {
    // The buffer is zeroed because string_view::copy adds no terminator. The sizes passed to the
    // entry below repeat those of the arrays and must change together with them.
    std::array<char, 256> name_buffer{};
    name.copy(name_buffer.data(), name.size());
    // The length goes in as that of the name asked for and, on the naming path, comes back as that
    // of the qualified name: 6 for orders becomes 12 for orders.world.
    auto name_length = static_cast<std::uint16_t>(name.size());
    std::array<char, 4096> address{};
    std::uint16_t address_length = 0;
    std::array<char, 256> qualified{};
    std::uint16_t qualified_length = 0;
    Lookup done;
    done.result = entry(context_.get(), name_buffer.data(), 256, &name_length, address.data(), 4096,
                        &address_length, qualified.data(), 256, &qualified_length);
    done.address.assign(address.data(), address_length);
    done.qualified = qualified_in_place ? std::string(name_buffer.data(), name_length)
                                        : std::string(qualified.data(), qualified_length);
    return done;
  }

  // Creates the client on first use, from the parameters that are current then. Tests that expect
  // the creation to fail call nncpcin_maybe_init instead, to get its code.
  [[nodiscard]] nnc_client& client() { return *nncp_client(context_.get()); }
  // Index 0 is the error that the entry returned; higher indexes lead down to its causes. A
  // malformed server list, for example, gives 401 at 0 and 410 at 1.
  [[nodiscard]] int error_at(std::size_t index) const {
    return vxutil_err_code_at(context_.get(), index);
  }
  [[nodiscard]] std::string errors() const { return vxutil_err_format(*context_); }

  // The home is declared before the context so that it is there when the context attaches and is
  // still there when the context goes.
  test::Home home_;
  // The record is static, so its address stays valid for as long as any context uses it. Its trace
  // key is the parameter that use_parameters sets to 9, without which the checks of the trace text
  // would find nothing.
  static constexpr vxutil_program_record record = {
      .flags = VXUTIL_SYSTEM_PARAMETERS | VXUTIL_TRACE | VXUTIL_LOG,
      .trace_level_key = "TRACE_LEVEL_CLIENT",
      .trace_file = {.base = "tarvix", .extension = "trc"},
      .log_file = {.base = "tarvix", .extension = "log"}};
  vxutil::ContextUse context_ = *vxutil::attach(&record);
};

// The short name gets the default domain appended, while a name that is already qualified is sent
// in the case it was typed in; the server matches it all the same. The reports show one call
// followed by two queries.
TEST_F(NamesClient, ResolvesANameOnAServerAndKeepsItsStreamForTheNext) {
  test::NamesServer server({.names = {{"sales.world", std::string(sales)}}});
  use_parameters(servers({server.address()}));

  const Lookup first = lookup("sales");
  const Lookup second = lookup("SALES.world");

  EXPECT_EQ(first.result, 0) << errors();
  EXPECT_EQ(first.address, sales);
  EXPECT_EQ(first.qualified, "sales.world");
  EXPECT_EQ(second.result, 0);
  EXPECT_EQ(second.address, sales);
  EXPECT_THAT(server.next_report(), HasSubstr("call "));
  EXPECT_EQ(server.next_report(), "Query sales.world");
  EXPECT_EQ(server.next_report(), "Query SALES.world");  // on the same line: no second call
  const std::string trace = home_.trace();
  EXPECT_THAT(trace, HasSubstr("cache miss, opening new stream"));
  EXPECT_THAT(trace, HasSubstr("cache hit, stream UID 1"));
  EXPECT_THAT(trace, HasSubstr("(connection was open)"));
  EXPECT_THAT(trace, HasSubstr("SENT to:\t" + server.address()));
  EXPECT_THAT(trace, HasSubstr("RECEIVED from:\t" + server.address()));
}

// The names file comes first in the path and knows only sales.world, so the lookup of orders has
// to pass on to ZNAMES. Asking for the service afterwards tells which method gave the answer.
TEST_F(NamesClient, AnswersForTheNamingPathWhenTheNamesFileLacksTheName) {
  test::NamesServer server({.names = {{"orders.world", std::string(sales)}}});
  use_parameters(servers({server.address()}) + "NAMES.DIRECTORY_PATH = (KTPNAMES, ZNAMES)\n");
  home_.add_name("sales.world", backup);
  std::array<char, 256> name{"orders"};
  std::uint16_t name_length = 6;
  std::array<char, 4096> address{};
  std::uint16_t address_length = 0;
  std::array<char, 256> answered{};
  std::uint16_t answered_length = 0;

  // On this path the qualified name replaces the one in the name buffer, which is why the checks
  // read that buffer and its length.
  ASSERT_EQ(_NNFSN2A(context_.get(), name.data(), 256, &name_length, address.data(), 4096,
                     &address_length, answered.data(), 256, &answered_length),
            0)
      << errors();
  const char* method = nullptr;
  std::uint16_t method_length = 0;
  ASSERT_EQ(_NNFSGSRV_GET_SERVICE(context_.get(), &method, &method_length), 0);

  EXPECT_EQ(std::string_view(address.data(), address_length), sales);
  EXPECT_EQ(std::string_view(name.data(), name_length), "orders.world");
  EXPECT_EQ(std::string_view(method, method_length), "ZNAMES");
  // Tearing down the naming path takes the names client with it, so the destructor of the fixture
  // finds nothing left to do.
  EXPECT_EQ(_NNFSDEI(context_.get()), 0);
  EXPECT_EQ(context_->names_client, nullptr);
}

TEST_F(NamesClient, JoinsTheAddressesOfANameInEitherVersion) {
  // The empty version stands for a server that does not state one, which nngs_reply_version takes
  // as 5.
  for (const std::string version : {"5", "4", ""}) {
    SCOPED_TRACE("version " + version);
    test::NamesServer server(
        {.names = {{"sales.world", std::string(sales)}, {"sales.world", std::string(backup)}},
         .version = version});
    use_parameters(servers({server.address()}));

    const Lookup found = lookup("sales");

    EXPECT_EQ(found.result, 0) << errors();
    // Several addresses are wrapped in a DESCRIPTION_LIST in the order in which the server gave
    // them; a single one is handed out bare, as other tests show.
    EXPECT_EQ(found.address, "(DESCRIPTION_LIST=" + std::string(sales) + std::string(backup) + ")");
    // The next round has a new server at a new address, so the client must be built again from the
    // new parameters.
    ASSERT_EQ(nnci_deinit(context_.get()), 0);
  }
}

TEST_F(NamesClient, HandsOutTheRecordsOfTheLastAnswer) {
  test::NamesServer server({.names = {{"sales.world", std::string(sales)}},
                            .records = {{"sales.world", "txt.smd", "the sales database"}}});
  use_parameters(servers({server.address()}));
  const char* const types[] = {"A.SMD", "TXT.SMD"};
  std::uint16_t flags = 0;
  std::uint16_t announced = 0;
  std::uint32_t ttl = 0;
  std::array<char, 256> answered{};
  std::uint16_t answered_length = 0;

  ASSERT_EQ(nnci_query_name(context_.get(), "sales.world", 0, types, 2, 0, &flags, &announced, &ttl,
                            answered.data(), 256, &answered_length),
            0)
      << errors();
  std::array<nnf_answer, 4> answers{};
  std::uint16_t count = 0;
  // Room for one answer gives one, although two were announced. The call is not a cursor: the next
  // one starts again at the first record.
  ASSERT_EQ(nnci_get_answers(context_.get(), answers.data(), 1, &count), 0);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(nnci_get_answers(context_.get(), answers.data(), 4, &count), 0);

  EXPECT_EQ(announced, 2);
  EXPECT_EQ(ttl, 86400);
  EXPECT_EQ(flags, nnc_authoritative);
  EXPECT_EQ(std::string(answered.data(), answered_length), "sales.world");
  ASSERT_EQ(count, 2);
  // The types were asked for in capitals and come back in lower case.
  EXPECT_EQ(std::string(answers[0].type, answers[0].type_length), "a.smd");
  EXPECT_EQ(answers[0].value->type, nng_addr);
  EXPECT_EQ(answers[0].value->data, sales);
  EXPECT_EQ(std::string(answers[1].type, answers[1].type_length), "txt.smd");
  EXPECT_EQ(answers[1].value->data, "the sales database");
  // Returning anything but 0 stops a walk with 416, so a result of 0 with this function proves
  // that it was never called.
  const auto never = [](void*, std::uint16_t, const char*, std::uint16_t, std::uint32_t,
                        const nnf_answer*, std::uint16_t) { return 1; };
  EXPECT_EQ(nnci_walk_answers(context_.get(), 1, never, nullptr), 0);  // an empty section
  // A section number out of range is refused with 415 before the function is called, since its
  // result would otherwise turn the code into 416.
  EXPECT_EQ(nnci_walk_answers(context_.get(), 5, never, nullptr), 415);
  EXPECT_THAT(errors(), HasSubstr("NNC 415: there is no such section of an answer; sections are"));
}

TEST_F(NamesClient, StopsAWalkWith416WhateverStopsIt) {
  test::NamesServer server({.names = {{"sales.world", std::string(sales)}}});
  use_parameters(servers({server.address()}));
  ASSERT_EQ(lookup("sales").result, 0) << errors();
  // The test server fills no section but the answers; one object stands for what a server adds.
  nngt_msg& response = *client().config->last_response;
  nngt_add_object(*context_, response.additional).name.text = "extra.world";
  struct Case {
    int (*function)(void*, std::uint16_t, const char*, std::uint16_t, std::uint32_t,
                    const nnf_answer*, std::uint16_t);
    const char* top;
  };
  const Case cases[] = {
      {[](void*, std::uint16_t, const char*, std::uint16_t, std::uint32_t, const nnf_answer*,
          std::uint16_t) { return 7; },
       "NNC 416: the walk through the answers was stopped by its caller with 7"},
      {[](void* context, std::uint16_t, const char*, std::uint16_t, std::uint32_t,
          const nnf_answer*, std::uint16_t) -> int {
         // The context arrives as the caller's own pointer, the last argument of the walk. Raising
         // leaves the function without a return value, which is why its return type has to be
         // written out.
         vxutil_err_raise(*static_cast<vxutil_global_context*>(context), {23, 1});
       },
       "NNC 416: "},
  };
  for (const Case& a_case : cases) {
    // Without this the text of the case before would still be in the stack and could satisfy the
    // check.
    vxutil_err_clear(context_.get());

    // The walk does not let the raised error out to its caller: it ends with the same code as for
    // a function that returns 7.
    EXPECT_EQ(nnci_walk_answers(context_.get(), 1, a_case.function, context_.get()), 416);

    EXPECT_THAT(errors(), HasSubstr(a_case.top));
  }
}

// This name has no a.smd record, only one of the older type. The client hands out the bare text of
// V1CONNECT, without its quotes and the ADDRESS around it.
TEST_F(NamesClient, TranslatesAnAddressOfTheFirstVersion) {
  test::NamesServer server({.records = {{"old.world", "v1addr.npd.omd",
                                         "(ADDRESS=(PROTOCOL=tarvixv1)(V1CONNECT='T:host:db'))"}}});
  use_parameters(servers({server.address()}));

  const Lookup found = lookup("old");

  EXPECT_EQ(found.result, 0) << errors();
  EXPECT_EQ(found.address, "T:host:db");
}

// A name that exists with records of other types only gives the same code as a name that the
// server does not know.
TEST_F(NamesClient, ReportsANameWithoutAddressesAsNotFound) {
  test::NamesServer server({.records = {{"notes.world", "txt.smd", "just a text"}}});
  use_parameters(servers({server.address()}));

  EXPECT_EQ(lookup("notes").result, 406);
  EXPECT_EQ(error_at(0), 406);
  EXPECT_THAT(errors(), HasSubstr("notes.world"));
  EXPECT_EQ(lookup("nobody").result, 406);
}

TEST_F(NamesClient, MovesOnFromAServerThatMisbehavesToTheNext) {
  for (const std::string fault : {"silent", "stall", "marker", "malformed", "close"}) {
    SCOPED_TRACE(fault);
    // The bad server knows the name too, but with an address of its own, so a test that wrongly
    // accepted its answer would see HOST=bad instead of the right text.
    test::NamesServer bad(
        {.names = {{"sales.world", "(ADDRESS=(PROTOCOL=tcp)(HOST=bad))"}}, .fault = fault});
    test::NamesServer good({.names = {{"sales.world", std::string(sales)}}});
    use_parameters(servers({bad.address(), good.address()}));

    const Lookup found = lookup("sales");

    EXPECT_EQ(found.result, 0) << errors();
    EXPECT_EQ(found.address, sales);
    // The lookup succeeded, yet the errors of the first server are still in the stack. That is how
    // the cause can be checked here and why the stack is cleared at the end of the round.
    if (fault == "marker") {
      EXPECT_THAT(errors(), HasSubstr("NNC 6: "));  // not read on as if the answer were whole
    }
    ASSERT_EQ(nnci_deinit(context_.get()), 0);
    vxutil_err_clear(context_.get());
  }
  EXPECT_THAT(home_.trace(), HasSubstr("name server timeout, no response in 200 csecs"));
}

TEST_F(NamesClient, WaitsOnPastAnAnswerToAnotherRequest) {
  // The server first sends a response with an identifier other than that of the query. The client
  // has to drop it and go on waiting on the same stream.
  test::NamesServer server({.names = {{"sales.world", std::string(sales)}}, .fault = "foreign-id"});
  use_parameters(servers({server.address()}));

  const Lookup found = lookup("sales");

  EXPECT_EQ(found.result, 0) << errors();
  EXPECT_EQ(found.address, sales);
  EXPECT_THAT(home_.trace(), HasSubstr("ignored response"));
}

// Both faults keep octets coming, so a time limit that started again with every read would never
// run out. The limit has to cover the wait for the answer as a whole.
TEST_F(NamesClient, GivesUpOnAServerThatTricklesOrReplaysWithinOneWait) {
  using namespace std::chrono_literals;
  for (const std::string fault : {"trickle", "replay"}) {
    SCOPED_TRACE(fault);
    test::NamesServer hostile({.names = {{"sales.world", std::string(sales)}}, .fault = fault});
    // The names server is asked first here, and its failure has to let the naming path go on to
    // the names file.
    use_parameters(servers({hostile.address()}) + "NAMES.DIRECTORY_PATH = (ZNAMES, KTPNAMES)\n");
    home_.add_name("sales.world", backup);
    // The clock starts after the server is up and the parameters are read, so that only the lookup
    // is measured.
    const auto started = std::chrono::steady_clock::now();

    const Lookup found = resolve("sales");

    // The wait is 2 seconds; the whole answer would take 15 seconds or more.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 9s);
    EXPECT_EQ(found.result, 0) << errors();
    EXPECT_EQ(found.address, backup);  // from the names file, the next method of the path
    vxutil_err_clear(context_.get());
  }
  EXPECT_THAT(home_.trace(), HasSubstr("name server timeout, no response in 200 csecs"));
}

TEST_F(NamesClient, OpensANewStreamOnceWhenTheCachedOneBroke) {
  // The server answers one query on a call and then drops it, so the second lookup finds a cached
  // stream that no longer works.
  test::NamesServer server({.names = {{"sales.world", std::string(sales)}}, .fault = "once"});
  use_parameters(servers({server.address()}));

  EXPECT_EQ(lookup("sales").result, 0);
  // Only one server and one round of attempts are configured, so the reopened stream cannot be a
  // retry: it belongs to the same attempt. The reports below show one call for each query.
  EXPECT_EQ(lookup("sales").result, 0) << errors();

  EXPECT_THAT(server.next_report(), HasSubstr("call "));
  EXPECT_EQ(server.next_report(), "Query sales.world");
  EXPECT_THAT(server.next_report(), HasSubstr("call "));
  EXPECT_EQ(server.next_report(), "Query sales.world");
}

// A retry is a full round through the list and not a repeated call to one server. With two rounds
// the order is first, second, first, second.
TEST_F(NamesClient, GoesRoundTheServersForEachRetryAndReportsTheLastFailure) {
  test::NamesServer first({.fault = "close"});
  test::NamesServer second({.fault = "close"});
  use_parameters(servers({first.address(), second.address()}) + "NAMES.REQUEST_RETRIES = 2\n");

  EXPECT_EQ(lookup("sales").result, 405);

  const std::string trace = home_.trace();
  const std::string at_first = "name server with metric 0 at " + first.address();
  const std::string at_second = "name server with metric 0 at " + second.address();
  std::size_t at = 0;
  for (const std::string& attempt : {"attempt 1, " + at_first, "attempt 1, " + at_second,
                                     "attempt 2, " + at_first, "attempt 2, " + at_second}) {
    // Each search starts where the last match was found, which checks the order and not just the
    // presence. Starting on the match itself does no harm, as no two of the texts are the same.
    at = trace.find(attempt, at);
    ASSERT_NE(at, std::string::npos) << attempt;
  }
}

// A server that stays silent gives 409, whereas one that closes the connection gives 405.
TEST_F(NamesClient, ReportsASilentServerAsNoAnswer) {
  test::NamesServer silent({.fault = "silent"});
  use_parameters(servers({silent.address()}));

  EXPECT_EQ(lookup("sales").result, 409);
  EXPECT_EQ(error_at(0), 409);
}

TEST_F(NamesClient, AddsRenamesAndDeletesNames) {
  test::NamesServer server({.names = {{"taken.world", std::string(backup)}}});
  use_parameters(servers({server.address()}));
  nng_value address;
  ASSERT_EQ(nnci_make_addr_value(context_.get(), sales, address), 0);
  nng_value refused;
  EXPECT_EQ(nnci_make_addr_value(context_.get(), "(ADDRESS=", refused), 424);
  EXPECT_EQ(nnci_make_meta_value(context_.get(), 9, 0, refused), 428);
  // The update only points at the value, which must therefore live until the calls that use it are
  // done. The type's length is given apart from its text and counts 5 characters.
  const nnf_update add{.kind = 2, .type = "a.smd", .type_length = 5, .new_value = &address};
  std::uint16_t flags = 0;
  constexpr std::uint16_t create_not_found = 8;

  // Without the flag an update of an unknown name fails with 406. The same update with the flag
  // creates the name, so the order of these two calls matters.
  EXPECT_EQ(
      nnci_update_name(context_.get(), "new.world", 0, 0, &add, 0, &flags, nullptr, 0, nullptr),
      406);
  EXPECT_EQ(nnci_update_name(context_.get(), "new.world", 0, 0, &add, create_not_found, &flags,
                             nullptr, 0, nullptr),
            0)
      << errors();
  EXPECT_EQ(lookup("new").address, sales);
  // The new name is taken, so the rename is refused and new.world stays as it was; the next rename
  // of it succeeds.
  EXPECT_EQ(nnci_rename_name(context_.get(), "new.world", 0, "taken.world", 0, 0, 0, &flags), 417);
  EXPECT_THAT(errors(), HasSubstr("taken.world"));
  EXPECT_EQ(nnci_rename_name(context_.get(), "new.world", 0, "moved.world", 0, 0, 0, &flags), 0);
  EXPECT_EQ(lookup("moved").address, sales);
  EXPECT_EQ(nnci_delete_name(context_.get(), "moved.world", 0, 0, &flags), 0);
  EXPECT_EQ(lookup("moved").result, 406);

  // The faults in these two updates are reported with codes of their own: 421 for the kind, 422
  // for the empty label between the two dots of the type.
  const nnf_update bad_kind{.kind = 6, .type = "a.smd", .type_length = 5};
  EXPECT_EQ(
      nnci_update_name(context_.get(), "x.world", 0, 0, &bad_kind, 0, &flags, nullptr, 0, nullptr),
      421);
  const nnf_update bad_type{.kind = 2, .type = "a..smd", .type_length = 6};
  EXPECT_EQ(
      nnci_update_name(context_.get(), "x.world", 0, 0, &bad_type, 0, &flags, nullptr, 0, nullptr),
      422);
}

TEST_F(NamesClient, RefusesAnUpdateTooLongToBeReadBeforeSendingIt) {
  test::NamesServer server;
  use_parameters(servers({server.address()}));
  nng_value text;
  // A text of 65500 characters is still accepted as a value. The refusal comes later, when the
  // update around it is to be written.
  ASSERT_EQ(nnci_make_text_value(context_.get(), 1, std::string(65500, 'x'), text), 0);
  const nnf_update add{.kind = 2, .type = "txt.smd", .type_length = 7, .new_value = &text};
  std::uint16_t flags = 0;

  // The caller sees the general 405, while the reason, NPL 422, lies deeper in the stack.
  EXPECT_EQ(
      nnci_update_name(context_.get(), "big.world", 0, 0, &add, 0, &flags, nullptr, 0, nullptr),
      405);

  EXPECT_THAT(errors(), HasSubstr("NPL 422: "));
  // A timeout in the trace would mean that the client had sent the update after all and waited for
  // an answer.
  EXPECT_THAT(home_.trace(), Not(HasSubstr("name server timeout")));
  // The name was never created, so deleting it gives 406. What matters is that this delete is the
  // first request to reach the server, which the reports below confirm.
  EXPECT_EQ(nnci_delete_name(context_.get(), "big.world", 0, 0, &flags), 406);
  EXPECT_THAT(server.next_report(), HasSubstr("call "));
  EXPECT_EQ(server.next_report(), "Delete big.world");  // the first request that it heard
}

// The timeout is given in seconds and kept in hundredths, so 600 becomes 60000 and the default is
// 1500. The cases sit on both sides of the upper limits: 600 and 5 are taken, while 601 and 6 give
// the default and a warning. A timeout of 0 gives the default without one.
TEST_F(NamesClient, ReadsItsNumbersWithinTheirRanges) {
  struct Case {
    std::string parameters;
    std::uint32_t timeout;
    std::uint8_t retries;
    bool warned;
  };
  const Case cases[] = {
      {"", 1500, 1, false},
      {"NAMES.INITIAL_RETRY_TIMEOUT = 0\n", 1500, 1, false},
      {"NAMES.INITIAL_RETRY_TIMEOUT = 601\n", 1500, 1, true},
      {"NAMES.INITIAL_RETRY_TIMEOUT = 600\n", 60000, 1, false},
      {"NAMES.REQUEST_RETRIES = 6\n", 1500, 1, true},
      {"NAMES.REQUEST_RETRIES = 5\n", 1500, 5, false},
  };
  for (const Case& a_case : cases) {
    SCOPED_TRACE(a_case.parameters);
    // The parameters are set directly because use_parameters would put in a retry timeout of its
    // own. Nothing calls the address given here; the test only reads the configuration.
    home_.set_parameters(servers({"(ADDRESS=(PROTOCOL=tcp)(HOST=127.0.0.1)(PORT=1))"}) +
                         a_case.parameters);
    // The log grows from case to case, so the search for the warning starts at the length that it
    // had before this one.
    const std::size_t logged = home_.log().size();
    ASSERT_TRUE(vxutil_param_refresh(*context_));

    const nnc_config& config = *client().config;

    EXPECT_EQ(config.initial_retry_timeout, a_case.timeout);
    EXPECT_EQ(config.request_retries, a_case.retries);
    EXPECT_EQ(home_.log().find("NNC 501", logged) != std::string::npos, a_case.warned);
    // The reference to the configuration ends here, and the next case gets a client that reads its
    // parameters anew.
    ASSERT_EQ(nnci_deinit(context_.get()), 0);
  }
}

TEST_F(NamesClient, TakesTheDefaultOfANumberThatIsNoNumberAndSaysSo) {
  // The names file stands first in the path and answers the lookup. A bad number must neither stop
  // that nor go unreported.
  use_parameters("NAMES.REQUEST_RETRIES = three\nNAMES.DIRECTORY_PATH = (KTPNAMES, ZNAMES)\n");
  home_.add_name("sales.world", backup);

  const Lookup found = resolve("sales");

  EXPECT_EQ(found.result, 0) << errors();
  EXPECT_EQ(found.address, backup);
  EXPECT_THAT(home_.log(), HasSubstr("NNC 501: names.request_retries must lie between 1 and 5"));
}

TEST_F(NamesClient, SetsTheDefaultDomainOrReportsNoMemory) {
  use_parameters("");
  std::array<char, 256> domain{};
  std::uint16_t length = 0;
  // Asking for the domain first creates the client, so that the allocations made to fail below are
  // those of setting the domain and not those of starting up.
  ASSERT_EQ(nnci_get_default_domain(context_.get(), domain.data(), 256, &length), 0);
  const std::string longer = "sales." + std::string(300, 'a') + ".com";  // the name must grow

  // The function runs again and again with another allocation failing each time; 400 is the code
  // accepted for a failed run.
  const std::size_t failures = test::fail_each_allocation(
      [&] {
        const int result = nnci_set_default_domain(context_.get(), longer.c_str(), 0);
        // Entries left by one failed run are dropped so that they do not pile up over the
        // following ones.
        vxutil_err_clear(context_.get());
        return result;
      },
      {400});

  // At least one run must have failed, or the test would pass without having tried the path for no
  // memory.
  EXPECT_GT(failures, 0U);
  EXPECT_EQ(nnci_set_default_domain(context_.get(), "a..b", 0), 411);
}

TEST_F(NamesClient, KeepsTheCoreLibrarysClockReadingFromItsCreation) {
  // This reading is taken before the client exists and the next one after, so the client's own
  // must lie between them.
  const std::uint32_t before = vxbas35w_clock();
  use_parameters("");
  const std::uint32_t taken = client().clock_start;
  const std::uint32_t after = vxbas35w_clock();

  // Unsigned differences stay right when the clock wraps. With before at FFFFFFF0, taken at 10 and
  // after at 20 in hex, they are 20 and 30, although taken is smaller than before.
  EXPECT_LE(taken - before, after - before);  // a reading between the two, modulo 2^32
  EXPECT_LT(vxbas35w_clock_elapsed(before), 60000U);
}

TEST_F(NamesClient, TakesElevenPreferredServersAndRefusesAMalformedList) {
  std::string twelve = "NAMES.PREFERRED_SERVERS = (ADDRESS_LIST=";
  for (int port = 1; port <= 12; ++port) {
    twelve += "(ADDRESS=(PROTOCOL=tcp)(HOST=127.0.0.1)(PORT=" + std::to_string(port) + "))";
  }
  use_parameters(twelve + ")\n");

  // The twelfth server is dropped with a note in the trace and does not make the whole list
  // invalid. The stream cache gets one slot for each server kept.
  EXPECT_EQ(client().config->server_count, 11);
  EXPECT_EQ(client().streams->slots.size(), 11);
  EXPECT_THAT(home_.trace(), HasSubstr("over limit of 11"));
  ASSERT_EQ(nnci_deinit(context_.get()), 0);

  // The third list is well formed, so it is the length of this host name alone that makes it
  // unacceptable.
  const std::string long_host(512, 'h');
  for (const std::string& malformed :
       {std::string("(HOST=h)"), std::string("plain"),
        "(ADDRESS=(PROTOCOL=tcp)(HOST=" + long_host + ")(PORT=1575))"}) {
    use_parameters("NAMES.PREFERRED_SERVERS = " + malformed + "\n");
    nnc_client* none = nullptr;
    // A failed creation leaves neither the caller's pointer nor the context's set. This is also
    // why the rounds need no teardown between them.
    EXPECT_EQ(nncpcin_maybe_init(context_.get(), &none, 0), 401) << malformed;
    EXPECT_EQ(error_at(1), 410) << errors();
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(context_->names_client, nullptr);
  }
}

TEST_F(NamesClient, FallsBackToTheWellKnownServersOfTheInstalledAdapters) {
  // With no preferred servers given, the client makes up its list from fixed host names. The test
  // reads only the configuration and calls none of them.
  use_parameters("");

  const nnc_config& config = *client().config;

  // Of the installed adapters only tcp has well-known servers.
  ASSERT_EQ(config.server_count, 5);
  EXPECT_EQ(config.servers[0].address.text, "(ADDRESS=(PROTOCOL=tcp)(HOST=znames0)(PORT=1575))");
  EXPECT_EQ(config.servers[4].address.text, "(ADDRESS=(PROTOCOL=tcp)(HOST=znames4)(PORT=1575))");
  EXPECT_EQ(config.servers[4].timeout_base, 100);
  EXPECT_THAT(home_.trace(), HasSubstr("bad protocol stack i = 2"));
}

// Only the first server is in the parameters, since streams are asked for by address here and need
// not belong to the configured list.
TEST_F(NamesClient, ClosesTheFirstStreamWhenTheCacheIsFull) {
  test::NamesServer a;
  test::NamesServer b;
  test::NamesServer c;
  test::NamesServer d;
  use_parameters(servers({a.address()}) + "NAMES.MAX_OPEN_CONNECTIONS = 3\n");
  nnc_client& names = client();
  ASSERT_EQ(names.streams->slots.size(), 3);
  auto stream_to = [&](const std::string& text) -> nngs_stream* {
    nngs_address address{nngs_address_text, text};
    nngs_stream* stream = nullptr;
    // Getting a stream raises on failure, so the call runs inside protect, which turns that into a
    // code. The pointer then stays null, and the comparisons that follow fail instead of the
    // program.
    EXPECT_EQ(vxutil::protect(*context_, {},
                              [&] {
                                stream = &nngsget_get_stream(names, address);
                                return 0;
                              }),
              0)
        << errors();
    return stream;
  };

  nngs_stream* first = stream_to(a.address());
  // Asking again for the same address gives back the cached stream, so this uses no second slot,
  // and the three slots are full only after c.
  EXPECT_EQ(stream_to(a.address()), first);
  (void)stream_to(b.address());
  (void)stream_to(c.address());
  nngs_stream* fourth = stream_to(d.address());

  // The slot of the closed stream is used again, so the pointer is the same although the stream is
  // another. Only the UID tells them apart: 1 before and 4 now.
  EXPECT_EQ(fourth, first);
  EXPECT_EQ(fourth->uid, 4);
  EXPECT_EQ(fourth->version, 5);
  EXPECT_THAT(home_.trace(), HasSubstr("cache is full; closing stream UID 1"));
  EXPECT_FALSE(nngs_find_stream_by_addr(names, {nngs_address_text, a.address()}));
}

TEST_F(NamesClient, CallsAServiceDescriptionThroughItsAddressAlone) {
  test::NamesServer server;
  use_parameters(servers({server.address()}));
  const std::string description =
      "(DESCRIPTION=" + server.address() + "(CONNECT_DATA=(RPC=(PROGRAM=names))))";
  // The call writes to this address: it goes in as the whole description and comes back as the
  // bare address that was called, so the original text is kept separately.
  nngs_address asked{nngs_address_text, description};

  const int result = vxutil::protect(*context_, {}, [&] {
    (void)nngsget_get_stream(client(), asked);
    return 0;
  });

  ASSERT_EQ(result, 0) << errors();
  EXPECT_EQ(asked.text, server.address());
  EXPECT_THAT(server.next_report(), Not(HasSubstr("CONNECT_DATA")));
  // The stream keeps the text as it was asked for.
  EXPECT_TRUE(nngs_find_stream_by_addr(client(), {nngs_address_text, description}));
  // Looking up by the shortened text finds nothing, so a caller that wants the cached stream again
  // has to ask with the text it used first.
  EXPECT_FALSE(nngs_find_stream_by_addr(client(), asked));
}

TEST_F(NamesClient, RefusesAnAddressTooLongForTheCallBeforeSendingAnything) {
  use_parameters(servers({"(ADDRESS=(PROTOCOL=tcp)(HOST=127.0.0.1)(PORT=1))"}));
  // The host alone is as long as the room for a descriptor, so the text with its keywords is sure
  // to exceed it, whatever that constant is.
  const std::string host(nngs_descriptor_room, 'h');
  nngs_address address{nngs_address_text, "(ADDRESS=(PROTOCOL=tcp)(HOST=" + host + ")(PORT=1575))"};

  const int result = vxutil::protect(*context_, {}, [&] {
    (void)nngsget_get_stream(client(), address);
    return 0;
  });

  EXPECT_EQ(result, 3);
  EXPECT_THAT(home_.trace(), HasSubstr("is too long"));
  // The refused call must not leave a cache entry behind that a later request for the same address
  // would find.
  EXPECT_FALSE(nngs_find_stream_by_addr(client(), address));
}

// These are plain functions of their arguments and need no fixture. Waits are rounded to the
// nearest second, with 149 giving 1 and 150 giving 2, but a wait of 1 hundredth still gives 1 and
// not 0. A wait of 0 gives -1.
TEST(NamesStreams, RoundsWaitsAndReadsTheServersVersion) {
  EXPECT_EQ(nngs_wait_seconds(0), -1);
  EXPECT_EQ(nngs_wait_seconds(1), 1);
  EXPECT_EQ(nngs_wait_seconds(149), 1);
  EXPECT_EQ(nngs_wait_seconds(150), 2);
  // An empty reply counts as version 5. Otherwise leading blanks are skipped, the number is read
  // and what follows it is ignored; text that does not start with a number gives 0.
  EXPECT_EQ(nngs_reply_version(""), 5);
  EXPECT_EQ(nngs_reply_version("4"), 4);
  EXPECT_EQ(nngs_reply_version(" \t5 and more"), 5);
  EXPECT_EQ(nngs_reply_version("V5"), 0);
}

}  // namespace
