#include "vxlink/connect/errors.h"

#include <gmock/gmock.h>

#include "vxlink/connect/connection.h"

namespace {

using ztv::ErrorSpace;

TEST(MapError, KeepsANumberOfItsSpaceOnly) {
  struct Case {
    int number;
    ErrorSpace space;
    int expected;
  };
  constexpr Case cases[] = {
      {12203, ErrorSpace::routing, 12203},        {12203, ErrorSpace::session, 12160},
      {12541, ErrorSpace::session, 12541},        {12514, ErrorSpace::refusal, 12514},
      {12531, ErrorSpace::refusal, 12160},        {0, ErrorSpace::routing, 12160},
      {12541, static_cast<ErrorSpace>(7), 12160},
  };
  ztv_connection connection;
  for (const auto& [number, space, expected] : cases) {
    EXPECT_EQ(ztv::map_error(connection, number, space), expected) << number;
  }
}

TEST(OperationError, RecognisesTheSessionErrorBehindAFailure) {
  struct Case {
    std::uint16_t session_error;
    int number;
    int expected;
    ztv::Posted posted;
  };
  constexpr Case cases[] = {
      {12537, 12151, 3113, ztv::Posted::ended}, {12583, 12150, 3113, ztv::Posted::ended},
      {12536, 12151, 3123, ztv::Posted::none},  {12548, 12151, 12161, ztv::Posted::none},
      {12541, 12150, 12541, ztv::Posted::none}, {0, 12151, 12151, ztv::Posted::none},
      {12537, 0, 0, ztv::Posted::none},
  };
  for (const auto& [session_error, number, expected, posted] : cases) {
    ztv_connection connection;
    std::uint16_t word = 0;
    connection.error_word = &word;
    connection.error().session_error = session_error;
    connection.error().transport_secondary = 5;

    EXPECT_EQ(ztv::operation_error(connection, number), expected) << session_error;

    EXPECT_EQ(connection.posted, posted) << session_error;
    EXPECT_EQ(word, 5) << session_error;
    EXPECT_FALSE(connection.error().failed()) << session_error;
  }
}

}  // namespace
