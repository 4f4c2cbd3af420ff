/*
 * Checks that item keys are the plain decimal number and promotion keys put vypnout before it.
 */
#include "shared/stored_keys.h"

#include <gtest/gtest.h>

namespace pavouk {
namespace {

TEST(StoredKeysTest, BuildersFormDecimalKeys) {
    EXPECT_EQ(itemKey(0), "0");
    EXPECT_EQ(itemKey(22), "22");
    EXPECT_EQ(promotionKey(3), "vypnout3");
    EXPECT_EQ(promotionKey(12), "vypnout12");
}

}  // namespace
}  // namespace pavouk
