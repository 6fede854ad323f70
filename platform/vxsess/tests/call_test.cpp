/*
 * Places calls with Caller against two kinds of far end and checks the result, the reply and the
 * numbers in the error record. test::Listener plays a listener whose behaviour is set by options,
 * while BarePeer runs on a second thread and compares or writes exact bytes. Failing calls return
 * -1, and the reason is then read from the connection's error record, or from a record that the
 * test passes itself. The last tests cover the adapter table and the conversion of errors to
 * records and text.
 */
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <thread>

#include "platform/vxsess/tests/caller.h"
#include "tests/support/allocations.h"
#include "tests/support/listener.h"

namespace vxsess::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(Call, CarriesDataBothWaysOverEachTransport) {
  for (const char* protocol : {"tcp", "ipc"}) {
    Caller caller;
    const test::Listener listener(
        {.protocol = protocol, .reply = "(ACCEPTED=yes)", .buffer_size = 4096});
    vxsess_connection connection;
    std::string reply;
    vxsess_connect_info info;
    ASSERT_EQ(caller.call(connection, listener.address(), "(CONNECT_DATA=(SID=x))", &reply, &info),
              0)
        << protocol << " " << connection.error.session_error;
    EXPECT_EQ(reply, "(ACCEPTED=yes)");
    // The size given to the listener comes back through info, so this shows that the caller takes
    // over the far end's figure.
    EXPECT_EQ(info.buffer_size, 4096);

    ASSERT_EQ(send_text(connection, "hello"), 0);
    EXPECT_EQ(receive_text(connection, 5), "hello");
    EXPECT_EQ(vxsess_disconnect(connection, 0), 0);
    EXPECT_FALSE(connection.connected());
  }
}

/// A peer on a bare socket, to see the bytes on the wire as they are.
class BarePeer {
 public:
  // The port is left at zero, so the kernel picks a free one and getsockname reads it back for the
  // address text. Listening starts here, so a caller can connect before accept() runs.
  BarePeer() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(::bind(listening_.get(), reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(::listen(listening_.get(), 1), 0);
    EXPECT_EQ(::getsockname(listening_.get(), reinterpret_cast<sockaddr*>(&address), &size), 0);
    address_ =
        "(ADDRESS=(PROTOCOL=tcp)(HOST=127.0.0.1)(PORT=" + std::to_string(ntohs(address.sin_port)) +
        "))";
  }

  [[nodiscard]] const std::string& address() const { return address_; }

  /// Takes the call that is waiting.
  void accept() {
    call_ = sys::Descriptor(::accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC));
  }

  // Blocks until count bytes have come, because one recv may return only part of a frame. If the
  // line ends or fails first, the shorter string makes the caller's comparison fail.
  [[nodiscard]] std::string read(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t have = 0; have < count;) {
      const ssize_t got = ::recv(call_.get(), bytes.data() + have, count - have, 0);
      if (got <= 0) return bytes.substr(0, have);
      have += static_cast<std::size_t>(got);
    }
    return bytes;
  }
  // MSG_NOSIGNAL turns a write to a closed line into an error return, where SIGPIPE would end the
  // test process.
  void write(std::string_view bytes) {
    ::send(call_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }

 private:
  sys::Descriptor listening_{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  sys::Descriptor call_;
  std::string address_;
};

TEST(Call, WireCarriesTheFramesAsWritten) {
  Caller caller;
  BarePeer peer;
  // The far end needs its own thread, since the call below does not return until the accept has
  // been written.
  std::thread far_end([&] {
    peer.accept();
    // One type byte, a three-byte length and the body: 0x0b is 11, two bytes plus the nine of
    // "(SID=abc)", so 15 in all. The explicit length keeps the string from ending at the first
    // NUL.
    EXPECT_EQ(peer.read(15), std::string("\x02\x00\x00\x0b\x7f\xff(SID=abc)", 15));
    // The body 0x0200 is 512, the buffer size expected in info below.
    peer.write(std::string("\x03\x00\x00\x02\x02\x00", 6));
    // Two frames in one read: "hi" as type 1 takes 4 + 2 bytes, and the marker of type 0x11 (17)
    // takes 4 + 1.
    EXPECT_EQ(peer.read(11), std::string("\x01\x00\x00\x02hi\x11\x00\x00\x01\x01", 11));
  });
  vxsess_connection connection;
  vxsess_connect_info info;
  // Filled beforehand so that the empty reply is seen to be written, not just left over.
  std::string reply = "unchanged";
  ASSERT_EQ(caller.call(connection, peer.address(), "(SID=abc)", &reply, &info), 0);
  EXPECT_EQ(info.buffer_size, 512);
  EXPECT_EQ(reply, "");
  std::uint16_t count = 2;
  std::uint8_t type = 1;
  // Sent without the push flag; the marker that follows must not overtake these two bytes.
  ASSERT_EQ(vxsess_data_op(connection, DataOp::send, const_cast<char*>("hi"), &count, &type, 0), 0);
  ASSERT_EQ(send_marker(connection, Marker::break_), 0);
  far_end.join();
}

// 0x01ff is 511, one less than the 512 that the test above sees accepted. The call fails with the
// general number 12560, and the secondary number 12570 tells that the frame was at fault.
TEST(Call, AcceptOfTooSmallAFrameIsNoAnswer) {
  Caller caller;
  BarePeer peer;
  std::thread far_end([&] {
    peer.accept();
    (void)peer.read(6);
    peer.write(std::string("\x03\x00\x00\x02\x01\xff", 6));  // 511 bytes
  });
  vxsess_connection connection;
  EXPECT_EQ(caller.call(connection, peer.address()), -1);
  EXPECT_EQ(connection.error.session_error, 12560);
  EXPECT_EQ(connection.error.session_secondary, 12570);
  far_end.join();
}

// Calls vxsess_connect directly, because Caller::call allocates an area of its own and that
// allocation would be made to fail too. The body yields 0 when the line opens and closes, or else
// the session error, for which 12560 is the one number listed.
TEST(Call, RunningOutOfMemoryFailsTheCallCleanly) {
  Caller caller;
  const test::Listener listener;
  const std::string address = listener.address();
  // The buffer only points into address, which therefore has to outlive each run of the body.
  const nri_buffer to{static_cast<std::uint16_t>(address.size()), 0,
                      const_cast<char*>(address.data())};
  const std::size_t tried = test::fail_each_allocation(
      [&] {
        vxsess_connection connection;
        if (vxsess_connect(caller.session(), connection, to, nullptr, nullptr, nullptr, nullptr) !=
            0) {
          return int{connection.error.session_error};
        }
        return vxsess_disconnect(connection, 0);
      },
      {12560});
  // Guards against a pass in which hardly any allocation was made to fail.
  EXPECT_GT(tried, 3U);
}

// The call returns -1, yet the text of the refusal still reaches the caller.
TEST(Call, RefusalHandsBackTheReply) {
  Caller caller;
  const test::Listener listener({.refusal = "(DESCRIPTION=(ERR=12514))"});
  vxsess_connection connection;
  std::string reply;
  EXPECT_EQ(caller.call(connection, listener.address(), "(CONNECT_DATA=(SID=x))", &reply), -1);
  EXPECT_EQ(connection.error.session_error, 12564);
  EXPECT_EQ(reply, "(DESCRIPTION=(ERR=12514))");
  EXPECT_FALSE(connection.connected());
}

// Caller::call offers an area of 2048 bytes. One is kept for the closing NUL, so 2047 of the 3000
// characters arrive.
TEST(Call, ReplyIsCutToTheCallersBuffer) {
  Caller caller;
  const test::Listener listener({.refusal = std::string(3000, 'r')});
  vxsess_connection connection;
  std::string reply;
  EXPECT_EQ(caller.call(connection, listener.address(), {}, &reply), -1);
  EXPECT_EQ(reply, std::string(2047, 'r'));
}

// For a ping, -1 with 12564 is the expected outcome, and the answer itself is in the text of the
// refusal.
TEST(Call, PingIsAnsweredWithARefusal) {
  Caller caller;
  const test::Listener listener;
  vxsess_connection connection;
  std::string reply;
  EXPECT_EQ(caller.call(connection, listener.address(), "(CONNECT_DATA=(COMMAND=ping))", &reply),
            -1);
  EXPECT_EQ(connection.error.session_error, 12564);
  EXPECT_THAT(reply, HasSubstr("(VSNNUM=36712448)"));
}

// The closed port stands first in each of the three address forms, so success means that the call
// went on to the next entry. The forms are an address list, a list of descriptions, and one
// description holding a list followed by a single address.
TEST(Call, MovesOnFromAClosedPortToAListener) {
  Caller caller;
  const test::Listener live;
  vxsess_connection connection;
  EXPECT_EQ(caller.call(connection, test::address_list({test::closed_port(), live.address()})), 0);
  EXPECT_EQ(caller.call(connection, live.address()), -1);  // already connected
  // A new record is needed for each form, as a connected one is turned down.
  vxsess_connection listed;
  EXPECT_EQ(caller.call(listed, "(DESCRIPTION_LIST=(DESCRIPTION=" + test::closed_port() +
                                    ")(DESCRIPTION=" + live.address() + "))"),
            0);
  vxsess_connection described;
  EXPECT_EQ(caller.call(described, "(DESCRIPTION=" + test::address_list({test::closed_port()}) +
                                       live.address() + "(CONNECT_DATA=(SID=x)))"),
            0);
}

TEST(Call, NobodyListeningIsReportedWithTheTransportStep) {
  Caller caller;
  vxsess_connection connection;
  // With a record passed in, the failure is written there and not into connection.error, which is
  // checked to be still zero at the end.
  vxsess_error error;
  error.routing_error = 12203;  // the routing code's word is left alone
  const std::string address = test::address_list({test::closed_port(), test::closed_port()});
  const nri_buffer to{static_cast<std::uint16_t>(address.size()), 0,
                      const_cast<char*>(address.data())};
  EXPECT_EQ(vxsess_connect(caller.session(), connection, to, nullptr, nullptr, nullptr, &error),
            -1);
  EXPECT_EQ(error.routing_error, 12203);
  EXPECT_EQ(error.session_error, 12541);
  EXPECT_EQ(error.transport_error, 12541);
  EXPECT_EQ(error.transport_secondary, static_cast<int>(vxxport::Step::connect));
  EXPECT_NE(error.system_error, 0);
  EXPECT_EQ(connection.error.session_error, 0);  // the caller named its own record
}

TEST(Call, SilentPeerTimesOut) {
  Caller caller("TARVIX.CALL_TIMEOUT = 1\n");
  const test::Listener silent({.fault = "silent"});
  vxsess_connection connection;
  EXPECT_EQ(caller.call(connection, silent.address()), -1);
  EXPECT_EQ(connection.error.session_error, 12535);
}

TEST(Call, PeerThatDoesNotAnswerProperlyIsNoListener) {
  // Closing without an answer and answering with nonsense end in the same number.
  for (const char* fault : {"hangup", "garbage"}) {
    Caller caller;
    const test::Listener listener({.fault = fault});
    vxsess_connection connection;
    EXPECT_EQ(caller.call(connection, listener.address()), -1) << fault;
    EXPECT_EQ(connection.error.session_error, 12560) << fault;
  }
}

TEST(Call, RequiredSecurityFailsBeforeAnyByteIsSent) {
  for (const char* key : {"TARVIX.ENCRYPTION_CLIENT", "TARVIX.CRYPTO_CHECKSUM_CLIENT"}) {
    Caller caller(std::string(key) + " = required\n");
    // Had the call waited for this listener, it would have ended as a timeout (12535) and not with
    // 12690.
    const test::Listener silent({.fault = "silent"});  // would time the call out
    vxsess_connection connection;
    EXPECT_EQ(caller.call(connection, silent.address()), -1);
    EXPECT_EQ(connection.error.session_error, 12690) << key;
  }
  // The value "accepted" leaves encryption optional, so the call goes through.
  Caller accepted("TARVIX.ENCRYPTION_CLIENT = ACCEPTED\n");
  const test::Listener listener;
  vxsess_connection connection;
  EXPECT_EQ(accepted.call(connection, listener.address()), 0);
}

TEST(Call, UnusableAddressesFailAtOnce) {
  Caller caller;
  // 12533 stands for text that gives no complete address: no address at all, a description without
  // one, or tcp without a port. An unknown protocol gets 12538.
  const struct {
    std::string_view address;
    int number;
  } cases[] = {
      {"not an address", 12533},
      {"(DESCRIPTION=(CONNECT_DATA=(SID=x)))", 12533},
      {"(ADDRESS=(PROTOCOL=tcp)(HOST=127.0.0.1))", 12533},
      {"(ADDRESS=(PROTOCOL=decnet)(NODE=x))", 12538},
      {"(ADDRESS=(PROTOCOL=kvq)(PROGRAM=server))", 12560},  // no such local server
  };
  for (const auto& c : cases) {
    vxsess_connection connection;
    EXPECT_EQ(caller.call(connection, c.address), -1) << c.address;
    EXPECT_EQ(connection.error.session_error, c.number) << c.address;
  }
}

TEST(Call, AddressMayEndWithItsNul) {
  Caller caller;
  const test::Listener listener;
  std::string address = listener.address();
  // The NUL is now counted in size(), so the length handed to vxsess_connect includes it.
  address.push_back('\0');
  vxsess_connection connection;
  EXPECT_EQ(caller.call(connection, address), 0);
}

// Rows count from 1 to 3, so 0 and 4 are the nearest numbers outside the table. The error number
// is returned directly here, not as -1 with a record.
TEST(Adapters, InformationCoversEachRowOfTheTable) {
  Caller caller;
  std::string text;
  EXPECT_EQ(vxsess_adapter_info(caller.session(), 1, AdapterItem::name, text), 0);
  EXPECT_EQ(text, "tcp");
  EXPECT_EQ(vxsess_adapter_info(caller.session(), 2, AdapterItem::version, text), 0);
  EXPECT_THAT(text, StartsWith("IPC VXXPORT Protocol Adapter version 2.3.3.0.0"));
  EXPECT_EQ(vxsess_adapter_info(caller.session(), 3, AdapterItem::name, text), 0);
  EXPECT_EQ(text, "kvq");
  EXPECT_EQ(vxsess_adapter_info(caller.session(), 4, AdapterItem::name, text), 12562);
  EXPECT_EQ(vxsess_adapter_info(caller.session(), 0, AdapterItem::name, text), 12562);
}

TEST(Errors, FailureBecomesARecordAndAText) {
  Caller caller;
  vxutil_error_record record;
  // When both numbers are set the session error wins over the routing error; the routing error is
  // used when it stands alone, as in the next case.
  vxsess_error_to_record({.routing_error = 12204, .session_error = 12564}, record);
  EXPECT_TRUE(record.code.is({4, 12564}));
  vxsess_error_to_record({.routing_error = 12211}, record);
  EXPECT_TRUE(record.code.is({4, 12211}));

  auto context = *vxutil::attach();
  context->log.open(caller.home().path("work/session.log"));
  vxsess_error_print(*context, context->log, 12564);
  EXPECT_THAT(caller.home().read("work/session.log"),
              HasSubstr("12564: the far end refused the connection"));
}

}  // namespace
}  // namespace vxsess::testing
