#include "vxutil/password.h"

#include <gtest/gtest.h>

namespace {

TEST(Password, IsTheStartOfItsSha512Crypt) {
  // openssl passwd -6 -salt tarvix sesame
  EXPECT_EQ(vxutil_password_encrypt("sesame").value_or(""), "ggftC9xcCzvdvj5k");
  EXPECT_EQ(vxutil_password_encrypt("").value_or("").size(), 16U);
  EXPECT_FALSE(vxutil_password_encrypt(std::string(512, 'x')));
  EXPECT_FALSE(vxutil_password_encrypt({"a\0b", 3}));
}

}  // namespace
