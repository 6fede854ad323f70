// The adapter's entry, its vector, and the checks that connect makes before any server is started.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>

#include "tests/support/home.h"
#include "vxlsrv/tests/local_client.h"

namespace {

using test::Address;
using test::LoadedAdapter;
using test::LocalCall;

constexpr std::uint16_t unsupported = 504;

TEST(AdapterEntry, FillsTheDescriptorWithNameBannerAndVector) {
  const test::Home home;
  const LoadedAdapter adapter;

  ASSERT_EQ(adapter.entry_result, 0);
  EXPECT_STREQ(adapter.descriptor.name, "Zelkor Lorvane VXXPORT Protocol Adapter");
  EXPECT_EQ(adapter.descriptor.name_length, 39);
  const std::string banner = adapter.descriptor.banner.data();
  EXPECT_EQ(banner, "Zelkor Lorvane VXXPORT Protocol Adapter version 2.3.3.0.0 for Linux");
  EXPECT_EQ(adapter.descriptor.banner_length, banner.size());
  EXPECT_EQ(adapter.vector().write_again, adapter.vector().write);
  EXPECT_EQ(adapter.vector().read_again, adapter.vector().read);
}

TEST(AdapterVector, RefusingSlotsGive504AndTheOthersWhatTheySay) {
  const test::Home home;
  const LoadedAdapter adapter;
  const auto& slots = adapter.vector();
  vxxport_error error{};
  vxxport_connection handle{};
  handle.error = &error;
  const auto refused = [&error](int result) {
    const bool ok = result == -1 && error.number == unsupported;
    error = {};
    return ok;
  };

  EXPECT_TRUE(refused(slots.check_other(nullptr, nullptr, nullptr, &error)));
  EXPECT_TRUE(refused(slots.slot8(nullptr, nullptr, nullptr, nullptr, &error)));
  EXPECT_TRUE(refused(slots.slot10(nullptr, nullptr, nullptr, &error)));
  for (const auto slot : {slots.slot11[0], slots.slot11[1], slots.slot11[2], slots.slot15[0],
                          slots.slot15[1], slots.slot18, slots.slot23[0], slots.slot23[1]}) {
    EXPECT_TRUE(refused(slot(&handle)));
  }
  error = {1, 2, 3, 4};
  EXPECT_EQ(slots.slot14(&handle), -1);
  EXPECT_EQ(error.number, unsupported);
  EXPECT_EQ(error.system_code, 0);
  EXPECT_EQ(error.detail, 0);

  error = {1, 2, 3, 4};
  EXPECT_EQ(slots.fail(&handle), -1);
  EXPECT_EQ(error.number, 2) << "slot 17 leaves the record as it was";
  EXPECT_EQ(slots.noop(), 0);
}

TEST(AdapterVector, AddressCheckPassesOrGives503) {
  const test::Home home;
  const LoadedAdapter adapter;
  Address address("echo_server");
  vxxport_error error{};

  EXPECT_EQ(adapter.vector().check("kvq", nullptr, &address.record, &error), 0);
  EXPECT_EQ(adapter.vector().check(nullptr, nullptr, &address.record, &error), -1);
  EXPECT_EQ(error.number, 503);
}

struct RefusedConnect {
  const char* what;
  std::uint16_t type;
  std::uint16_t flags;
  const char* program;
  std::uint16_t number;
  bool released;  ///< the spawn word went back to the utility layer, which cleared it
};

// None of these gets as far as starting a server, so none needs one.
constexpr RefusedConnect refused_connects[] = {
    {"a flag outside the mask", 1, 0x02, "echo_server", 502, false},
    {"a flag of the mask that is not served", 1, 0x21, "echo_server", 504, false},
    {"no program", 1, 0, nullptr, 503, false},
    {"an empty program", 1, 0, "", 503, false},
    {"type 0", 0, 0, "echo_server", 502, true},
    {"type 5", 5, 0, "echo_server", 502, true},
    {"type 2", 2, 0, "echo_server", 504, true},
    {"type 3", 3, 0, "echo_server", 504, true},
    {"type 6", 6, 0, "echo_server", 516, false},
    {"type 4, even with an empty program", 4, 0, "", 0, true},
};

TEST(AdapterConnect, RefusesRequestsItCannotServe) {
  const test::Home home;
  const LoadedAdapter adapter;
  for (const auto& request : refused_connects) {
    SCOPED_TRACE(request.what);
    Address address(request.program != nullptr ? request.program : "");
    if (request.program == nullptr) address.record.program = nullptr;
    address.record.spawn = 7;
    LocalCall call;
    const vxlsrv_op_vector untouched{};
    call.vector = &untouched;

    EXPECT_EQ(call.connect(adapter, address, request.type, request.flags), -1);
    EXPECT_EQ(call.error.number, request.number);
    EXPECT_EQ(call.handle.adapter_connection, nullptr) << "no record is left in the handle";
    EXPECT_EQ(address.record.spawn, request.released ? 0 : 7);
    if (request.type == 6) {
      EXPECT_EQ(call.vector, &untouched) << "type 6 leaves the vector";
    }
  }
}

TEST(AdapterConnect, ATypeSevenConnectSucceedsWithoutAConnection) {
  const test::Home home;
  const LoadedAdapter adapter;
  Address address("echo_server");
  LocalCall call;
  const vxlsrv_op_vector untouched{};
  call.vector = &untouched;

  EXPECT_EQ(call.connect(adapter, address, vxlsrv_connect_none), 0);
  EXPECT_EQ(call.handle.adapter_connection, nullptr);
  EXPECT_EQ(call.vector, &untouched);
  EXPECT_TRUE(test::child_processes().empty());
}

TEST(AdapterConnect, FailsWithoutANumberOnASystemWithoutLocalServers) {
  const test::Home home;
  for (const char* system : {"3.1", "standard"}) {
    SCOPED_TRACE(system);
    ::setenv("ZELKOR_SYSTEM", system, 1);
    const LoadedAdapter adapter;
    ASSERT_EQ(adapter.entry_result, 0);
    Address address("echo_server");
    LocalCall call;

    EXPECT_EQ(call.connect(adapter, address), -1);
    EXPECT_EQ(call.error.number, 0);
    EXPECT_EQ(call.handle.adapter_connection, nullptr);
    EXPECT_TRUE(test::child_processes().empty());
  }
  ::unsetenv("ZELKOR_SYSTEM");
}

}  // namespace
