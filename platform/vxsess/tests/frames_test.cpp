#include "vxsess/frames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vxsess/vxsess.h"
#include "vxxport/vxxport.h"

namespace vxsess {
namespace {

using ::testing::ElementsAre;

TEST(Frames, HeaderPutsTheLengthMostSignificantFirst) {
  EXPECT_THAT(encode_header(FrameType::data, 0x1234), ElementsAre(1, 0, 0x12, 0x34));
  EXPECT_THAT(encode_header(FrameType::marker, 1), ElementsAre(17, 0, 0, 1));
  EXPECT_THAT(encode_header(FrameType::call, 0xFFFF), ElementsAre(2, 0, 0xFF, 0xFF));
}

}  // namespace
}  // namespace vxsess
