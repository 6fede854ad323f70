/*
 * Tests the control library as a client of a listener: its lists, parameters, passwords, status
 * reports and failures. Most tests start a listener, write its address into the home's parameter
 * file, attach a context that reads the file, and then call init before any other request.
 * Requests share one state, whose status stays at -1 after a failure until the test sets it to 0.
 * A test that needs a second init frees the state and clears it first. Errors are checked on the
 * context's stack as a pair of facility and number, such as 4 and 1111 for KTP 1111.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "tests/support/listener.h"
#include "vxctl/tests/control_host.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"

// Defined in a C source, hence the C linkage; the call shows that the public header serves a C
// compiler too.
extern "C" int vxctl_c_host_count_commands(vxctl_state* state);

namespace {

using testing::HasSubstr;
using testing::Not;

/// The command of a listener's services.
constexpr std::uint16_t services = 4;

// A listener state of its own over a context that reads the home's parameter file, in which the
// name "control" stands for the listener's address.
class ListenerControl : public vxctl_test::Host {
 protected:
  // The file is written before attach, because the context reads it as it is at that moment. A
  // second call replaces both the listener and the context, and with the context its error stack.
  void start(const test::ListenerOptions& options = {}) {
    listener.emplace(options);
    home.set_parameters("control = " + listener->address() + "\n");
    attach();
  }
  // Keeps the answer of init apart, since the next send overwrites output.
  int init(const char* password = nullptr, const char* name = "control") {
    const int result = Host::init(VXCTL_LISTENER, name, password);
    init_output = output;
    return result;
  }
  // Gives the record, so that a test can use a value in one expression; the result of the call is
  // left in get_result.
  vxctl_parm_record get(std::uint16_t id) {
    vxctl_parm_record record{};
    record.command_id = id;
    const char* text = nullptr;
    std::uint16_t length = 0;
    get_result = _VXCTLGPV_GET_PARM_VALUE(&state, nullptr, 0, &record, &text, &length);
    return record;
  }
  // Takes the record by value, so whatever the call writes into it does not reach the test's own.
  int set(vxctl_parm_record record) {
    const char* text = nullptr;
    std::uint16_t length = 0;
    return _VXCTLSPV_SET_PARM_VALUE(&state, nullptr, 0, &record, &text, &length);
  }
  std::optional<test::Listener> listener;
  std::string init_output;
  int get_result = -1;
};

TEST_F(ListenerControl, ListsTheCommandsAndParametersOfAListener) {
  start();
  ASSERT_EQ(init(), 0);
  EXPECT_THAT(init_output, HasSubstr("Tarvix listener for tests: version 1.0.0\n"));

  const vxctl_list_entry* list = nullptr;
  std::uint16_t count = 0;
  ASSERT_EQ(_VXCTLLCM_LIST_COMMANDS(&state, &list, &count), 0);
  std::vector<std::string> keywords;
  for (int index = 0; index < count; ++index) keywords.emplace_back(list[index].keyword);
  EXPECT_THAT(keywords,
              testing::ElementsAre("version", "status", "reload", "services", "change_password"));
  EXPECT_EQ(vxctl_c_host_count_commands(&state), 5);
  EXPECT_THAT(std::string(list[1].help), HasSubstr("status:"));
  EXPECT_EQ(list[1].service_type, VXCTL_LISTENER);
}

TEST_F(ListenerControl, SetsAndReadsParametersOfTheListener) {
  start();
  ASSERT_EQ(init(), 0);

  vxctl_parm_record level{};
  level.command_id = 7;
  level.value.text = "6 and more";
  // The length counts, not the terminator: of "6 and more" one character is sent, and 6 is read
  // back below.
  level.value_length = 1;
  ASSERT_EQ(set(level), 0);
  vxctl_parm_record timeout{};
  timeout.command_id = 12;
  // Too large for 16 bits, so reading it back also shows that the number keeps its width.
  timeout.value.number = 100000;
  ASSERT_EQ(set(timeout), 0);
  // A value given as text cannot add elements to the request.
  ASSERT_EQ(send(5, "x)(COMMAND=reload"), 0);
  // The test does not raise this flag itself: it is still up after the sets by record, which makes
  // the send above a set and not a read.
  EXPECT_EQ(state.request_flags, VXCTL_SET);

  const vxctl_parm_record read_level = get(7);
  EXPECT_EQ(get_result, 0);
  EXPECT_EQ(std::string(read_level.value.text, read_level.value_length), "6");
  EXPECT_THAT(std::string(read_level.help), HasSubstr("trace level"));
  EXPECT_EQ(get(12).value.number, 100000);
  const vxctl_parm_record file = get(5);
  EXPECT_EQ(std::string(file.value.text, file.value_length), "x)(COMMAND=reload");

  vxctl_parm_record* records = nullptr;
  std::uint16_t count = 0;
  const char* text = nullptr;
  std::uint16_t length = 0;
  ASSERT_EQ(_VXCTLGAP_GET_ALL_PARMS(&state, nullptr, 0, &records, &count, &text, &length), 0);
  ASSERT_EQ(count, 9);
  // The records follow the command ids and leave commands out: ids 5 to 10 take indexes 0 to 5, id
  // 11 is the password change, and so id 12 stands at index 6.
  EXPECT_EQ(records[0].command_id, 5);
  EXPECT_EQ(std::string(records[0].value.text, records[0].value_length), "x)(COMMAND=reload");
  EXPECT_EQ(std::string(records[2].value.text, records[2].value_length), "6");
  EXPECT_EQ(records[6].value.number, 100000);
  EXPECT_EQ(records[5].value.byte, 1) << "log_status";
  // The array is the caller's, and one free releases all the records.
  vxutil_free(records);

  // A record says which of its values it holds, whatever the parameter's own type.
  vxctl_parm_record directory{};
  directory.command_id = 6;
  directory.value_type = VXCTL_NUMBER;
  directory.value.number = 42;
  ASSERT_EQ(set(directory), 0);
  const vxctl_parm_record read_directory = get(6);
  EXPECT_EQ(std::string(read_directory.value.text, read_directory.value_length), "42");
}

TEST_F(ListenerControl, ReadsOnAndOffWordsAndRefusesOthers) {
  start();
  ASSERT_EQ(init(), 0);
  // This flag makes the next send a set. It is raised again before each one, as the get in between
  // is a read.
  state.request_flags = VXCTL_SET;
  ASSERT_EQ(send(10, "off"), 0);
  EXPECT_EQ(get(10).value.byte, 0);
  state.request_flags = VXCTL_SET;
  ASSERT_EQ(send(10, "Yes"), 0);
  state.request_flags = VXCTL_SET;
  // The value reads back as the byte 0 or 1, yet as typed text only the words are taken.
  EXPECT_EQ(send(10, "0"), 1);
  EXPECT_EQ(state.status, -1);
  EXPECT_TRUE(context->errors.top().is({4, 1111}));
  get(10);
  EXPECT_EQ(get_result, 1) << "the status stays at -1 until the host resets it";
  state.status = 0;
  EXPECT_EQ(get(10).value.byte, 1);
  EXPECT_EQ(get_result, 0);
}

TEST_F(ListenerControl, AsksTheListenersPasswordOfEveryRequest) {
  start({.password = "secret"});
  EXPECT_EQ(init(), 1) << "a request without the password is refused";
  EXPECT_TRUE(context->errors.top().is({4, 1169}));
  // A failed init also leaves a state to free, and clearing it keeps TearDown from freeing it
  // again.
  _VXCTLDEI_DEINIT(&state);
  state = {};

  ASSERT_EQ(init("secret"), 0);
  // A password given with a request serves that request alone and does not replace the one from
  // init.
  EXPECT_EQ(send(2, nullptr, "wrong"), 1);
  state.status = 0;
  EXPECT_EQ(send(2), 0) << "the password of init serves again";
  EXPECT_THAT(output, HasSubstr("Status of the listener"));
  EXPECT_THAT(output, HasSubstr("service sales has 1 handlers"));
  EXPECT_THAT(output, Not(HasSubstr("secret")));
}

// The console that the password change reads from, fed with the lines given.
class ConsoleLines {
 public:
  // Puts a pipe in the place of standard input and keeps a duplicate of the old one. The few short
  // lines fit in the pipe's buffer, so the write needs no reader yet. With both other ends closed,
  // the reader meets end of file after the last line.
  explicit ConsoleLines(const std::string& lines) : saved_(::dup(STDIN_FILENO)) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe");
    if (::write(ends[1], lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) {
      throw std::runtime_error("write");
    }
    ::close(ends[1]);
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);
  }
  // A copy would restore and close the same saved descriptor a second time.
  ConsoleLines(const ConsoleLines&) = delete;
  ConsoleLines& operator=(const ConsoleLines&) = delete;
  // Restoring the old input also closes the pipe's read end, so lines left unread do not reach a
  // later test.
  ~ConsoleLines() {
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }

 private:
  int saved_;
};

TEST_F(ListenerControl, ChangesThePasswordOnlyWhenItsRepetitionMatchesInFull) {
  start({.password = "old"});
  ASSERT_EQ(init("old"), 0);
  {
    // The lines are the old password, the new one and its repetition. The repetition begins with
    // the new password, so a comparison over its length alone would accept it.
    const ConsoleLines lines("old\nnew\nnew and more\n");
    EXPECT_EQ(send(11), 1);
    EXPECT_TRUE(context->errors.top().is({4, 1110}));
  }
  state.status = 0;
  {
    // The old password still opens the change, as the failed attempt altered nothing in the
    // listener.
    const ConsoleLines lines("old\nnew\nnew\n");
    ASSERT_EQ(send(11), 0);
    EXPECT_EQ(output, "The password of control was changed.\n");
  }
  // The state goes on sending the password of init, so after the change the host has to give the
  // new one itself.
  EXPECT_EQ(send(2), 1) << "the old password no longer serves";
  state.status = 0;
  EXPECT_EQ(send(2, nullptr, "new"), 0);
}

TEST_F(ListenerControl, AsksTheConsoleForTheValueThatASetLacks) {
  start();
  ASSERT_EQ(init(), 0);
  {
    const ConsoleLines lines("typed.trc\n");
    state.request_flags = VXCTL_SET;
    ASSERT_EQ(send(5), 0);
  }
  EXPECT_EQ(output, "typed.trc");
  // An empty pipe is at end of file at once, so the prompt gets no line at all.
  const ConsoleLines none("");
  state.request_flags = VXCTL_SET;
  EXPECT_EQ(send(5), 1);
  EXPECT_TRUE(context->errors.top().is({4, 1112}));
}

TEST_F(ListenerControl, ShowsTheStatusOfTheListener) {
  start();
  ASSERT_EQ(init(), 0);
  ASSERT_EQ(send(2), 0);
  EXPECT_THAT(output, HasSubstr("Alias                 LISTENER\n"));
  EXPECT_THAT(output, HasSubstr("Up for                0 days 0 hours 0 minutes"));
  EXPECT_THAT(output, HasSubstr("handler DEDICATED SERVER: established 3, refused 0\n"));
  EXPECT_THAT(output, Not(HasSubstr("KEY=sales"))) << "a dedicated server's address is not shown";
}

TEST_F(ListenerControl, AsksTheListenerThatTheValueOfAStatusNames) {
  start();
  const test::Listener guarded({.password = "secret"});
  // The file now holds a second name, which the context made by start has not read; hence the new
  // attach before init.
  home.set_parameters("control = " + listener->address() + "\nguarded = " + guarded.address() +
                      "\n");
  attach();
  ASSERT_EQ(init(), 0);
  EXPECT_EQ(send(2, "guarded"), 1) << "the guarded listener wants its password";
  EXPECT_TRUE(context->errors.top().is({4, 1169}));
  state.status = 0;
  EXPECT_EQ(send(2, "guarded", "secret"), 0);
  EXPECT_EQ(send(2), 0) << "without a value the state's own listener answers";
}

TEST_F(ListenerControl, CallsTheLocalListenerAtItsIpcKey) {
  listener.emplace(test::ListenerOptions{.protocol = "ipc", .key = "PNPKEY"});
  attach();
  // No parameter file gives this name an address, so the call can succeed only through the
  // listener's IPC key.
  ASSERT_EQ(init(nullptr, "LISTENER"), 0) << vxutil_err_format(*context);
  EXPECT_THAT(init_output, HasSubstr("Tarvix listener for tests"));
}

TEST_F(ListenerControl, CallsANameThatStandsForADescriptionAtItsAddresses) {
  start();
  home.add_name("sales",
                "(DESCRIPTION=" + test::address_list({test::closed_port(), listener->address()}) +
                    "(CONNECT_DATA=(SID=sales)))");
  ASSERT_EQ(init(nullptr, "sales"), 0) << vxutil_err_format(*context);
  EXPECT_THAT(init_output, HasSubstr("Tarvix listener for tests"));
}

// The highest resident size of this process so far, in kilobytes.
long peak_kilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST_F(ListenerControl, KeepsOnlyWhatTheOutputCanUseOfAnAnswerWithoutEnd) {
  start({.fault = "stream"});  // 32 MB without a record separator
  const long before = peak_kilobytes();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(init(), 0) << vxutil_err_format(*context);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  // The limit is 8 MB, a quarter of what the listener sends, so keeping the whole answer would
  // exceed it.
  EXPECT_LT(peak_kilobytes() - before, 8 * 1024) << "kilobytes more at the peak";
  EXPECT_EQ(init_output.size(), 2047U);
  EXPECT_EQ(init_output.find_first_not_of('x'), std::string::npos);
}

TEST_F(ListenerControl, FailsAnAnswerThatTheCallTimeoutCutsOff) {
  // Something arrives every 100 ms, so a limit on each single read would not expire; the 2 seconds
  // have to cover the whole call.
  listener.emplace(test::ListenerOptions{.fault = "trickle"});  // an empty record every 100 ms
  home.set_parameters("control = " + listener->address() + "\nTARVIX.CALL_TIMEOUT = 2\n");
  attach();
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(init(), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_EQ(state.status, -1);
  EXPECT_TRUE(context->errors.top().is({4, 12535})) << vxutil_err_format(*context);
}

TEST_F(ListenerControl, GivesOnlyTheAnswerOfTheAddressThatAnswered) {
  start();
  ASSERT_EQ(init(), 0);
  ASSERT_EQ(send(services), 0);
  // Copied, because the later calls overwrite output and the comparison at the end needs it.
  const std::string alone = output;  // the good listener's services, asked of it alone
  ASSERT_THAT(alone, HasSubstr("handler DEDICATED SERVER"));
  _VXCTLDEI_DEINIT(&state);
  state = {};

  // Its answer stops after two records, until the call time-out cuts it off.
  const test::Listener stalling({.fault = "stall"});
  home.set_parameters("control = " + test::address_list({stalling.address(), listener->address()}) +
                      "\nTARVIX.CALL_TIMEOUT = 1\n");
  attach();
  ASSERT_EQ(init(), 0) << vxutil_err_format(*context);
  ASSERT_EQ(send(services), 0) << vxutil_err_format(*context);

  EXPECT_THAT(home.log(), HasSubstr("12535")) << "the stalling address was asked first";
  // Equal text shows that the two records of the stalling listener were dropped before the next
  // address was asked.
  EXPECT_EQ(output, alone);
}

TEST_F(ListenerControl, FailsARefusalWhoseErrorStackPushesNothing) {
  // The stacks are empty, lack a code, or carry arguments with empty places. None of them pushes
  // an error, so the library has to push 1102 itself, or the failure would have no error to show.
  for (const char* refusal :
       {"(DESCRIPTION=(ERROR_STACK=))", "(DESCRIPTION=(ERROR_STACK=(ERROR=(BUF=x))))",
        "(DESCRIPTION=(ERROR_STACK=(ERROR=(CODE=1)(EMFI=4)(ARGS='a,,b,,c,,d'))))"}) {
    start({.refusal = refusal, .fault = "refuse-control"});
    EXPECT_EQ(init(), 1) << refusal;
    EXPECT_TRUE(context->errors.top().is({4, 1102})) << refusal;
    EXPECT_EQ(init_output, "") << refusal;
    _VXCTLDEI_DEINIT(&state);
    state = {};
  }
}

TEST_F(ListenerControl, NamesTheQualifiedNameThatCouldNotBeResolved) {
  home.set_parameters("NAMES.DEFAULT_DOMAIN = acme.com\nNAMES.DIRECTORY_PATH = (KTPNAMES)\n");
  attach();
  EXPECT_EQ(init(nullptr, "zzz"), 1);
  ASSERT_TRUE(context->errors.top().is({4, 1101})) << vxutil_err_format(*context);
  // The error names zzz with the default domain appended, which is the name that was looked up.
  EXPECT_THAT(context->errors.at(0).arguments, testing::ElementsAre("zzz.acme.com"));
}

TEST_F(ListenerControl, ReportsAListenerThatIsDown) {
  home.set_parameters("control = " + test::closed_port() + "\n");
  attach();
  EXPECT_EQ(init(), 1);
  EXPECT_EQ(state.status, -1);
  EXPECT_THAT(vxutil_err_format(*context), HasSubstr("KTP 12541"));
}

TEST_F(ListenerControl, LogsThatItsMessagesCannotBeRegisteredAndReturnsTheNumber) {
  start();
  // Removed after attach but before init, the call that registers the messages.
  home.remove("network/mesg/vxctl.msg");
  // A result above 1 is the error number itself, not the plain 1 of the other failures.
  EXPECT_GT(init("secret"), 1);
  EXPECT_THAT(home.log(), HasSubstr("Failed to register VXOBJ emfi with VXUTIL error "));
  EXPECT_EQ(_VXCTLDEI_DEINIT(&state), 0) << "what init made is freed";
}

TEST_F(ListenerControl, ReleasesTheRoutingDataOfItsCallsWithTheState) {
  start();
  ASSERT_EQ(init(), 0);
  EXPECT_NE(context->routing, nullptr);
  _VXCTLDEI_DEINIT(&state);
  // The context outlives the state here, so its routing data must be released by the call and not
  // by the context's end.
  EXPECT_EQ(context->routing, nullptr);
}

TEST_F(ListenerControl, RefusesACommandOfAnotherService) {
  start();
  ASSERT_EQ(init(), 0);
  struct Call {
    vxctl_state* state;
  } call{&state};
  // The refusal is raised, not returned, so the call runs under protection, which gives back the
  // error's number. The lambda captures nothing, as it must become a plain function pointer, and
  // gets the state through its argument.
  const int result = vxutil_err_protect(
      context.get(),
      [](void* argument) {
        const char* text = nullptr;
        std::uint16_t length = 0;
        return _VXCTLSRE_SEND_REQUEST(static_cast<Call*>(argument)->state, nullptr, 0, 21, nullptr,
                                      &text, &length);
      },
      &call);
  EXPECT_EQ(result, 1168);
}

}  // namespace
