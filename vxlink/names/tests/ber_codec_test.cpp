#include "vxlink/names/ber_codec.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "tests/support/allocations.h"
#include "tests/support/home.h"
#include "vxlink/names/tests/wire.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"

namespace {

using names_test::hex;
using names_test::octets;
using names_test::Wire;
using testing::ElementsAre;
using testing::HasSubstr;
namespace error = npl::error;

class BerCodec : public testing::Test {
 protected:
  [[nodiscard]] std::string written() const { return hex(wire.written); }
  void receive(std::string_view text) { wire.incoming = octets(text); }
  [[nodiscard]] const vxutil_error_record& top_error() const { return context.errors.at(0); }

  // Writes an integer, compares its octets and reads them back.
  template <class T>
  void expect_integer(int (*put)(npl_context*, npl_element*, T),
                      int (*get)(npl_context*, npl_element*, T&), T value, const char* expected) {
    wire.written.clear();
    ASSERT_EQ(put(codec.get(), nullptr, value), 0);
    EXPECT_EQ(written(), expected) << value;

    wire.incoming = wire.written;
    wire.position = 0;
    T read = 0;
    ASSERT_EQ(get(codec.get(), nullptr, read), 0);
    EXPECT_EQ(read, value);
  }

  test::Home home;
  vxutil_global_context context;
  Wire wire;
  vxutil::Owned<npl_context> codec = wire.codec(context);
};

npl_element context_tag(std::uint16_t tag) { return npl_tagged(npl_context_specific, tag); }

TEST_F(BerCodec, WritesIntegersInSignAndMagnitude) {
  const struct {
    std::int32_t value;
    const char* octets;
  } cases[] = {
      {0, "02 01 00"},
      {127, "02 01 7f"},
      {128, "02 02 00 80"},
      {-1, "02 01 81"},
      {-128, "02 02 80 80"},
      {-127, "02 01 ff"},
      {32767, "02 02 7f ff"},
      {-32768, "02 03 80 80 00"},
      {INT32_MAX, "02 04 7f ff ff ff"},
      {-INT32_MAX, "02 04 ff ff ff ff"},
  };
  for (const auto& [value, expected] : cases)
    expect_integer(npl_put_int, npl_get_int, value, expected);
}

TEST_F(BerCodec, WritesUnsignedIntegersWithALeadingZeroWhereTheTopBitIsSet) {
  const struct {
    std::uint32_t value;
    const char* octets;
  } cases[] = {
      {0, "02 01 00"},
      {127, "02 01 7f"},
      {255, "02 02 00 ff"},
      {300, "02 02 01 2c"},
      {0x7FFFFFFF, "02 04 7f ff ff ff"},
      {0x80000000, "02 05 00 80 00 00 00"},
      {0xFFFFFFFF, "02 05 00 ff ff ff ff"},
  };
  for (const auto& [value, expected] : cases) {
    expect_integer(npl_put_uint, npl_get_uint, value, expected);
  }
}

TEST_F(BerCodec, RefusesIntegersThatDoNotFit) {
  EXPECT_EQ(npl_put_int(codec.get(), nullptr, INT32_MIN), error::integer_out_of_range);
  EXPECT_TRUE(wire.written.empty());
  EXPECT_EQ(npl_put_int(codec.get(), nullptr, 5), 0) << "the codec stays usable";

  receive("02 05 01 00 00 00 00  02 05 00 00 00 00 01  02 00");
  std::uint32_t unsigned_value = 1;
  EXPECT_EQ(npl_get_uint(codec.get(), nullptr, unsigned_value), error::integer_too_long);
  EXPECT_EQ(unsigned_value, 0U);
  EXPECT_THAT(top_error().arguments, ElementsAre("5"));
  std::int32_t signed_value = 1;
  EXPECT_EQ(npl_get_int(codec.get(), nullptr, signed_value), error::integer_too_long);
  EXPECT_EQ(npl_get_int(codec.get(), nullptr, signed_value), 0);
  EXPECT_EQ(signed_value, 0) << "no content is 0";
}

TEST_F(BerCodec, WritesTagNumbersInOneToThreeOctets) {
  const struct {
    std::uint16_t tag;
    const char* octets;
  } cases[] = {
      {30, "9e 00"},        {31, "9f 1f 00"},       {127, "9f 7f 00"},
      {200, "9f 81 48 00"}, {16383, "9f ff 7f 00"},
  };
  for (const auto& [tag, expected] : cases) {
    wire.written.clear();
    npl_element element = context_tag(tag);
    ASSERT_EQ(npl_put_octets(codec.get(), &element, {}), 0);
    EXPECT_EQ(written(), expected) << tag;

    wire.incoming = wire.written;
    wire.position = 0;
    npl_element seen{.flags = npl_has_all};
    ASSERT_EQ(npl_peek_element(codec.get(), &seen), 0);
    EXPECT_EQ(seen.tag, tag);
    std::string content;
    EXPECT_EQ(npl_get_octets(codec.get(), &element, content), 0);
  }

  npl_element too_large = context_tag(16384);
  EXPECT_EQ(npl_put_octets(codec.get(), &too_large, {}), error::tag_too_large);
  npl_element unknown_universal = npl_tagged(npl_universal, 31);
  EXPECT_EQ(npl_put_octets(codec.get(), &unknown_universal, {}), error::unsupported_universal_tag);
  npl_element other_type = npl_tagged(npl_universal, npl_octet_string);
  EXPECT_EQ(npl_put_uint(codec.get(), &other_type, 1), error::wrong_universal_type);
  npl_element classless{.flags = npl_has_tag, .tag = 1};
  EXPECT_EQ(npl_put_null(codec.get(), &classless), error::no_class);
}

TEST_F(BerCodec, WritesLengthsInTheShortestForm) {
  const struct {
    std::uint16_t length;
    const char* header;
  } cases[] = {{127, "04 7f"}, {128, "04 81 80"}, {300, "04 82 01 2c"}, {65515, "04 82 ff eb"}};
  for (const auto& [length, header] : cases) {
    wire.written.clear();
    const std::string content(length, 'x');
    ASSERT_EQ(npl_put_octets(codec.get(), nullptr, vxutil::as_bytes(content)), 0);
    EXPECT_EQ(hex({wire.written.begin(), wire.written.end() - length}), header);

    wire.incoming = wire.written;
    wire.position = 0;
    std::string read;
    ASSERT_EQ(npl_get_octets(codec.get(), nullptr, read), 0);
    EXPECT_EQ(read, content);
  }
}

TEST_F(BerCodec, SumsTheLengthsOfNestedElements) {
  npl_element inner = npl_tagged(npl_application, 7);
  ASSERT_EQ(npl_put_seq_begin(codec.get(), nullptr), 0);
  ASSERT_EQ(npl_put_uint(codec.get(), nullptr, 1), 0);
  ASSERT_EQ(npl_put_seq_begin(codec.get(), &inner), 0);
  ASSERT_EQ(npl_put_ia5(codec.get(), nullptr, "ab"), 0);
  ASSERT_EQ(npl_put_null(codec.get(), nullptr), 0);
  npl_element closed{.flags = npl_has_header_length | npl_has_content_length};
  ASSERT_EQ(npl_put_seq_end(codec.get(), &closed), 0);
  EXPECT_TRUE(wire.written.empty()) << "nothing goes out before the outermost element closes";
  ASSERT_EQ(npl_put_seq_end(codec.get(), nullptr), 0);

  EXPECT_EQ(written(), "30 0b 02 01 01 67 06 16 02 61 62 05 00");
  EXPECT_EQ(closed.header_length, 2);
  EXPECT_EQ(closed.content_length, 6U);
  EXPECT_EQ(npl_put_seq_end(codec.get(), nullptr), error::no_open_sequence_to_end);
}

TEST_F(BerCodec, WritesNoOutermostElementLongerThanAReaderTakes) {
  // A reader takes 65,515 octets of content at most; the encoder sends nothing longer.
  constexpr std::size_t longest = 65515;
  constexpr std::size_t octet_string_header = 4;  // 04 82 and two octets of length
  for (const bool constructed : {true, false}) {
    for (const std::size_t content : {longest, longest + 1}) {
      SCOPED_TRACE(testing::Message() << constructed << " " << content);
      wire.written.clear();
      const std::string payload(constructed ? content - octet_string_header : content, 'x');
      int ended = 0;
      if (constructed) {
        ASSERT_EQ(npl_put_seq_begin(codec.get(), nullptr), 0);
        ASSERT_EQ(npl_put_ia5(codec.get(), nullptr, payload), 0);
        ended = npl_put_seq_end(codec.get(), nullptr);
      } else {
        ended = npl_put_ia5(codec.get(), nullptr, payload);
      }
      if (content > longest) {
        EXPECT_EQ(ended, error::longer_than_buffers);
        EXPECT_TRUE(wire.written.empty());
        continue;
      }
      ASSERT_EQ(ended, 0);
      wire.incoming = wire.written;
      wire.position = 0;
      std::string read;
      EXPECT_EQ(constructed ? npl_get_seq_begin(codec.get(), nullptr) : 0, 0);
      ASSERT_EQ(npl_get_ia5(codec.get(), nullptr, read), 0);
      EXPECT_EQ(read, payload);
      EXPECT_EQ(constructed ? npl_get_seq_end(codec.get()) : 0, 0);
    }
  }
  ASSERT_EQ(npl_put_null(codec.get(), nullptr), 0);  // a refusal leaves the encoder usable
}

TEST_F(BerCodec, ReadsTheContentOfAnOutermostElementInOneCall) {
  receive("30 06 02 01 07 02 01 08");
  std::uint32_t value = 0;
  ASSERT_EQ(npl_get_seq_begin(codec.get(), nullptr), 0);
  ASSERT_EQ(npl_get_uint(codec.get(), nullptr, value), 0);

  EXPECT_EQ(npl_get_seq_end(codec.get()), error::sequence_not_used_up);
  EXPECT_THAT(top_error().arguments, ElementsAre("3"));
  EXPECT_FALSE(npl_at_seq_end(codec.get()));

  ASSERT_EQ(npl_get_uint(codec.get(), nullptr, value), 0);
  EXPECT_EQ(value, 8U);
  EXPECT_TRUE(npl_at_seq_end(codec.get()));
  EXPECT_EQ(npl_get_seq_end(codec.get()), 0);
  EXPECT_EQ(npl_get_seq_end(codec.get()), error::no_open_sequence_to_leave);
  EXPECT_THAT(wire.reads, ElementsAre(1, 1, 6));
}

TEST_F(BerCodec, TakesAnElementOfTheWrongTagAnyway) {
  receive("42 00 41 00");
  npl_element first = npl_tagged(npl_application, 1);

  EXPECT_EQ(npl_get_null(codec.get(), &first), error::wrong_tag);
  EXPECT_THAT(top_error().arguments, ElementsAre("1", "2"));
  EXPECT_EQ(npl_get_null(codec.get(), &first), 0);
}

TEST_F(BerCodec, TakesAPeekedElementWithoutReadingItsHeaderAgain) {
  receive("a5 03 02 01 05");
  npl_element seen{.flags = npl_has_all};
  ASSERT_EQ(npl_peek_element(codec.get(), &seen), 0);
  ASSERT_EQ(npl_peek_element(codec.get(), &seen), 0);
  EXPECT_EQ(seen.element_class, npl_context_specific);
  EXPECT_EQ(seen.form, npl_constructed);
  EXPECT_EQ(seen.tag, 5);
  EXPECT_EQ(seen.header_length, 2);
  EXPECT_EQ(seen.content_length, 3U);

  npl_element list = context_tag(5);
  EXPECT_EQ(npl_get_seq_begin(codec.get(), &list), 0);
  EXPECT_THAT(wire.reads, ElementsAre(1, 1, 3));
}

TEST_F(BerCodec, MalformedHeadersLeaveTheCodecInErrorState) {
  const struct {
    const char* octets;
    vxutil::ErrorCode error;
  } cases[] = {
      {"30 80 00 00", error::indefinite_length},
      {"30 ff", error::reserved_length_octet},
      {"30 85 00 00 00 00 01", error::length_too_long},
      // Longer than its parent, before anything is read for it.
      {"30 03 04 05 61 62 63 64 65", error::longer_than_parent},
      // A header that runs past the end of its parent.
      {"30 01 04", error::longer_than_parent},
      // Longer than the 16-bit buffers, before they are allocated or the content read.
      {"04 84 00 01 00 00", error::longer_than_buffers},
  };
  for (const auto& [input, expected] : cases) {
    Wire malformed;
    malformed.incoming = octets(input);
    const auto reader = malformed.codec(context);
    std::string content;
    int result = npl_get_seq_begin(reader.get(), nullptr);
    if (result == 0) result = npl_get_octets(reader.get(), nullptr, content);

    EXPECT_EQ(result, expected) << input;
    EXPECT_EQ(npl_get_null(reader.get(), nullptr), error::in_error_state) << input;
    for (const std::uint16_t count : malformed.reads) EXPECT_LE(count, 3) << input;
  }
}

TEST_F(BerCodec, ATagOfTooManyOctetsIsRefused) {
  receive("5f 81 81 01 00");
  EXPECT_EQ(npl_get_null(codec.get(), nullptr), error::tag_too_long);
}

TEST_F(BerCodec, NestsAtMostTenConstructedElements) {
  for (int depth = 1; depth <= 10; ++depth) ASSERT_EQ(npl_put_seq_begin(codec.get(), nullptr), 0);
  EXPECT_EQ(npl_put_seq_begin(codec.get(), nullptr), error::nested_too_deeply);
  EXPECT_THAT(top_error().arguments, ElementsAre("10"));

  std::string eleven;
  for (int depth = 11; depth >= 1; --depth)
    eleven += "30 " + hex({std::uint8_t(2 * depth - 2)}) + " ";
  receive(eleven);
  for (int depth = 1; depth <= 10; ++depth) ASSERT_EQ(npl_get_seq_begin(codec.get(), nullptr), 0);
  EXPECT_EQ(npl_get_seq_begin(codec.get(), nullptr), error::nested_too_deeply);
  EXPECT_EQ(npl_at_seq_end(codec.get()), false);
}

TEST_F(BerCodec, FailuresOfTheUserFunctionsAreGivenBackAndStay) {
  wire.failure = 12560;
  EXPECT_EQ(npl_put_null(codec.get(), nullptr), 12560);
  EXPECT_EQ(npl_flush(codec.get()), error::in_error_state);

  Wire reading;
  reading.failure = 12537;
  const auto other = reading.codec(context);
  EXPECT_EQ(npl_get_null(other.get(), nullptr), 12537);
  EXPECT_EQ(npl_get_null(other.get(), nullptr), error::in_error_state);
}

TEST_F(BerCodec, NeedsItsThreeFunctionsAndAContext) {
  vxutil::Owned<npl_context> made = wire.codec(context);
  EXPECT_EQ(npl_create(context, nullptr, nullptr, nullptr, &wire, made), error::missing_function);
  EXPECT_EQ(made, nullptr);

  const std::size_t depth = context.errors.depth();
  EXPECT_EQ(npl_put_null(nullptr, nullptr), error::no_context);
  EXPECT_EQ(npl_flush(nullptr), error::no_context);
  EXPECT_EQ(context.errors.depth(), depth) << "nothing is recorded without a context";
}

TEST_F(BerCodec, AbandonsAHalfWrittenElement) {
  ASSERT_EQ(npl_put_seq_begin(codec.get(), nullptr), 0);
  ASSERT_EQ(npl_put_null(codec.get(), nullptr), 0);
  npl_abandon(codec.get());

  ASSERT_EQ(npl_put_null(codec.get(), nullptr), 0);
  EXPECT_EQ(written(), "05 00");
}

TEST_F(BerCodec, KeepsItsBuffersFromOneElementToTheNext) {
  const auto exchange = [&] {
    wire.written.clear();
    ASSERT_EQ(npl_put_seq_begin(codec.get(), nullptr), 0);
    for (int element = 0; element < 12; ++element) {
      ASSERT_EQ(npl_put_ia5(codec.get(), nullptr, "a text of some length"), 0);
    }
    ASSERT_EQ(npl_put_seq_end(codec.get(), nullptr), 0);
    wire.incoming = wire.written;
    wire.position = 0;
    ASSERT_EQ(npl_get_seq_begin(codec.get(), nullptr), 0);
    vxutil::Bytes content;
    while (!npl_at_seq_end(codec.get())) {
      ASSERT_EQ(npl_read_element(codec.get(), nullptr, npl_ia5_string, npl_primitive, &content), 0);
    }
    ASSERT_EQ(npl_get_seq_end(codec.get()), 0);
  };
  wire.reads.reserve(100);
  exchange();
  EXPECT_EQ(test::count_allocations(exchange), 0U);
}

TEST_F(BerCodec, RaisesWhenMemoryRunsOut) {
  test::fail_each_allocation(
      [&] {
        return vxutil::protect(context, vxutil::error::no_memory, [&] {
          Wire fresh;
          auto made = fresh.codec(context);
          if (!made) return context.errors.top().number;
          int result = npl_put_seq_begin(made.get(), nullptr);
          for (int element = 0; element < 6 && result == 0; ++element) {
            result = npl_put_ia5(made.get(), nullptr, "longer than four");
          }
          if (result == 0) result = npl_put_seq_end(made.get(), nullptr);
          fresh.incoming = fresh.written;
          if (result == 0) result = npl_get_seq_begin(made.get(), nullptr);
          return result;
        });
      },
      {vxutil::error::no_memory, error::no_message_file, error::no_memory_for_context,
       error::no_memory_for_child_list, error::no_memory_to_grow_child_list,
       error::no_memory_for_content});
}

TEST_F(BerCodec, TracesHeadersAndTheTreeOfEachElement) {
  context.trace.level = 9;
  context.trace.stream.open(home.path("work/codec.trc"));

  ASSERT_EQ(npl_put_seq_begin(codec.get(), nullptr), 0);
  ASSERT_EQ(npl_put_octets(codec.get(), nullptr, vxutil::as_bytes("\x01")), 0);
  ASSERT_EQ(npl_put_octets(codec.get(), nullptr, vxutil::as_bytes("abcde")), 0);
  ASSERT_EQ(npl_put_seq_end(codec.get(), nullptr), 0);
  wire.incoming = wire.written;
  ASSERT_EQ(npl_get_seq_begin(codec.get(), nullptr), 0);

  const std::string trace = home.read("work/codec.trc");
  EXPECT_THAT(trace,
              HasSubstr(" CONS UNIV(seq), enc len 10, encoded header (hex) [ 30 0a ]\n"
                        "  Elist, #elts 2/5, 10 octets\n"
                        "    PRIM UNIV(octetstr), enc len 1, encoded header (hex) [ 04 01 ]\n"
                        "      FixedOctet, 1 octets (hex): 01 \n\n"
                        "    PRIM UNIV(octetstr), enc len 5, encoded header (hex) [ 04 05 ]\n"
                        "      VarOctet, 5 octets (hex):\n"
                        "        61 62 63 64 65 \n\n"
                        "  CONSTRUCTED ELT ENDS\n"));
  EXPECT_THAT(trace, HasSubstr("\nCONS UNIV(seq), enc len 10, encoded header (hex) [ 30 0a ]\n"));
}

}  // namespace
