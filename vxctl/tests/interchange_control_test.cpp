/*
 * Tests the control library as a client of an interchange's connection manager, with test servers
 * that answer, stall or are absent. A test calls init with an address or a name, then looks at the
 * answer in output and at the interchange fields of the state. Settings come from files in the
 * home, which have to be written before the init that reads them. A test that calls init again
 * first frees the state and clears it.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <future>
#include <string>

#include "tests/support/interchange.h"
#include "tests/support/listener.h"
#include "tests/support/names_server.h"
#include "vxctl/tests/control_host.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"

namespace {

class InterchangeControl : public vxctl_test::Host {
 protected:
  // Makes a new context at each call, without the program record that asks for the parameter file
  // and the log. Tests that need the home's parameters call attach and then Host::init, since this
  // init would replace their context.
  int init(const std::string& name, const char* extra = "cm1") {
    context = *vxutil::attach();
    return Host::init(VXCTL_INTERCHANGE, name, nullptr, extra);
  }
};

TEST_F(InterchangeControl, AsksTheConnectionManagerAtTheAddressThatAnswers) {
  test::ConnectionManager manager("cm1");
  // The first address refuses the connection, so the answer shows that the second one was tried.
  ASSERT_EQ(init(test::address_list({test::closed_port(), manager.address()})), 0);
  EXPECT_EQ(output, "Tarvix connection manager for tests: version 1.0.0");

  EXPECT_EQ(send(42), 0);
  EXPECT_EQ(output, "cm1 is running");
  EXPECT_EQ(state.interchange_failed, 0);

  const vxctl_list_entry* list = nullptr;
  // Starts at 9 so that the 0 below must have been written by the call.
  std::uint16_t count = 9;
  ASSERT_EQ(_VXCTLLCM_LIST_COMMANDS(&state, &list, &count), 0);
  EXPECT_EQ(count, 0) << "an interchange's two rows are parameters";
}

TEST_F(InterchangeControl, TakesAnErrorReplyAsTheAnswer) {
  test::ConnectionManager manager("cm1");
  ASSERT_EQ(init(manager.address(), "another"), 0);
  EXPECT_EQ(output, "another is not the name of this connection manager");
}

TEST_F(InterchangeControl, FailsWhenNoAddressAnswers) {
  EXPECT_EQ(init(test::closed_port()), 1);
  EXPECT_EQ(state.status, -1);
  EXPECT_EQ(state.interchange_failed, 1);
  EXPECT_EQ(state.interchange_result, 9);
}

TEST_F(InterchangeControl, ReportsAManagerNameThatCannotBeResolved) {
  home.set_parameters("names.preferred_servers = " + test::closed_port() + "\n");
  attach();
  EXPECT_EQ(Host::init(VXCTL_INTERCHANGE, "nosuch", nullptr, "cm1"), 1);
  EXPECT_EQ(state.interchange_result, 28);
  EXPECT_THAT(vxutil_err_format(*context),
              testing::HasSubstr("KTP 28: the name of the connection manager could not be"));
}

TEST_F(InterchangeControl, GivesUpOnANavigatorThatTricklesTheAddressOfTheManager) {
  using namespace std::chrono_literals;
  test::ConnectionManager manager("cm1");
  test::Navigator trickling({"--fault", "trickle", "--manager", "cm1=" + manager.address()});
  home.write("network/admin/ktpnav.zlk", "PREFERRED_NAVIGATORS = " + trickling.address() + "\n");
  // The default domain turns cm1 into cm1.world, the name under which this server holds the
  // address.
  const test::NamesServer names({.names = {{"cm1.world", manager.address()}}});
  home.set_parameters(
      "TARVIX.CALL_TIMEOUT = 1\nNAMES.DEFAULT_DOMAIN = world\n"
      "NAMES.PREFERRED_SERVERS = " +
      names.address() + "\n");

  // The context lives and ends on the thread that uses it.
  auto asked = std::async(std::launch::async, [this] {
    attach();
    const int result = Host::init(VXCTL_INTERCHANGE, "cm1", nullptr, "cm1");
    _VXCTLDEI_DEINIT(&state);
    // Cleared so that TearDown, which runs on the main thread, finds no control to free.
    state = {};
    context.reset();
    return result;
  });
  // Taken before the kill, because the kill also ends a waiting call and would hide the hang. Ten
  // seconds leaves ample room over the call time-out of 1 second.
  const bool ended = asked.wait_for(10s) == std::future_status::ready;
  trickling.kill();  // ends a request that still waits
  const int result = asked.get();

  ASSERT_TRUE(ended) << "still waiting for the navigator";
  // The names server, the next way to the manager's address, answers instead.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(output, "Tarvix connection manager for tests: version 1.0.0");
}

TEST_F(InterchangeControl, RefusesARequestTooLongForItsRoom) {
  // The address takes 30 characters besides its key; the request 60 more.
  for (const std::size_t key : {960, 1000}) {
    // A key of 960 makes an address of 990 characters and a request of 1050; a key of 1000 makes
    // 1030 and 1090. Both have to end in the same result.
    EXPECT_EQ(init("(ADDRESS=(PROTOCOL=ipc)(KEY=" + std::string(key, 'k') + "))"), 1);
    EXPECT_EQ(state.interchange_result, 38) << key;
    _VXCTLDEI_DEINIT(&state);
    state = {};
  }
}

TEST_F(InterchangeControl, ReadsTheLocalNameFromTheInterchangeFile) {
  // A name of one blank stands for the manager that intchg.zlk names, so without that file there
  // is nothing to call.
  EXPECT_EQ(init(" "), 1);
  EXPECT_EQ(state.interchange_result, 44) << "without intchg.zlk";
  _VXCTLDEI_DEINIT(&state);
  state = {};

  test::ConnectionManager manager("local");
  home.write("network/admin/intchg.zlk", "VXRELAYD_NAME = " + manager.address() + "\n");
  ASSERT_EQ(init(" ", "local"), 0);
  EXPECT_EQ(output, "Tarvix connection manager for tests: version 1.0.0");
}

TEST_F(InterchangeControl, TracesAsTheInterchangeFileSays) {
  test::ConnectionManager manager("cm1");
  home.write("network/admin/intchg.zlk",
             "TRACE_LEVEL_VXHCMD = 16\nTRACE_DIRECTORY_VXHCMD = " + home.path("work") +
                 "\nTRACE_FILE_VXHCMD = interchange\n");
  ASSERT_EQ(init(manager.address()), 0);
  // Read while the state is still open, so the lines must have reached the file by the end of
  // init.
  const std::string trace = home.read("work/interchange.trc");
  EXPECT_THAT(trace, testing::HasSubstr("nrgcmn: entry\n"));
  EXPECT_THAT(trace, testing::HasSubstr("nrgcmn: the returned response is:"));
}

}  // namespace
