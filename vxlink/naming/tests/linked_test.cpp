// The build of the naming framework whose adapters are all linked in, beside the client network
// interface's build in the same process.

#include <dlfcn.h>
#include <gmock/gmock.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/home.h"
#include "vxlink/naming.h"
#include "vxutil/context.h"

namespace {

bool loaded(std::string_view library) {
  std::ostringstream maps;
  maps << std::ifstream("/proc/self/maps").rdbuf();
  return maps.str().find(library) != std::string::npos;
}

using CountFunction = int(vxutil_global_context*, std::uint16_t*);
using TeardownFunction = int(vxutil_global_context*);

class LinkedNaming : public testing::Test {
 protected:
  LinkedNaming() {
    // An adapter library in the directory adapter's place: only a loader would take it.
    home_.remove("lib/libvxnds.so");
    std::filesystem::create_symlink(TEST_ADAPTER, home_.path("lib/libvxnds.so"));
  }
  ~LinkedNaming() override {
    if (context_->naming) (void)_NNFSDEI(context_.get());
  }

  test::Home home_;
  static constexpr vxutil_program_record record = {.flags = VXUTIL_SYSTEM_PARAMETERS |
                                                            VXUTIL_LOCAL_PARAMETERS};
  vxutil::ContextUse context_ = *vxutil::attach(&record);
};

TEST_F(LinkedNaming, HasTwoAdaptersAndLoadsNoLibrary) {
  std::uint16_t count = 0;
  ASSERT_EQ(_NNFSGAN_GET_ADAPTER_NO(context_.get(), &count), 0);
  ASSERT_EQ(count, 2);
  std::array<nnf_service_name, 2> services{};
  ASSERT_EQ(_NNFSGIS_GET_INSTALLED_SERVICE(context_.get(), services.data()), 0);
  EXPECT_EQ(std::string(services[0].name, services[0].length), "KTPNAMES");
  EXPECT_EQ(std::string(services[1].name, services[1].length), "ZNAMES");
  EXPECT_FALSE(loaded("naming_test_adapter"));

  EXPECT_EQ(_NNFSDEI(context_.get()), 0);
  EXPECT_EQ(_NNFSDEI(context_.get()), 403);  // torn down once, with nothing left
}

TEST_F(LinkedNaming, LeavesTheLoadingBuildItsOwnTableInTheSameProcess) {
  void* vxlink = ::dlopen(VXLINK, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(vxlink, nullptr) << ::dlerror();
  auto* count_adapters =
      reinterpret_cast<CountFunction*>(::dlsym(vxlink, "_NNFSGAN_GET_ADAPTER_NO"));
  auto* teardown = reinterpret_cast<TeardownFunction*>(::dlsym(vxlink, "_NNFSDEI"));
  ASSERT_NE(count_adapters, nullptr);
  ASSERT_NE(teardown, nullptr);

  std::uint16_t linked = 0;
  ASSERT_EQ(_NNFSGAN_GET_ADAPTER_NO(context_.get(), &linked), 0);

  // The framework lives in a thread's context, so the loading build starts its own in another.
  std::uint16_t loading = 0;
  bool loaded_there = false;
  int torn_down = -1;
  std::thread([&] {
    const vxutil::ContextUse other = *vxutil::attach(&record);
    if (count_adapters(other.get(), &loading) != 0) return;
    loaded_there = loaded("naming_test_adapter");
    torn_down = teardown(other.get());
  }).join();
  ::dlclose(vxlink);

  EXPECT_EQ(loading, 3);
  EXPECT_TRUE(loaded_there);
  EXPECT_EQ(torn_down, 0);
  EXPECT_EQ(linked, 2);
  ASSERT_EQ(_NNFSGAN_GET_ADAPTER_NO(context_.get(), &linked), 0);
  EXPECT_EQ(linked, 2);
  EXPECT_FALSE(loaded("naming_test_adapter"));
}

}  // namespace
