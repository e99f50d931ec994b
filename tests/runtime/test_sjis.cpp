/*
 * Checks that sj turns a UTF-8 literal into Shift-JIS once and hands back the same cached buffer
 * for that literal afterwards.
 */
#include "runtime/sjis.h"

#include <gtest/gtest.h>

TEST(Sjis, ConvertsOnceAndCachesByLiteral) {
    const char* a = sj("終了確認");
    ASSERT_EQ(std::string(a).size(), 8u);
    EXPECT_EQ((unsigned char)a[0], 0x8F);
    EXPECT_EQ(sj("終了確認"), a);  // same literal, same buffer
    EXPECT_STREQ(sj("abc"), "abc");
}
