/*
 * Checks that Num counts the terminator: "a" gives 2.
 */
#include <gtest/gtest.h>
#include "core/String.h"
TEST(Smoke, StringBuilds) { FString S("a"); EXPECT_EQ(S.Num, 2); }
