#include <gmock/gmock.h>

#include "tests/support/allocations.h"
#include "tests/support/home.h"
#include "vxctl/snmp/snmp.h"
#include "vxlink/names/tests/wire.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"

namespace {

using names_test::hex;
using names_test::octets;
using names_test::Wire;
using testing::HasSubstr;
using testing::Not;

// 1.3.6.1.2.1.1.3.0, the system up-time, as an OBJECT IDENTIFIER element.
constexpr const char* uptime_name = "06 08 2b 06 01 02 01 01 03 00";

nmp_variable variable(nmp_syntax syntax, std::uint32_t number = 0, std::string octets = {},
                      std::uint8_t flags = 0) {
  nmp_variable made;
  made.name.arcs = {1, 3, 6, 1, 2, 1, 1, 3, 0};
  made.syntax = syntax;
  made.number = number;
  made.octets = std::move(octets);
  made.flags = flags;
  return made;
}

class SnmpMessage : public testing::Test {
 protected:
  int send(nmp_message& message) {
    wire.written.clear();
    return nmpipmsg_put_message(context, *codec, message);
  }
  [[nodiscard]] std::string written() const { return hex(wire.written); }
  int receive(std::string_view input) {
    wire = Wire{};
    codec = wire.codec(context);
    wire.incoming = octets(input);
    return nmpigms_get_message(context, *codec, received);
  }
  // A GetResponse of request 1 with one binding of the up-time's name and the value given.
  int receive_value(std::string_view value, std::string_view status = "02 01 00 02 01 00") {
    const std::string bind = std::string(uptime_name) + " " + std::string(value);
    const std::size_t bind_length = octets(bind).size();
    const std::size_t list_length = bind_length + 2;
    const std::size_t pdu_length = 3 + octets(status).size() + list_length + 2;
    const std::size_t message_length = 3 + 8 + pdu_length + 2;
    char heads[128];
    std::snprintf(heads, sizeof heads,
                  "30 %02zx 02 01 00 04 06 70 75 62 6c 69 63 a2 %02zx 02 01 01 ", message_length,
                  pdu_length);
    char lists[32];
    std::snprintf(lists, sizeof lists, " 30 %02zx 30 %02zx ", list_length, bind_length);
    return receive(std::string(heads) + std::string(status) + lists + bind);
  }

  test::Home home;
  vxutil_global_context context;
  Wire wire;
  vxutil::Owned<npl_context> codec = wire.codec(context);
  vxutil::Owned<nmp_message> received;
};

// Worked out by hand from the message syntax of SNMP version 1 and the basic encoding rules:
//   30 26                      Message, 38 octets
//     02 01 00                 version 0
//     04 06 "public"           community
//     a0 19                    [0] GetRequest-PDU, 25 octets
//       02 01 01               request-id
//       02 01 00  02 01 00     error-status, error-index
//       30 0e 30 0c            VarBindList, VarBind
//         06 08 2b 06 01 02 01 01 03 00   name 1.3.6.1.2.1.1.3.0
//         05 00                           value NULL
TEST_F(SnmpMessage, WritesAGetRequestAsTheStandardEncodesIt) {
  nmp_message message;
  message.community = "public";
  message.variables.push_back(variable(nmp_null));

  ASSERT_EQ(send(message), 0);

  EXPECT_EQ(written(),
            "30 26 02 01 00 04 06 70 75 62 6c 69 63 a0 19 02 01 01 02 01 00 02 01 00 30 0e 30 0c "
            "06 08 2b 06 01 02 01 01 03 00 05 00");
  EXPECT_EQ(wire.flushes, 1);
}

TEST_F(SnmpMessage, NumbersRequestsOfAContextFromOne) {
  nmp_message first;
  nmp_message second;
  nmp_message numbered;
  numbered.request_id = 0x80000000;
  numbered.version = 3;

  ASSERT_EQ(send(first), 0);
  ASSERT_EQ(send(numbered), 0);
  EXPECT_THAT(written(), HasSubstr("02 01 00 04 00 a0 0f 02 05 00 80 00 00 00 "))
      << "an id with the top bit set takes five octets, and the version is always 0";
  ASSERT_EQ(send(second), 0);

  EXPECT_EQ(first.request_id, 1U);
  EXPECT_EQ(second.request_id, 2U);
  EXPECT_EQ(numbered.request_id, 0x80000000U);
  EXPECT_EQ(numbered.version, 0U);
}

TEST_F(SnmpMessage, WritesEachSyntaxAsItsType) {
  const struct {
    nmp_variable value;
    const char* octets;
  } cases[] = {
      {variable(nmp_number, 5), "02 01 05"},
      {variable(nmp_number, static_cast<std::uint32_t>(-1)), "02 01 ff"},
      {variable(nmp_number, 128), "02 02 00 80"},
      {variable(nmp_number, static_cast<std::uint32_t>(-129)), "02 02 ff 7f"},
      {variable(nmp_number, 0x80000000), "02 04 80 00 00 00"},
      {variable(nmp_octet_string, 0, "ab", nmp_flag_text), "04 02 61 62"},
      {variable(nmp_octet_string, 0, "ab"), "16 02 61 62"},
      {variable(nmp_ip_address, 0, {"\x7f\0\0\x01", 4}), "40 04 7f 00 00 01"},
      {variable(nmp_counter, 0x80000000), "41 05 00 80 00 00 00"},
      {variable(nmp_gauge, 7), "42 01 07"},
      {variable(nmp_time_ticks, 100), "43 01 64"},
      {variable(nmp_opaque, 0, "\x01"), "44 01 01"},
      {variable(nmp_received_null), "05 00"},
      {variable(nmp_abstract), "05 00"},
  };
  for (const auto& [value, expected] : cases) {
    nmp_message message;
    message.request_id = 1;
    message.pdu_type = nmp_set_request;
    message.variables.push_back(value);
    ASSERT_EQ(send(message), 0);
    EXPECT_THAT(written(), testing::EndsWith(std::string(uptime_name) + " " + expected));
    EXPECT_THAT(written(), HasSubstr(" a3 ")) << "a SetRequest is [3]";
  }
}

TEST_F(SnmpMessage, RaisesForAnUnknownSyntaxAndStaysUsable) {
  nmp_message message;
  message.variables.push_back(variable(static_cast<nmp_syntax>(11)));
  const int result =
      vxutil::protect(context, vxutil::error::no_memory, [&] { return send(message); });
  EXPECT_EQ(result, nmp::error::bad_value);
  EXPECT_TRUE(wire.written.empty());

  message.variables[0].syntax = nmp_null;
  ASSERT_EQ(send(message), 0);
  EXPECT_THAT(written(), testing::StartsWith("30 20 "));
}

TEST_F(SnmpMessage, ReportsAFailedWriteAsAnIoFailure) {
  nmp_message message;
  wire.failure = 12537;
  EXPECT_EQ(send(message), nmp::error::io_failure);
  EXPECT_TRUE(context.errors.top().is(nmp::error::io_failure));
}

TEST_F(SnmpMessage, ReadsEachValueType) {
  const struct {
    const char* value;
    nmp_syntax syntax;
    std::uint32_t number;
    std::string octets;
    std::uint8_t flags;
  } cases[] = {
      {"02 01 ff", nmp_number, static_cast<std::uint32_t>(-1), "", 0},
      {"02 04 80 00 00 00", nmp_number, 0x80000000, "", 0},
      {"02 02 00 80", nmp_number, 128, "", 0},
      {"04 02 61 62", nmp_octet_string, 0, "ab", nmp_flag_text},
      {"16 02 61 62", nmp_octet_string, 0, "ab", 0},
      {"05 00", nmp_received_null, 0, "", 0},
      {"40 04 0a 00 00 01", nmp_ip_address, 0, {"\x0a\0\0\x01", 4}, 0},
      {"41 05 00 ff ff ff ff", nmp_counter, 0xFFFFFFFF, "", 0},
      {"42 01 07", nmp_gauge, 7, "", 0},
      {"43 03 01 e2 40", nmp_time_ticks, 123456, "", 0},
  };
  for (const auto& [value, syntax, number, text, flags] : cases) {
    ASSERT_EQ(receive_value(value), 0) << value;
    ASSERT_EQ(received->variables.size(), 1U);
    const nmp_variable& read = received->variables[0];
    EXPECT_EQ(read.syntax, syntax) << value;
    EXPECT_EQ(read.number, number) << value;
    EXPECT_EQ(read.octets, text) << value;
    EXPECT_EQ(read.flags, flags) << value;
    EXPECT_EQ(received->pdu_type, nmp_get_response);
    EXPECT_EQ(received->request_id, 1U);
    EXPECT_EQ(received->community, "public");
  }

  ASSERT_EQ(receive_value("06 03 88 37 03"), 0);
  EXPECT_THAT(received->variables[0].object.arcs, testing::ElementsAre(2, 999, 3));
}

TEST_F(SnmpMessage, SendsAReceivedIa5StringBackAsOne) {
  ASSERT_EQ(receive_value("16 02 61 62"), 0);
  received->pdu_type = nmp_set_request;
  ASSERT_EQ(send(*received), 0);
  EXPECT_THAT(written(), testing::EndsWith("16 02 61 62"));
}

TEST_F(SnmpMessage, FailsAMessageWithAValueOfAnotherType) {
  for (const char* value : {"44 01 01", "80 01 01", "01 01 ff"}) {
    EXPECT_EQ(receive_value(value), nmp::error::io_failure) << value;
    ASSERT_NE(received, nullptr) << "the caller frees what was read";
    EXPECT_EQ(received->community, "public");
  }
}

TEST_F(SnmpMessage, DecodesAReplyWithAnErrorStatusInFull) {
  EXPECT_EQ(receive_value("05 00", "02 01 02 02 01 01"), nmp::error::no_such_name);
  EXPECT_TRUE(context.errors.top().is(nmp::error::no_such_name));
  EXPECT_EQ(received->error_status, 2);
  EXPECT_EQ(received->error_index, 1);
  EXPECT_EQ(received->variables.size(), 1U);
}

TEST_F(SnmpMessage, HandsOverAMessageOfAnotherVersion) {
  EXPECT_EQ(receive("30 0f 02 01 01 04 00 a2 08 02 01 05 02 01 00 02 01 00 30 00"),
            nmp::error::io_failure)
      << "the lengths must add up";
  EXPECT_EQ(receive("30 12 02 01 01 04 00 a2 0b 02 01 05 02 01 00 02 01 00 30 00"),
            nmp::error::unsupported_version);
  EXPECT_EQ(received->version, 1U);
  EXPECT_EQ(received->request_id, 5U);
}

TEST_F(SnmpMessage, ReadsATrap) {
  // [4] Trap-PDU: enterprise 1.3.6.1.4.1.311, agent 10.0.0.1, generic 6, specific 2,
  // time stamp 100 and no bindings.
  ASSERT_EQ(receive("30 27 02 01 00 04 06 70 75 62 6c 69 63 a4 1a 06 07 2b 06 01 04 01 82 37 "
                    "40 04 0a 00 00 01 02 01 06 02 01 02 43 01 64 30 00"),
            0);
  EXPECT_EQ(received->pdu_type, nmp_trap);
  EXPECT_THAT(received->enterprise.arcs, testing::ElementsAre(1, 3, 6, 1, 4, 1, 311));
  EXPECT_EQ(received->agent_address, std::string("\x0a\0\0\x01", 4));
  EXPECT_EQ(received->generic_trap, 6U);
  EXPECT_EQ(received->specific_trap, 2U);
  EXPECT_EQ(received->time_stamp, 100U);
}

TEST_F(SnmpMessage, KeepsTheCommunityOutOfTheTrace) {
  context.trace.level = 16;
  const std::string trace_file = home.path("work/snmp.trc");
  context.trace.stream.open(trace_file);
  nmp_message message;
  message.community = "s3cret";
  message.variables.push_back(variable(nmp_octet_string, 0, "hello"));
  ASSERT_EQ(send(message), 0);
  ASSERT_EQ(receive_value("43 01 64"), 0);

  const std::string trace = home.read("work/snmp.trc");
  EXPECT_THAT(trace, HasSubstr("Message type:\tGetRequest (0)\n"));
  EXPECT_THAT(trace, HasSubstr("Variable 1:\t1.3.6.1.2.1.1.3.0\nSyntax:\t\tOctetString (2)\n"
                               "Value:\t\thello\n"));
  EXPECT_THAT(trace, HasSubstr("Syntax:\t\tTimeTicks (8)\nValue:\t\t100\n"));
  EXPECT_THAT(trace, Not(HasSubstr("s3cret")));
  EXPECT_THAT(trace, Not(HasSubstr("73 33 63 72 65 74"))) << "nor the codec's dump of it";

  EXPECT_THAT(trace, Not(HasSubstr("public")));
}

TEST_F(SnmpMessage, SurvivesRunningOutOfMemoryWhileReading) {
  const std::string reply =
      "30 2d 02 01 00 04 06 70 75 62 6c 69 63 a2 20 02 01 01 02 01 00 02 01 00 30 15 "
      "30 07 06 03 2b 06 01 05 00 30 0a 06 03 2b 06 02 04 03 61 62 63";
  test::fail_each_allocation([&] {
    return vxutil::protect(context, vxutil::error::no_memory, [&] {
      received.reset();
      return receive(reply);
    });
  });
  ASSERT_EQ(receive(reply), 0);
  EXPECT_EQ(received->variables.size(), 2U);
  EXPECT_EQ(received->variables[1].octets, "abc");

  // A text too long to stay inside its string needs memory of its own, and the engine's number
  // says when there is none.
  std::string long_text = "04 28";
  for (int octet = 0; octet < 0x28; ++octet) long_text += " 78";
  bool text_ran_out = false;
  test::fail_each_allocation(
      [&] {
        const int result = vxutil::protect(context, vxutil::error::no_memory, [&] {
          received.reset();
          return receive_value(long_text);
        });
        text_ran_out = text_ran_out || result == npl::error::no_memory_for_octets.number;
        return result;
      },
      {vxutil::error::no_memory.number, nmp::error::no_memory_for_message.number,
       nmp::error::no_memory_for_variables.number, npl::error::no_memory_for_octets.number,
       npl::error::no_memory_for_oid.number, npl::error::no_memory_for_content.number});
  EXPECT_TRUE(text_ran_out);
  EXPECT_EQ(received->variables[0].octets, std::string(0x28, 'x'));
}

}  // namespace
