// Whole requests through the public interfaces, against real peers, with the first allocation
// failing, then the second, and so on: every run must end in success or in a numbered error, and
// leave nothing behind (leaks are the sanitizer's to find).

#include <gmock/gmock.h>

#include <array>
#include <optional>
#include <string>

#include "tests/connect/connect_fixture.h"
#include "tests/support/allocations.h"
#include "tests/support/home.h"
#include "tests/support/listener.h"
#include "tests/support/names_server.h"
#include "vxctl/vxctl.h"
#include "vxlink/naming.h"
#include "vxobj/tests/network.h"
#include "vxutil/memory.h"
#include "vxutil/vxutil.h"

namespace {

using test::Connection;
using test::description;
using test::Listener;
using test::NamesServer;

/// Quick time-outs, and names servers that the test runs itself.
std::string names_server_parameters(const NamesServer& server) {
  return "NAMES.DEFAULT_DOMAIN = world\nNAMES.INITIAL_RETRY_TIMEOUT = 1\nTARVIX.CALL_TIMEOUT = 5\n"
         "NAMES.PREFERRED_SERVERS = (ADDRESS_LIST=" +
         server.address() + ")\n";
}

// A layer that runs out of memory reports its own failure, which the one above may wrap in its own:
// naming ends in "not resolved" (12154), routing in "no memory" (12200) or "every address tried"
// (12203), the connect interface in "no memory" (6403) or "no session" (12157). Some allocations
// only serve the trace and may fail unseen.
constexpr std::initializer_list<int> connect_failures = {0, 6403, 12154, 12157, 12200, 12203};

/// A connect by name whose data comes back, with no allocation of the test's own on the way.
int connect_and_exchange(std::string_view name) {
  Connection connection;
  if (const std::uint16_t result = connection.connect(name); result != 0) return result;
  std::array<std::uint8_t, 4> data = {'p', 'i', 'n', 'g'};
  const ztv_op_vector& operations = connection.operations();
  if (const std::uint16_t result =
          operations.send.call(&connection.handle(), 0, data.data(), data.size());
      result != 0) {
    return result;
  }
  data.fill(0);
  if (const std::uint16_t result =
          operations.receive.call(&connection.handle(), 0, data.data(), data.size());
      result != 0) {
    return result;
  }
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), "ping");
  return connection.disconnect();
}

TEST(Torture, ConnectByNameThroughTheNamesFile) {
  const test::Home home;
  const Listener listener;
  home.add_name("sales", description(listener.address()));
  home.set_parameters("NAMES.DIRECTORY_PATH = (KTPNAMES)\n");

  const std::size_t tried =
      test::fail_each_allocation([] { return connect_and_exchange("sales"); }, connect_failures);

  EXPECT_GT(tried, 20U);
}

TEST(Torture, ConnectByNameThroughANamesServer) {
  const test::Home home;
  const Listener listener;
  const NamesServer server({.names = {{"sales.world", description(listener.address())}}});
  home.set_parameters(names_server_parameters(server) + "NAMES.DIRECTORY_PATH = (ZNAMES)\n");

  const std::size_t tried =
      test::fail_each_allocation([] { return connect_and_exchange("sales"); }, connect_failures);

  EXPECT_GT(tried, 20U);
}

TEST(Torture, NamesServerQuery) {
  const test::Home home;
  const std::string sales = description("(ADDRESS=(PROTOCOL=tcp)(HOST=sales)(PORT=1521))");
  const NamesServer server({.names = {{"sales.world", sales}}});
  home.set_parameters(names_server_parameters(server));
  static constexpr vxutil_program_record record = {.flags = VXUTIL_SYSTEM_PARAMETERS};

  const std::size_t tried = test::fail_each_allocation(
      [&] {
        vxutil_global_context* context = nullptr;
        std::array<char, 256> reason{};
        if (const int result = vxutil_init(&context, &record, reason.data(), reason.size());
            result != 0) {
          return result;
        }
        std::array<char, 256> name{"sales"};
        std::uint16_t name_length = 0;
        std::array<char, 4096> address{};
        std::uint16_t address_length = 0;
        std::array<char, 256> qualified{};
        std::uint16_t qualified_length = 0;
        const int result =
            NNCIN2A(context, name.data(), name.size(), &name_length, address.data(), address.size(),
                    &address_length, qualified.data(), qualified.size(), &qualified_length);
        if (result == 0) {
          EXPECT_EQ(std::string_view(address.data(), address_length), sales);
          EXPECT_EQ(std::string_view(qualified.data(), qualified_length), "sales.world");
        }
        vxutil_term(context);
        return result;
      },
      // The names client's "no memory" (400), that of its message layer (1014, 1018) and the raise
      // of the context's region (3), or, when a stream or a request could not be made, "no server
      // sent a usable response" (405) or "no server answered" (409), or "could not start" (401).
      {0, 3, 400, 401, 405, 409, 1014, 1018});

  EXPECT_GT(tried, 20U);
}

/// Holds the allocation that is to fail while the test itself builds or drops a model.
class Unarmed {
 public:
  Unarmed() : armed_(vxutil::fail_allocation(0)) {}
  Unarmed(const Unarmed&) = delete;
  Unarmed& operator=(const Unarmed&) = delete;
  ~Unarmed() { (void)vxutil::fail_allocation(armed_); }

 private:
  std::size_t armed_;
};

/// A listener's status read through the management library by a host that calls it in a region of
/// its own, as a C host does. A failed request gives the number that its errors begin with.
struct StatusRequest {
  vxctl_state state{};

  static int run(void* argument) {
    auto& request = *static_cast<StatusRequest*>(argument);
    const char* text = nullptr;
    if (_VXCTLINI_INIT(request.state.context, VXCTL_LISTENER, &request.state, "control", nullptr,
                       nullptr, &text) != 0) {
      return request.first_error();
    }
    std::uint16_t length = 0;
    if (_VXCTLSRE_SEND_REQUEST(&request.state, nullptr, 0, listener_status, nullptr, &text,
                               &length) != 0) {
      return request.first_error();
    }
    return 0;
  }

  /// The request's own answer, 1, when recording the error was what ran out of memory.
  [[nodiscard]] int first_error() const {
    const int code = vxutil_err_code_at(state.context, 0);
    return code != 0 ? code : 1;
  }

  static constexpr std::uint16_t listener_status = 2;
};

TEST(Torture, ControlRequest) {
  const test::Home home;
  const Listener listener;
  home.set_parameters("control = " + listener.address() + "\n");
  static constexpr vxutil_program_record record = {
      .flags = VXUTIL_SYSTEM_PARAMETERS,
      .system_parameters = {.base = "tarvix", .extension = "zlk"}};

  const std::size_t tried = test::fail_each_allocation([] {
    vxutil_global_context* context = nullptr;
    std::array<char, 256> reason{};
    if (const int result = vxutil_init(&context, &record, reason.data(), reason.size());
        result != 0) {
      return result;
    }
    StatusRequest request;
    request.state.context = context;
    const int result = vxutil_err_protect(context, &StatusRequest::run, &request);
    if (request.state.control != nullptr) (void)_VXCTLDEI_DEINIT(&request.state);
    vxutil_term(context);
    return result;
  });

  EXPECT_GT(tried, 20U);
}

TEST(Torture, PropagationOfADeletion) {
  // A fresh model for each run, since a run that is carried out changes it.
  const std::size_t tried = test::fail_each_allocation(
      [] {
        std::optional<test::Network> net;
        test::Id east = 0, sales = 0, alpha = 0;
        {
          const Unarmed building;
          east = net.emplace().make_zone("east", test::root_zone);
          sales = net->make_community("sales", east);
          alpha = net->make_node("alpha", sales);
          (void)net->make_service(test::listener_class, alpha);
        }
        const int error = net->change(east, VXOBJ_DELETED).error;
        const Unarmed dropping;
        if (error == 0) {
          EXPECT_FALSE(net->exists(sales));
          EXPECT_FALSE(net->exists(alpha));
        }
        net.reset();
        return error;
      },
      // The lists' "no memory" (14), a list that could not grow (1001) and the raise of the host's
      // region (3).
      {0, 3, 14, 1001});

  EXPECT_GT(tried, 20U);
}

}  // namespace
