/*
 * Checks the writer and the reader of names messages octet by octet, with streams held in memory
 * in place of a connection. A message is taken from the pool, filled and written to one stream;
 * its octets are then compared with hex worked out by hand, or handed to a second stream through
 * receive and decoded again. The writer refuses by raising vxutil::Raised, while the reader
 * returns a null message with an error code. A message that was taken or read stays out of the
 * pool until it is released, which the looping tests do on every round. The tests at the end
 * compare the text that tracing writes.
 */
#include "vxlink/names/message_wire.h"

#include <gmock/gmock.h>

#include <functional>

#include "tests/support/allocations.h"
#include "tests/support/home.h"
#include "vxlink/names/names_errors.h"
#include "vxlink/names/tests/wire.h"
#include "vxutil/context.h"

namespace {

using names_test::hex;
using names_test::MemoryStream;
using names_test::octets;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
namespace error = nnc::error;

// A response to a query for "a" with one address; worked out by hand from X.690 and the layout of
// the elements. Only the value of the address differs between the two versions.
constexpr const char* response_v5 =
    "7f 64 48  80 01 05  81 01 04  82 01 01  83 01 00  84 01 08  47 01 61  a5 03 02 01 01"
    "  a6 27 a7 25 47 01 61  5f 79 01 3c  80 01 02  a1 19"
    "    7f 78 16 02 01 01 80 01 00"
    "      64 0e 04 05 28 41 3d 62 29 02 01 03 02 02 00 96"
    "  a6 00 a6 00 a6 00 a6 00";
// Version 5 wraps the value in a constructed element, 64 0e, that holds the text, the cost 03 and
// the round-trip time 00 96; version 4 sends the text alone as 44 05. That is 16 octets against 7,
// so the five enclosing lengths each shrink by nine: 48 to 3f, 27 to 1e, 25 to 1c, 19 to 10 and 16
// to 0d. Changing the value in either text means redoing all of its enclosing lengths.
constexpr const char* response_v4 =
    "7f 64 3f  80 01 04  81 01 04  82 01 01  83 01 00  84 01 08  47 01 61  a5 03 02 01 01"
    "  a6 1e a7 1c 47 01 61  5f 79 01 3c  80 01 02  a1 10"
    "    7f 78 0d 02 01 01 80 01 00  44 05 28 41 3d 62 29"
    "  a6 00 a6 00 a6 00 a6 00";

class MessageWire : public testing::Test {
 protected:
  MessageWire() { nngtini_init_msg(context, pool, 4); }

  nngt_msg& take(std::uint8_t type, std::uint16_t id, std::uint16_t flags) {
    // The pool's function takes the identifier before the type, the reverse of this helper's
    // order. Both are plain integers here, so swapping them would still compile.
    return nngtnms_new_msg(context, *pool, id, type, 0, flags);
  }

  // The response of response_v5, as the names server would build it.
  nngt_msg& response() {
    // The checks here are EXPECT because a failing ASSERT expands to a return without a value,
    // which a function returning a reference cannot contain.
    nngt_msg& message = take(nngt_query, 1, nngt_authoritative_answer);
    EXPECT_TRUE(nng_set_domain_name(context, "a", message.object_name));
    // The type is parsed straight into the slot just added. It travels as 02 01 01, just like a
    // slot whose code is set to nncp_a_type directly.
    EXPECT_TRUE(
        nncp_parse_type(context, "a.smd", nngt_add_array_slot(context, message.query.desired)));
    nngt_object& object = nngt_add_object(context, message.query.answers);
    EXPECT_TRUE(nng_set_domain_name(context, "a", object.name));
    object.ttl = 60;
    object.flags = nngt_object_authoritative;
    nngt_record& record = nngt_add_record(context, object);
    record.type.code = nncp_a_type;
    EXPECT_TRUE(nng_make_addr_value(context, "(A=b)", record.value));
    // The time is in hundredths of a second, so 150 is dumped as 1.50 seconds. On the wire it
    // needs two octets, 00 96, since a lone 96 has its top bit set and would read as a negative
    // INTEGER.
    record.value.srtt = 150;
    record.value.cost = 3;
    return message;
  }

  // The octets of a message as a names server of that version would send them.
  std::vector<std::uint8_t> sent(const std::function<void(nngt_msg&)>& fill, std::uint8_t type,
                                 std::uint8_t version = 5, std::uint16_t flags = 0) {
    // The encoding follows the version of the stream and not a field that the caller sets, so a
    // test gets a message of version 3 or 6 simply by naming that version here.
    MemoryStream far_end(context, version);
    nngt_msg& message = take(type, 9, flags);
    fill(message);
    nngtpma_put_msg_asn(context, far_end, message);
    // The message goes back before the octets are returned, so callers can build many inputs in a
    // row without using up the pool, and a later check of pool->taken is not disturbed.
    nngtrms_release_msg(context, *pool, message);
    return far_end.wire.written;
  }

  [[nodiscard]] std::string trace() const { return home.read("work/names.trc"); }
  void trace_at(int level) {
    context.trace.level = level;
    context.trace.stream.open(home.path("work/names.trc"));
  }

  // The order of these members matters. The home comes first so that it is destroyed last, after
  // the context whose trace file lies in it, and the stream comes after the context because its
  // initialiser uses it.
  test::Home home;
  vxutil_global_context context;
  vxutil::Owned<nngt_pool> pool;
  MemoryStream stream{context};
};

// The identifier 300 is 256 + 44 and so takes two octets, 01 2c. The flags 1 and 4 combine to 05,
// and the name is the plain text 78 2e 79. The five empty a6 00 elements are the sections of a
// query, which are written even when nothing is in them.
TEST_F(MessageWire, WritesTheWorkedQuery) {
  nngt_msg& query = take(nngt_query, 300, nngt_request | nngt_forwarding_desired);
  ASSERT_TRUE(nng_set_domain_name(context, "x.y", query.object_name));
  nngt_add_array_slot(context, query.query.desired).code = nncp_a_type;

  nngtpma_put_msg_asn(context, stream, query);

  EXPECT_EQ(hex(stream.wire.written),
            "7f 64 24 80 01 05 81 01 04 82 02 01 2c 83 01 00 84 01 05 47 03 78 2e 79 a5 03 02 01 "
            "01 a6 00 a6 00 a6 00 a6 00 a6 00");
  // The whole message goes out with a single flush, however many elements it has.
  EXPECT_EQ(stream.wire.flushes, 1);
  EXPECT_EQ(query.my_version, 5);
  EXPECT_EQ(query.low_version, nngt_low_version);
}

TEST_F(MessageWire, ReadsTheWorkedQueryBack) {
  stream.receive(
      octets("7f 64 24 80 01 05 81 01 04 82 02 01 2c 83 01 00 84 01 05 47 03 78 2e 79"
             " a5 03 02 01 01 a6 00 a6 00 a6 00 a6 00 a6 00"));
  const nngt_received received = nngtgma_get_msg_asn(context, *pool, stream);

  ASSERT_NE(received.message, nullptr) << vxutil_err_format(context);
  EXPECT_EQ(received.request_id, 300);
  EXPECT_EQ(received.flags, nngt_request | nngt_forwarding_desired);
  const nngt_msg& query = *received.message;
  EXPECT_EQ(query.type, nngt_query);
  EXPECT_EQ(query.object_name.text, "x.y");
  ASSERT_EQ(query.query.desired.used, 1);
  EXPECT_EQ(query.query.desired.elements[0].code, nncp_a_type);
  // The header 7f 64 24 takes 3 octets and announces 36 more. Stopping at exactly 39 shows that
  // the reader takes nothing that belongs to a following message.
  EXPECT_EQ(stream.wire.position, 39U);
}

TEST_F(MessageWire, CarriesTheRoundTripTimeAndCostOfAnAddressFromVersion5On) {
  // The version is an int in these pairs, which also makes it print as a number in a failure
  // message; a std::uint8_t would print as a character.
  for (const auto& [version, expected] : {std::pair{5, response_v5}, std::pair{4, response_v4}}) {
    MemoryStream server(context, static_cast<std::uint8_t>(version));
    nngt_msg& message = response();
    nngtpma_put_msg_asn(context, server, message);
    nngtrms_release_msg(context, *pool, message);
    EXPECT_EQ(hex(server.wire.written), hex(octets(expected))) << version;

    // The client starts out as a stream of the default version and takes the version of the
    // message that it reads, which is why it ends at 4 in the second round.
    MemoryStream client(context);
    client.receive(octets(expected));
    const nngt_received received = nngtgma_get_msg_asn(context, *pool, client);
    ASSERT_NE(received.message, nullptr) << vxutil_err_format(context);
    EXPECT_EQ(client.version, version);
    const nngt_record& record = received.message->query.answers.elements[0].records.elements[0];
    EXPECT_EQ(record.value.data, "(A=b)");
    // Version 4 has no place for the two numbers, so they are read as zero there and not left at
    // whatever a reused message held.
    EXPECT_EQ(record.value.srtt, version == 5 ? 150U : 0U);
    EXPECT_EQ(record.value.cost, version == 5 ? 3U : 0U);
    nngtrms_release_msg(context, *pool, *received.message);
  }
}

// The lengths show what each type carries. The five numeric elements take 15 octets and the empty
// name 47 00 takes 2, which makes the 17 (11 hex) of the empty message; a delete adds four empty
// sections of 2 octets for 25 (19 hex).
TEST_F(MessageWire, WritesTheSectionsOfADeleteButNoneOfAnEmptyMessage) {
  EXPECT_EQ(hex(sent([](nngt_msg&) {}, nngt_delete, 5, nngt_request)),
            "7f 66 19 80 01 05 81 01 04 82 01 09 83 01 00 84 01 01 47 00 "
            "a6 00 a6 00 a6 00 a6 00");
  EXPECT_EQ(hex(sent([](nngt_msg&) {}, nngt_empty, 5, nngt_request)),
            "7f 68 11 80 01 05 81 01 04 82 01 09 83 01 00 84 01 01 47 00");
}

// The comparison is between octets, not fields: a message is written, read and written again, and
// anything that reading lost or altered would change the second encoding.
TEST_F(MessageWire, ReadsBackWhatItWrites) {
  const auto fill_update = [&](nngt_msg& message) {
    ASSERT_TRUE(nng_set_domain_name(context, "sales.world", message.object_name));
    message.update.flags = nngt_create_not_found | nngt_cname_dereference;
    message.update.ttl = 86400;
    nncp_type_ref type;
    ASSERT_TRUE(nncp_parse_type(context, "own.type", type));
    nng_value old_value;
    nng_value new_value;
    // The number 0x8001 has the top bit of its sixteen set, so a reader that took it as signed
    // would not give it back unchanged.
    ASSERT_TRUE(nng_make_meta_value(context, nng_octet, 0x8001, old_value));
    ASSERT_TRUE(nng_make_meta_value(context, nng_ctext, 2, new_value));
    nngt_set_update(context, nngt_insert_replace, type, &old_value, &new_value, message);
  };
  const auto fill_rename = [&](nngt_msg& message) {
    ASSERT_TRUE(nng_set_domain_name(context, "old.world", message.object_name));
    ASSERT_TRUE(nng_set_domain_name(context, "new.world", message.rename.new_name));
    // The largest 32-bit value needs a leading zero octet to stay positive as an INTEGER, which
    // makes five octets of content.
    message.rename.ttl = 0xFFFFFFFF;
    nngt_object& trace = nngt_add_object(context, message.forwarding_trace);
    trace.flags = 0xFFFF;
    nngt_record& record = nngt_add_record(context, trace);
    // The zero octet in front and those above 7f show that the value is carried by its length and
    // not as terminated text.
    ASSERT_TRUE(nng_make_octet_from_hex(context, "0x00ff80", record.value));
  };
  // The lambdas are wrapped in std::function because two lambdas never share a type, and the
  // elements of this list must.
  for (const auto& [fill, type] :
       {std::pair{std::function<void(nngt_msg&)>(fill_update), nngt_update},
        std::pair{std::function<void(nngt_msg&)>(fill_rename), nngt_rename}}) {
    const std::vector<std::uint8_t> first = sent(fill, type);
    MemoryStream client(context);
    client.receive(first);
    const nngt_received received = nngtgma_get_msg_asn(context, *pool, client);
    ASSERT_NE(received.message, nullptr) << vxutil_err_format(context);

    MemoryStream again(context);
    nngtpma_put_msg_asn(context, again, *received.message);
    EXPECT_EQ(hex(again.wire.written), hex(first));
    nngtrms_release_msg(context, *pool, *received.message);
  }
}

TEST_F(MessageWire, RefusesMessagesThatBreakTheRules) {
  // The inner lambda copies only the initializer_list, which refers to an array and does not own
  // it. That array lives until the end of the full expression with the call, so the result must be
  // used inside it, as sent does in the table below, and must not be stored.
  const auto query_for = [&](std::initializer_list<const char*> types) {
    return [&context = context, types](nngt_msg& message) {
      for (const char* type : types) {
        ASSERT_TRUE(
            nncp_parse_type(context, type, nngt_add_array_slot(context, message.query.desired)));
      }
    };
  };
  // Both values are made as valid ones first and then get the wanted type written over their own.
  // This gives pairs such as NULL and DOMAIN without a maker for each type.
  const auto update_of = [&](std::uint8_t data_type, std::uint8_t replacement_type) {
    return [&context = context, data_type, replacement_type](nngt_msg& message) {
      nng_value data;
      nng_value replacement;
      ASSERT_TRUE(nng_make_text_value(context, nng_text, "old", data));
      ASSERT_TRUE(nng_make_domain_value(context, "new", replacement));
      data.type = data_type;
      replacement.type = replacement_type;
      nngt_set_update(context, nngt_replace, {}, &data, &replacement, message);
    };
  };
  const auto nothing = [](nngt_msg&) {};
  const auto code = [](std::uint8_t return_code) {
    return [return_code](nngt_msg& message) { message.return_code = return_code; };
  };
  // The inputs made by sent are encoded while the table is initialised, before any of them is
  // read. Writing them succeeds because the writer does not apply these rules: it sends versions 3
  // and 6 and return code 12 as asked, and leaves the refusal to the reader.
  const struct {
    const char* rule;
    std::vector<std::uint8_t> octets;
    int error;  // 0 when the message is accepted
    bool closes;
  } cases[] = {
      {"version 6", sent(nothing, nngt_delete, 6), error::version_unsupported, true},
      {"version 3", sent(nothing, nngt_delete, 3), error::version_unsupported, true},
      {"a request of version 6", sent(nothing, nngt_delete, 6, nngt_request),
       error::version_unsupported, false},
      {"return code 12", sent(code(12), nngt_delete), error::message_inconsistent, true},
      {"return code 11", sent(code(11), nngt_delete), 0, false},
      {"a request with a return code", sent(code(1), nngt_delete, 5, nngt_request),
       error::message_inconsistent, false},
      {"any-type among others", sent(query_for({"", "a.smd"}), nngt_query),
       error::message_inconsistent, true},
      {"alias type among others", sent(query_for({"a.smd", "cname.smd"}), nngt_scan),
       error::message_inconsistent, true},
      {"any-type alone", sent(query_for({""}), nngt_query), 0, false},
      {"replace TEXT by DOMAIN", sent(update_of(nng_text, nng_domain), nngt_update),
       error::message_inconsistent, true},
      {"replace NULL by DOMAIN", sent(update_of(nng_null, nng_domain), nngt_update), 0, false},
      {"message tag 106", octets("7f 6a 00"), error::message_malformed, true},
      {"universal class", octets("30 00"), error::element_unreadable, true},
      {"cut short", octets("7f 66 19 80 01 05"), error::element_unreadable, true},
      {"value of type UNUSED1", octets("7f 68 0e 80 01 05 81 01 04 82 01 09 83 01 00 84 01 01"),
       error::element_unreadable, true},
      {"name of another tag", octets("7f 68 11 80 01 05 81 01 04 82 01 09 83 01 00 84 01 01 48 00"),
       error::message_malformed, true},
  };
  for (const auto& [rule, input, expected, closes] : cases) {
    MemoryStream client(context);
    client.receive(input);
    // The error stack belongs to the shared context, so what one refused case left there is
    // dropped before the next.
    context.errors.clear();
    const nngt_received received = nngtgma_get_msg_asn(context, *pool, client);

    EXPECT_EQ(received.error, expected) << rule;
    EXPECT_EQ(received.message != nullptr, expected == 0) << rule;
    // A response that breaks a rule costs the stream, while a request that decodes but has another
    // version or a return code leaves it open. Octets that do not decode close it even if the
    // flags say request, as in the case whose name element is 48 00.
    EXPECT_EQ(client.closes, closes ? 1 : 0) << rule;
    if (received.message != nullptr) nngtrms_release_msg(context, *pool, *received.message);
  }
  // This also counts the messages that sent took to build the table, so it holds only while that
  // helper releases its own.
  EXPECT_EQ(pool->taken, 0) << "a refused message goes back to the pool";
}

// The stream takes over the version before the message is refused for it, so a caller can still
// learn what the other side speaks.
TEST_F(MessageWire, KnowsTheVersionOfARefusedMessage) {
  stream.receive(sent([](nngt_msg&) {}, nngt_delete, 6));
  EXPECT_EQ(nngtgma_get_msg_asn(context, *pool, stream).error, error::version_unsupported);
  EXPECT_EQ(stream.version, 6);
}

// A refused request must be consumed to its last octet. If the reader stopped at the offending
// element, the next read would start in the middle of a message and the third one here would never
// be found.
TEST_F(MessageWire, ReadsTheNextMessageAfterARefusedRequest) {
  stream.receive(
      sent([](nngt_msg& message) { message.return_code = 3; }, nngt_delete, 5, nngt_request));
  stream.receive(sent([](nngt_msg&) {}, nngt_delete, 6, nngt_request));
  stream.receive(sent([](nngt_msg&) {}, nngt_empty));

  EXPECT_EQ(nngtgma_get_msg_asn(context, *pool, stream).error, error::message_inconsistent);
  EXPECT_EQ(nngtgma_get_msg_asn(context, *pool, stream).error, error::version_unsupported);
  const nngt_received received = nngtgma_get_msg_asn(context, *pool, stream);
  ASSERT_NE(received.message, nullptr) << vxutil_err_format(context);
  EXPECT_EQ(received.message->type, nngt_empty);
}

TEST_F(MessageWire, ReadsNothingFromAStreamThatIsNotEstablished) {
  stream.open = false;
  stream.receive(octets(response_v5));
  const nngt_received received = nngtgma_get_msg_asn(context, *pool, stream);
  EXPECT_EQ(received.message, nullptr);
  // A null message with error 0 means that nothing was read, as opposed to a refusal. Callers have
  // to look at both members to tell the two apart.
  EXPECT_EQ(received.error, 0);
  EXPECT_EQ(received.flags, 0);
  EXPECT_EQ(received.request_id, 0);
  EXPECT_EQ(context.errors.depth(), 0U);
  EXPECT_TRUE(stream.wire.reads.empty());
}

// The failures share one stream and one error stack, so each check looks at the top entry alone,
// and the last write proves that none of them left a trace.
TEST_F(MessageWire, RefusesToWriteWhatCannotBeSent) {
  nngt_msg& odd = take(99, 1, nngt_request);
  EXPECT_THROW(nngtpma_put_msg_asn(context, stream, odd), vxutil::Raised);
  EXPECT_EQ(context.errors.top(), error::bad_message_type);

  nngt_msg& unused = take(nngt_update, 2, nngt_request);
  unused.update.replacement.type = nng_unused1;
  EXPECT_THROW(nngtpma_put_msg_asn(context, stream, unused), vxutil::Raised);
  EXPECT_EQ(context.errors.top(), error::value_type_unwritable);

  // Releasing clears the message for reuse while the reference still points into the pool. Writing
  // through such a stale reference is refused before the type of its value is looked at.
  nngtrms_release_msg(context, *pool, unused);
  EXPECT_THROW(nngtpma_put_msg_asn(context, stream, unused), vxutil::Raised);
  EXPECT_EQ(context.errors.top(), error::message_not_in_use);

  stream.open = false;
  EXPECT_THROW(nngtpma_put_msg_asn(context, stream, take(nngt_delete, 3, 0)), vxutil::Raised);
  EXPECT_EQ(context.errors.top(), error::stream_not_established);

  stream.open = true;
  EXPECT_TRUE(stream.wire.written.empty());
  // Had the refused update left encoded octets behind, they would come out in front of this
  // message.
  nngtpma_put_msg_asn(context, stream, take(nngt_empty, 4, 0));
  EXPECT_EQ(hex(stream.wire.written), "7f 68 11 80 01 05 81 01 04 82 01 04 83 01 00 84 01 00 47 00")
      << "nothing of the failed messages is left in the codec";
}

TEST_F(MessageWire, ReadsARepeatedResponseWithoutAllocating) {
  // The stream's record of reads and its input queue are given room beforehand, so that the test's
  // own bookkeeping does not show up in the count.
  stream.wire.reads.reserve(1000);
  const std::vector<std::uint8_t> response = octets(response_v5);
  const auto exchange = [&] {
    stream.receive(response);
    const nngt_received received = nngtgma_get_msg_asn(context, *pool, stream);
    ASSERT_NE(received.message, nullptr);
    nngtrms_release_msg(context, *pool, *received.message);
  };
  stream.wire.incoming.reserve(10 * response.size());
  // The first exchange may allocate, as the pooled message grows to fit the response. The second,
  // which is counted, must find all the room it needs already there.
  exchange();
  EXPECT_EQ(test::count_allocations(exchange), 0U);
}

TEST_F(MessageWire, SurvivesMemoryRunningOutAnywhereInAnExchange) {
  const std::vector<std::uint8_t> response = octets(response_v5);
  // The pool, the stream and both messages are made inside the function so that every run starts
  // afresh and their allocations are among those that fail. The response is decoded from hex
  // outside, where nothing is made to fail.
  test::fail_each_allocation([&] {
    return vxutil::protect(context, vxutil::error::no_memory, [&] {
      vxutil::Owned<nngt_pool> fresh;
      nngtini_init_msg(context, fresh, 2);
      MemoryStream client(context);
      nngtpma_put_msg_asn(context, client, nngtnms_new_msg(context, *fresh, 1, nngt_delete, 0, 0));
      client.receive(response);
      const nngt_received received = nngtgma_get_msg_asn(context, *fresh, client);
      // A failed read does not raise but comes back as a null message, so its code is passed on as
      // the result of the run.
      if (received.message == nullptr) return received.error;
      nngtrms_release_msg(context, *fresh, *received.message);
      return 0;
    });
  });
}

// Level 4 stops after the flags: there is no identifier, no section and no closing line, all of
// which appear at level 6.
TEST_F(MessageWire, DumpsTheHeaderOfEachMessageAtTheNotableLevel) {
  trace_at(4);
  stream.address_text = "(ADDRESS=(PROTOCOL=tcp)(HOST=ns)(PORT=1575))";
  nngtpma_put_msg_asn(context, stream, take(nngt_delete, 7, nngt_request | nngt_trace_desired));

  EXPECT_EQ(trace(),
            "----- Name Server Message Begins -----\n"
            "SENT to:\t(ADDRESS=(PROTOCOL=tcp)(HOST=ns)(PORT=1575))\n"
            "Message type:\tDelete (102)\n"
            "Object name:\t[root]\n"
            "Return code:\tOK (0)\n"
            "Flags:\t\t< Request TraceDesired >\n");
}

// The numbers come from the octets of response_v5: a time to live of 60 is shown as 00:01:00 and a
// round-trip time of 150 as 1.50 seconds. The maximum of 2 is the room that the array has after
// its first element; sections that were empty have none.
TEST_F(MessageWire, DumpsAllOfAMessageAtTheUserLevel) {
  trace_at(6);
  stream.address_text = "(ADDRESS=(PROTOCOL=tcp)(HOST=ns)(PORT=1575))";
  stream.receive(octets(response_v5));
  ASSERT_NE(nngtgma_get_msg_asn(context, *pool, stream).message, nullptr);

  EXPECT_EQ(trace(),
            "----- Name Server Message Begins -----\n"
            "RECEIVED from:\t(ADDRESS=(PROTOCOL=tcp)(HOST=ns)(PORT=1575))\n"
            "Message type:\tQuery (100)\n"
            "Object name:\ta\n"
            "Return code:\tOK (0)\n"
            "Flags:\t\t< Response AuthoritativeAnswer >\n"
            "Request ID:\t1\n"
            "My version:\t5\n"
            "Low version:\t4\n"
            "Internal flags:\t< In-use Initialized >\n"
            "Desired type 1:\ta.smd\n"
            "\n"
            "Answer section: object array of 2 objects max, 1 used\n"
            "    a\n"
            "    TTL: 00:01:00\n"
            "\tFlags: < Authoritative >\n"
            "    Array of 2 RRs max, 1 used\n"
            "\tData type a.smd, flags < >\n"
            "\tSyntax is ADDR: \n"
            "\t...SRTT is 1.50 seconds\n"
            "\t...cost metric is 3\n"
            "\t...(A=b)\n"
            "\n"
            "\n"
            "Name Server section: object array of 0 objects max, 0 used\n"
            "Additional information section: object array of 0 objects max, 0 used\n"
            "Alias dereference section: object array of 0 objects max, 0 used\n"
            "Forwarding trace section: object array of 0 objects max, 0 used\n"
            "----- Name Server Message Ends -----\n");
}

TEST_F(MessageWire, DumpsTheFlagsOfObjectsAndThePartOfEachType) {
  trace_at(6);
  nngt_msg& rename = take(nngt_rename, 1, nngt_request);
  ASSERT_TRUE(nng_set_domain_name(context, "new.world", rename.rename.new_name));
  // 90061 is 86400 + 3600 + 60 + 1, so every part of the time shown is 1 and a misplaced unit
  // would be seen.
  rename.rename.ttl = 90061;
  nngt_add_object(context, rename.forwarding_trace).flags =
      nngt_object_nack | nngt_object_authoritative;
  // This object has no flags at all, which the dump spells out as NonAuthoritative instead of
  // printing an empty list.
  nngt_add_object(context, rename.forwarding_trace);
  nngtpma_put_msg_asn(context, stream, rename);
  // An empty message has no part of its own and no sections, so its dump ends right after the
  // internal flags. It is written last because the final check looks at the end of the trace.
  nngtpma_put_msg_asn(context, stream, take(nngt_empty, 2, nngt_request));

  const std::string dump = trace();
  EXPECT_THAT(dump, HasSubstr("SENT to:\t[unknown]\n"));
  EXPECT_THAT(dump, HasSubstr("    New TTL is 1 day, 01:01:01\n    New name is new.world\n\n"));
  EXPECT_THAT(dump, HasSubstr("\tFlags: < NACK Authoritative >\n"));
  EXPECT_THAT(dump, HasSubstr("\tFlags: < NonAuthoritative >\n"));
  EXPECT_THAT(dump, EndsWith("Internal flags:\t< In-use Initialized >\n"
                             "----- Name Server Message Ends -----\n"));
}

}  // namespace
