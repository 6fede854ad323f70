#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "tests/support/home.h"
#include "tests/support/listener.h"
#include "vxxport/transport.h"
#include "vxxport/vxxport.h"

namespace vxxport {
namespace {

vxutil::Binding parsed(std::string_view text) {
  auto tree = vxutil_nv_parse(text);
  EXPECT_TRUE(tree) << text;
  return tree ? *tree : vxutil::Binding("EMPTY");
}

TEST(Address, HandlerTellsWhatAnAdapterCanCall) {
  const struct {
    std::string_view text;
    int number;
  } cases[] = {
      {"(ADDRESS=(PROTOCOL=tcp)(HOST=127.0.0.1)(PORT=1521))", 0},
      {"(ADDRESS=(PROTOCOL=TCP)(HOST=db)(PORT=65535))", 0},
      {"(ADDRESS=(PROTOCOL=ipc)(KEY=sales))", 0},
      {"(ADDRESS=(PROTOCOL=kvq)(PROGRAM=server)(ARGS='-x'))", 0},
      {"(ADDRESS=(HOST=db)(PORT=1521))", 12533},
      {"(ADDRESS=(PROTOCOL=tcp)(PORT=1521))", 12533},
      {"(ADDRESS=(PROTOCOL=tcp)(HOST=db)(PORT=0))", 12533},
      {"(ADDRESS=(PROTOCOL=tcp)(HOST=db)(PORT=65536))", 12533},
      {"(ADDRESS=(PROTOCOL=tcp)(HOST=db)(PORT=+15))", 12533},
      {"(ADDRESS=(PROTOCOL=tcp)(HOST=db)(PORT=(X=1)))", 12533},
      {"(ADDRESS=(PROTOCOL=ipc)(KEY=))", 12533},
      {"(ADDRESS=(PROTOCOL=kvq)(PROGRAM=../bin/sh))", 12533},
      {"(ADDRESS=(PROTOCOL=kvq)(PROGRAM=..))", 12533},
      {"(ADDRESS=(PROTOCOL=spx)(HOST=db))", 12538},
      {"(DESCRIPTION=(PROTOCOL=tcp)(HOST=db)(PORT=1))", 12533},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vxxport_address_node_handler(parsed(c.text)), c.number) << c.text;
  }
}

TEST(Address, ServiceListNeedsEveryChildUsable) {
  EXPECT_EQ(vxxport_service_list_node_handler(parsed(
                "(SERVICE_LIST=(ADDRESS=(PROTOCOL=ipc)(KEY=a))(ADDRESS=(PROTOCOL=ipc)(KEY=b)))")),
            0);
  EXPECT_EQ(vxxport_service_list_node_handler(
                parsed("(SERVICE_LIST=(ADDRESS=(PROTOCOL=ipc)(KEY=a))(ADDRESS=(PROTOCOL=x)))")),
            12538);
  EXPECT_EQ(vxxport_service_list_node_handler(parsed("(SERVICE_LIST=)")), 12533);
  EXPECT_EQ(vxxport_service_list_node_handler(parsed("(ADDRESS=(PROTOCOL=ipc)(KEY=a))")), 12533);
}

TEST(Adapters, TableListsEachAdapterWithItsLibrary) {
  ASSERT_EQ(vxxport_adapter_count, 3);
  EXPECT_STREQ(vxxport_adapter_table[0].name, "tcp");
  EXPECT_STREQ(vxxport_adapter_table[1].name, "ipc");
  EXPECT_STREQ(vxxport_adapter_table[2].name, "kvq");
  EXPECT_STREQ(vxxport_adapter_table[2].library, "vxlsrv");
  EXPECT_EQ(vxxport_adapter_table[3].name, nullptr);
  const test::Home home;
  EXPECT_THAT(adapter_version(1),
              ::testing::StartsWith("TCP/IP VXXPORT Protocol Adapter version 2.3.3"));
  EXPECT_EQ(adapter_version(3),
            "Zelkor Lorvane VXXPORT Protocol Adapter version 2.3.3.0.0 for Linux");
  EXPECT_EQ(adapter_version(4), "");
}

TEST(Ipc, KeyBecomesOneLowerCaseEntryOfTheRuntimeDirectory) {
  const test::Home home;
  EXPECT_EQ(ipc_path("Sales"), home.path("run/ipc/sales"));
  EXPECT_EQ(ipc_path("../x"), home.path("run/ipc/%2e.%2fx"));
}

/// A socket that listens on 127.0.0.1 only, and its port.
struct LoopbackSocket {
  sys::Descriptor socket{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  int port = 0;

  LoopbackSocket() {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    EXPECT_EQ(::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(::listen(socket.get(), 4), 0);
    EXPECT_EQ(::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &size), 0);
    port = ntohs(address.sin_port);
  }
};

TEST(Tcp, TriesEachAddressOfTheHostInTurn) {
  const LoopbackSocket live;
  // localhost is ::1 as well as 127.0.0.1; nothing listens on the first.
  const auto opened = open(
      parsed("(ADDRESS=(PROTOCOL=tcp)(HOST=localhost)(PORT=" + std::to_string(live.port) + "))"),
      sys::Deadline::after(std::chrono::seconds(30)));
  ASSERT_TRUE(opened) << opened.failure.number;
  EXPECT_EQ(opened.channel.peer, "127.0.0.1:" + std::to_string(live.port));
  EXPECT_EQ(opened.channel.protocol, Protocol::tcp);
}

TEST(Tcp, ClosedPortHasNobodyListening) {
  const auto opened =
      open(parsed(test::closed_port()), sys::Deadline::after(std::chrono::seconds(30)));
  EXPECT_FALSE(opened);
  EXPECT_EQ(opened.failure.number, 12541);
  EXPECT_EQ(opened.failure.secondary, static_cast<std::uint16_t>(Step::connect));
  EXPECT_FALSE(opened.channel.descriptor);
}

TEST(Ipc, KeyWithoutListenerHasNobodyListening) {
  const test::Home home;
  const auto opened = open(parsed("(ADDRESS=(PROTOCOL=ipc)(KEY=nobody))"), sys::Deadline::never());
  EXPECT_EQ(opened.failure.number, 12541);
}

TEST(Kvq, MissingAdapterLibraryMeansNoSuchProtocol) {
  const test::Home home;
  home.remove("lib/libvxlsrv.so");
  const auto opened =
      open(parsed("(ADDRESS=(PROTOCOL=kvq)(PROGRAM=server))"), sys::Deadline::never());
  EXPECT_EQ(opened.failure.number, 12538);
}

}  // namespace
}  // namespace vxxport
