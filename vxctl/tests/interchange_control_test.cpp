#include <gmock/gmock.h>

#include <string>

#include "tests/support/home.h"
#include "tests/support/interchange.h"
#include "tests/support/listener.h"
#include "vxctl/vxctl.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"

namespace {

class InterchangeControl : public testing::Test {
 protected:
  int init(const std::string& name, const char* extra = "cm1") {
    const char* text = nullptr;
    const int result = _VXCTLINI_INIT(context.get(), VXCTL_INTERCHANGE, &state, name.c_str(),
                                      nullptr, extra, &text);
    output = text != nullptr ? text : "";
    return result;
  }
  int send(std::uint16_t id) {
    const char* text = nullptr;
    std::uint16_t length = 0;
    const int result = _VXCTLSRE_SEND_REQUEST(&state, nullptr, 0, id, nullptr, &text, &length);
    output = text != nullptr ? std::string(text, length) : std::string();
    return result;
  }
  void TearDown() override {
    if (state.control != nullptr) _VXCTLDEI_DEINIT(&state);
  }

  test::Home home;
  vxutil::ContextUse context = *vxutil::attach();
  vxctl_state state{};
  std::string output;
};

TEST_F(InterchangeControl, AsksTheConnectionManagerAtTheAddressThatAnswers) {
  test::ConnectionManager manager("cm1");
  ASSERT_EQ(init(test::address_list({test::closed_port(), manager.address()})), 0);
  EXPECT_EQ(output, "Tarvix connection manager for tests: version 1.0.0");

  EXPECT_EQ(send(42), 0);
  EXPECT_EQ(output, "cm1 is running");
  EXPECT_EQ(state.interchange_failed, 0);

  const vxctl_list_entry* list = nullptr;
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

TEST_F(InterchangeControl, ReadsTheLocalNameFromTheInterchangeFile) {
  EXPECT_EQ(init(" "), 1);
  EXPECT_EQ(state.interchange_result, 44) << "without intchg.zlk";
  _VXCTLDEI_DEINIT(&state);
  state = {};

  test::ConnectionManager manager("local");
  home.write("network/admin/intchg.zlk", "VXRELAYD_NAME = " + manager.address() + "\n");
  ASSERT_EQ(init(" ", "local"), 0);
  EXPECT_EQ(output, "Tarvix connection manager for tests: version 1.0.0");
}

}  // namespace
