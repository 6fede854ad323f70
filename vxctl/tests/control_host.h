#pragma once

// What the tests of the control library share: a host with one state, over a context of its own
// that reads the home's parameter file.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/home.h"
#include "vxctl/vxctl.h"
#include "vxutil/context.h"

namespace vxctl_test {

class Host : public testing::Test {
 protected:
  /// Reads the parameter file of the home as it is now, and logs into the home's tarvix.log.
  void attach();
  /// _VXCTLINI_INIT; its answer goes into `output`.
  int init(std::uint16_t service, const std::string& name, const char* password = nullptr,
           const char* extra = nullptr);
  /// _VXCTLSRE_SEND_REQUEST with a password of its own when one is given; its answer goes into
  /// `output`.
  int send(std::uint16_t id, const char* value = nullptr, const char* password = nullptr);
  void TearDown() override;

  test::Home home;
  vxutil::ContextUse context;
  vxctl_state state{};
  std::string output;
};

}  // namespace vxctl_test
