// The rules of the service classes, the profile and the protocol addresses that they own.
#include <gtest/gtest.h>

#include "vxobj/tests/network.h"

namespace test {
namespace {

constexpr int16_t interchange_class = 16;

// Slot g of the dependent's class, asked about a change of `changed` (of class `changed_class`).
int16_t react(Host& host, Id dependent, Id changed, int16_t changed_class, uint16_t change,
              uint16_t options = 0) {
  return _VXOBJCGMI(nullptr, _NMOGIC(host.store(), dependent))
      ->g(nullptr, host.store(), dependent, changed, changed_class, change, options);
}

TEST(ServiceClasses, TellWhenADeletedAddressWasOneTooMany) {
  struct Case {
    int16_t class_id;
    std::size_t addresses;
    int16_t answer;
  } cases[] = {
      {listener_class, 1, 650},    {listener_class, 2, VXOBJ_UPDATE_DEPENDENT},
      {server_class, 1, 1},        {server_class, 2, VXOBJ_UPDATE_DEPENDENT},
      {interchange_class, 2, 600}, {interchange_class, 3, VXOBJ_UPDATE_DEPENDENT},
  };
  Network net;
  const Id alpha = net.make_node("alpha", net.make_community("sales", default_zone));
  for (const auto& c : cases) {
    const Id service = _NMONIN(net.store(), c.class_id);
    std::vector<Id> held;
    for (std::size_t i = 0; i < c.addresses; ++i) held.push_back(_NMONIN(net.store(), tcp_class));
    net.set_ids(service, addresses, held);
    net.set_id(service, node, alpha);
    EXPECT_EQ(react(net, service, held.front(), 7, VXOBJ_DELETED), c.answer)
        << c.class_id << " with " << c.addresses;
  }
}

}  // namespace
}  // namespace test
