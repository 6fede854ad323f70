#include <gmock/gmock.h>

#include "tests/support/allocations.h"
#include "tests/support/home.h"
#include "vxlink/names/messages.h"
#include "vxlink/names/names_errors.h"
#include "vxutil/context.h"

namespace {

using testing::HasSubstr;
namespace error = nnc::error;

class MessagePool : public testing::Test {
 protected:
  nngt_msg& take(std::uint8_t type = nngt_query) {
    return nngtnms_new_msg(context, *pool, ++id, type, 0, nngt_request);
  }
  void release(nngt_msg& message) { nngtrms_release_msg(context, *pool, message); }

  test::Home home;
  vxutil_global_context context;
  vxutil::Owned<nngt_pool> pool;
  std::uint16_t id = 0;
};

TEST_F(MessagePool, GrowsInBlocksOfTenAfterTheFirst) {
  nngtini_init_msg(context, pool, 5);
  std::vector<nngt_msg*> first;
  for (int count = 0; count < 5; ++count) first.push_back(&take());
  EXPECT_EQ(pool->blocks.size(), 1U);

  nngt_msg& sixth = take();
  nngt_msg& seventh = take();
  ASSERT_EQ(pool->blocks.size(), 2U);
  EXPECT_EQ(sixth.block, pool->blocks[1].get());
  EXPECT_EQ(seventh.block, pool->blocks[1].get());
  EXPECT_EQ(pool->capacity, 15);
  EXPECT_EQ(pool->taken, 7);

  release(*first[2]);
  release(*first[2]);  // a second release changes nothing
  EXPECT_EQ(pool->taken, 6);
  EXPECT_EQ(&take(), first[2]);
}

TEST_F(MessagePool, HasAtMost256MessagesInItsFirstBlock) {
  nngtini_init_msg(context, pool, 300);
  nngtini_init_msg(context, pool, 3);  // the pool is there already
  static_cast<void>(take());
  EXPECT_EQ(pool->capacity, nngt_pool::largest_first_block);
}

TEST_F(MessagePool, ReusesTheBuffersOfAMessageButShowsNothingOfItsUse) {
  nngtini_init_msg(context, pool, 2);
  const auto fill = [&] {
    nngt_msg& message = take();
    for (const char* type : {"a.smd", "own.type", "cname.smd"}) {
      ASSERT_TRUE(
          nncp_parse_type(context, type, nngt_add_array_slot(context, message.query.desired)));
    }
    for (int count = 0; count < 5; ++count) {
      nngt_object& object = nngt_add_object(context, message.query.answers);
      ASSERT_TRUE(nng_set_domain_name(context, "object.name.of.some.length", object.name));
      nngt_record& record = nngt_add_record(context, object);
      ASSERT_TRUE(nng_make_text_value(context, nng_ctext,
                                      "(ADDRESS=(PROTOCOL=tcp)(HOST=h)(PORT=1))", record.value));
      record.flags = nngt_record_nack;
      object.ttl = 60;
    }
    ASSERT_TRUE(nng_set_domain_name(context, "sales.world", message.object_name));
    release(message);
  };
  fill();

  nngt_msg& again = take();
  EXPECT_EQ(again.query.desired.used, 0);
  EXPECT_EQ(again.query.desired.capacity, 4);
  EXPECT_EQ(again.query.answers.used, 0);
  EXPECT_EQ(again.query.answers.capacity, 6);
  EXPECT_EQ(again.object_name.text, "");
  nngt_object& object = nngt_add_object(context, again.query.answers);
  EXPECT_EQ(object.name.text, "");
  EXPECT_EQ(object.ttl, 0U);
  const nngt_record& record = nngt_add_record(context, object);
  EXPECT_EQ(record.value, nng_value{});
  EXPECT_EQ(record.flags, 0);
  release(again);

  EXPECT_EQ(test::count_allocations(fill), 0U);
}

TEST_F(MessagePool, FreesThePartOfTheEarlierTypeOnASwitch) {
  context.trace.level = 9;
  context.trace.stream.open(home.path("work/pool.trc"));
  nngtini_init_msg(context, pool, 3);
  nngt_msg& rename = take(nngt_rename);
  ASSERT_TRUE(nng_set_domain_name(context, "new.name", rename.rename.new_name));
  rename.rename.ttl = 60;
  release(rename);

  nngt_msg& query = take(nngt_query);
  ASSERT_EQ(&query, &rename);
  EXPECT_THAT(home.read("work/pool.trc"), HasSubstr("message type switch, 101 -> 100\n"));
  EXPECT_EQ(query.rename.new_name.text.capacity(), std::string().capacity());
  EXPECT_EQ(query.rename.ttl, 0U);
}

TEST_F(MessagePool, ReportsEachMessageAsItGoesAndGivesBackOneStillInUse) {
  nngtini_init_msg(context, pool, 2);
  nngt_msg& done = take(nngt_rename);
  nngt_msg& held = take(nngt_query);
  release(done);
  nngt_add_object(context, held.query.answers);
  context.trace.level = 16;
  context.trace.stream.open(home.path("work/pool.trc"));

  nngtdei_deinit_msg(context, pool);

  const std::string trace = home.read("work/pool.trc");
  for (const char* line :
       {"free message pool block\n", "message ID 1\n", "message was a request\n",
        "message free, type 101\n", "message 2 not yet released.  releasing...\n",
        "free message object array\n", "type-specific message free, type 100\n"}) {
    EXPECT_THAT(trace, HasSubstr(line));
  }
  EXPECT_THAT(trace, testing::Not(HasSubstr("message 1 not yet released")));
  EXPECT_EQ(pool, nullptr);
}

TEST_F(MessagePool, RefusesToReuseAMessageOfAnUnknownType) {
  nngtini_init_msg(context, pool, 3);
  nngt_msg& odd = take(50);
  release(odd);
  EXPECT_THROW(static_cast<void>(take(50)), vxutil::Raised);
  EXPECT_EQ(context.errors.top(), error::bad_type_to_reuse);
  EXPECT_THROW(static_cast<void>(take(nngt_query)), vxutil::Raised);
  EXPECT_EQ(context.errors.top(), error::bad_type_to_free);
  EXPECT_NO_THROW(nngtdei_deinit_msg(context, pool));  // as the client's destructor does
}

TEST_F(MessagePool, FillsAnUpdateWithCopiesOfItsValues) {
  nngtini_init_msg(context, pool, 3);
  nngt_msg& update = take(nngt_update);
  nncp_type_ref type;
  ASSERT_TRUE(nncp_parse_type(context, "own.type", type));
  nng_value text;
  ASSERT_TRUE(nng_make_text_value(context, nng_text, "new", text));

  nngt_set_update(context, nngt_replace, type, nullptr, &text, update);

  EXPECT_EQ(update.update.modification, nngt_replace);
  EXPECT_EQ(update.update.data.type.code, nncp_named_type);
  EXPECT_EQ(update.update.data.type.name.text, "own.type");
  EXPECT_EQ(update.update.data.value, nng_value{});
  EXPECT_EQ(update.update.replacement, text);
}

TEST_F(MessagePool, RaisesWhenMemoryRunsOut) {
  test::fail_each_allocation(
      [&] {
        return vxutil::protect(context, vxutil::error::no_memory, [&] {
          vxutil::Owned<nngt_pool> fresh;
          nngtini_init_msg(context, fresh, 3);
          nngt_msg& message = nngtnms_new_msg(context, *fresh, 1, nngt_query, 0, 0);
          for (int count = 0; count < 3; ++count) {
            nngt_add_record(context, nngt_add_object(context, message.query.answers));
            static_cast<void>(nngt_add_array_slot(context, message.query.desired));
          }
          return 0;
        });
      },
      {error::no_memory_for_pool, error::no_memory_for_pool_block, error::no_memory_for_objects,
       error::no_memory_for_more_objects, error::no_memory_for_records, error::no_memory_for_types,
       error::no_memory_for_more_types});
}

TEST(MessageTexts, NameTheirVocabularies) {
  EXPECT_STREQ(nngt_type_text(nngt_scan), "Scan");
  EXPECT_STREQ(nngt_type_text(99), "[unknown]");
  EXPECT_STREQ(nngt_return_code_text(nngt_version_skew), "Version Skew");
  EXPECT_STREQ(nngt_return_code_text(12), "[unknown]");
  EXPECT_STREQ(nngt_modification_text(nngt_insert_replace), "Insert-replace");
  EXPECT_STREQ(nngt_modification_text(-1), "[unknown]");
  EXPECT_STREQ(nngt_modification_text(6), "[unknown]");
}

}  // namespace
