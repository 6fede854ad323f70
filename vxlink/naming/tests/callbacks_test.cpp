// The callbacks that adapters are given: record-type syntax, private state, message memory and the
// answer list.

#include <gmock/gmock.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "tests/support/home.h"
#include "vxlink/names/values.h"
#include "vxlink/naming.h"
#include "vxutil/context.h"

namespace {

constexpr vxutil::ErrorCode no_memory{8, 400};

class Callbacks : public testing::Test {
 protected:
  ~Callbacks() override {
    _NNFCRDE(context(), &list_);
    _NNFCMMDE(context(), &memory_);
  }
  [[nodiscard]] vxutil_global_context* context() const { return context_.get(); }
  /// Runs the body in a protected region and gives the number raised, or 0.
  template <class Body>
  int raised(Body&& body) {
    return vxutil::protect(*context_, no_memory, [&] {
      body();
      return 0;
    });
  }
  void add(std::uint16_t data_type, std::string_view data) {
    _NNFCRAA(context(), &list_, "a.smd", 5, data_type, data.data(),
             static_cast<std::uint16_t>(data.size()));
  }

  test::Home home_;
  vxutil::ContextUse context_ = *vxutil::attach();
  nnf_msg_memory memory_{};
  nnf_answer_list list_{};
};

TEST_F(Callbacks, KnowsTheSyntaxOfEachPredefinedRecordType) {
  struct Case {
    const char* type;
    std::uint16_t length;
    std::uint32_t syntax;
  };
  const Case cases[] = {
      {"A.SMD", 5, NNF_DATA_ADDR},     {"v1addr.npd.omd", 0, NNF_DATA_ADDR},
      {"CTXT.SMD", 8, NNF_DATA_CTEXT}, {"dn.smd", 0, NNF_DATA_DOMAIN},
      {"meta.smdX", 8, NNF_DATA_META},  // only the length given counts
  };
  for (const auto& [type, length, syntax] : cases) {
    std::uint32_t found = 0;
    EXPECT_EQ(raised([&] { _NNFCAGMD(context(), type, length, &found, nullptr, nullptr); }), 0);
    EXPECT_EQ(found, syntax) << type;
  }

  std::uint32_t found = 0;
  EXPECT_EQ(raised([&] { _NNFCAGMD(context(), "x.smd", 0, &found, nullptr, nullptr); }), 426);
  const auto callback = [](vxutil_global_context*, void* argument, const char*, std::uint16_t,
                           std::uint32_t* syntax) {
    *syntax = *static_cast<std::uint32_t*>(argument);
    return 0;
  };
  std::uint32_t from_adapter = 77;
  EXPECT_EQ(raised([&] { _NNFCAGMD(context(), "x.smd", 0, &found, &from_adapter, callback); }), 0);
  EXPECT_EQ(found, 77U);
}

TEST_F(Callbacks, CreatesAnAdaptersStateOnlyOnce) {
  nnf_adapter adapter{};
  static int calls = 0;
  static int state = 0;
  const auto init = [](vxutil_global_context*, nnf_adapter* target) {
    ++calls;
    target->private_state = &state;
    return 0;
  };
  void* found = nullptr;

  EXPECT_EQ(_NNFCIAUTO(context(), &adapter, &found, init), 0);
  EXPECT_EQ(_NNFCIAUTO(context(), &adapter, nullptr, init), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(found, &state);
  EXPECT_EQ(_NNFCIAUTO(nullptr, &adapter, &found, init), 2);
  EXPECT_EQ(_NNFCIAUTO(context(), nullptr, &found, init), NNF_NO_ADAPTER);
  EXPECT_EQ(vxutil_err_facility_at(context(), 0), NNF_FACILITY);
}

TEST_F(Callbacks, GrowsTheMessageMemoryByOneBlock) {
  ASSERT_EQ(raised([&] { _NNFCMMIN(context(), &memory_, 8); }), 0);
  for (int block = 0; block < 9; ++block) {
    ASSERT_EQ(raised([&] { std::memset(_NNFCMMAL(context(), &memory_, 16), 'x', 16); }), 0);
  }
  EXPECT_EQ(memory_.count, 9);
  EXPECT_EQ(memory_.capacity, 9);

  _NNFCMMCL(context(), &memory_);
  EXPECT_EQ(memory_.count, 0);
  EXPECT_EQ(memory_.capacity, 9);
}

TEST_F(Callbacks, HandsOutAnswersFromWhereTheLastFetchStopped) {
  ASSERT_EQ(raised([&] { _NNFCRIN(context(), &list_, 2); }), 0);
  ASSERT_EQ(raised([&] {
              add(NNF_DATA_ADDR, "(A=1)");
              add(NNF_DATA_TEXT, "two");
              add(NNF_DATA_META, "4 0");
            }),
            0);
  std::array<nnf_answer, 64> answers{};
  std::uint16_t copied = 99;

  _NNFCRAN(context(), &list_, answers.data(), 64, &copied);
  EXPECT_EQ(copied, 3);
  EXPECT_EQ(list_.cursor, 3);
  EXPECT_EQ(answers[0].value->type, nng_addr);
  EXPECT_EQ(answers[0].value->data, "(A=1)");
  EXPECT_EQ(answers[2].value->meta_type, nng_addr);
  EXPECT_EQ(std::string_view(answers[1].type, answers[1].type_length), "a.smd");

  _NNFCRAN(context(), &list_, answers.data(), 64, &copied);
  EXPECT_EQ(copied, 0);
}

TEST_F(Callbacks, TakesAnAnswerOffAgainWhenItsValueCannotBeBuilt) {
  ASSERT_EQ(raised([&] { _NNFCRIN(context(), &list_, 1); }), 0);
  ASSERT_EQ(raised([&] { add(NNF_DATA_ADDR, "(A=1)"); }), 0);
  struct Case {
    std::uint16_t data_type;
    std::string data;
    int raised;
  };
  const Case cases[] = {
      {NNF_DATA_META, "4", 428},
      {NNF_DATA_META, "9 0", 428},
      {3, "x", 423},
      {9, "x", 423},
      {NNF_DATA_ADDR, "(A=", 424},
      {NNF_DATA_NVSTR, "(A", 414},
      {NNF_DATA_DOMAIN, "a..b", 412},
  };
  for (const auto& [data_type, data, expected] : cases) {
    EXPECT_EQ(raised([&] { add(data_type, data); }), expected) << data;
    EXPECT_EQ(list_.count, 1) << data;
  }
}

TEST_F(Callbacks, ReusesASlotWithoutShowingItsEarlierValue) {
  ASSERT_EQ(raised([&] { _NNFCRIN(context(), &list_, 1); }), 0);
  ASSERT_EQ(raised([&] { add(NNF_DATA_ADDR, "(OLD=" + std::string(100, 'o') + ")"); }), 0);
  _NNFCRCL(context(), &list_);

  ASSERT_EQ(raised([&] { add(NNF_DATA_TEXT, "new"); }), 0);  // the old value is freed, not leaked
  std::array<nnf_answer, 1> answers{};
  _NNFCRAN(context(), &list_, answers.data(), 1, nullptr);

  EXPECT_EQ(answers[0].value->type, nng_text);
  EXPECT_EQ(answers[0].value->data, "new");
}

TEST_F(Callbacks, TakesNoMoreAnswersThanItsCountsCanSay) {
  constexpr std::uint32_t most = 65535;
  ASSERT_EQ(raised([&] { _NNFCRIN(context(), &list_, 8); }), 0);
  for (int query = 0; query < 2; ++query) {  // the second query reuses every slot of the first
    _NNFCRCL(context(), &list_);
    ASSERT_EQ(raised([&] {
                for (std::uint32_t index = 0; index < most + 2; ++index) {
                  add(NNF_DATA_TEXT, std::to_string(index));
                }
              }),
              0);
    EXPECT_EQ(list_.count, most);
    EXPECT_EQ(list_.capacity, most);
  }
  std::array<nnf_answer, 64> answers{};
  std::uint16_t copied = 0;
  _NNFCRAN(context(), &list_, answers.data(), 64, &copied);

  EXPECT_EQ(copied, 64);
  EXPECT_EQ(answers[63].value->data, "63");  // the first ones, in their order
}

TEST_F(Callbacks, TakesADataLengthOfZeroAsATextThatEndsWithItsNul) {
  ASSERT_EQ(raised([&] { _NNFCRIN(context(), &list_, 1); }), 0);
  const std::pair<std::uint16_t, const char*> cases[] = {
      {NNF_DATA_TEXT, "text"},   {NNF_DATA_CTEXT, "counted"},
      {NNF_DATA_NVSTR, "(B=2)"}, {NNF_DATA_ADDR, "(ADDRESS=(PROTOCOL=tcp)(HOST=h)(PORT=1))"},
      {NNF_DATA_META, "4 0"},
  };
  for (const auto& [data_type, data] : cases) {
    _NNFCRCL(context(), &list_);
    EXPECT_EQ(raised([&] { _NNFCRAA(context(), &list_, "a.smd", 5, data_type, data, 0); }), 0)
        << data;
    ASSERT_EQ(list_.count, 1) << data;
    const nng_value& value = *list_.answers[0].value;
    EXPECT_EQ(value.type, data_type);
    if (data_type == NNF_DATA_META) {
      EXPECT_EQ(value.meta_type, NNF_DATA_ADDR);
    } else {
      EXPECT_EQ(value.data, data);
    }
  }
}

}  // namespace
