/*
 * Checks conversion between UTF-8 and CP932 in both directions, the decoding of one character at a
 * time, and the failure on too small an output buffer.
 */
#include "platform/backend/bk_text.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(BkText, RoundTripsJapaneseThroughCp932) {
    char sj[64], back[64];
    // Six characters of two CP932 bytes each give 12. The count excludes the terminator.
    ASSERT_EQ(bk::utf8_to_cp932("終了しますか", sj, sizeof sj), 12);
    EXPECT_EQ((unsigned char)sj[0], 0x8F);  // 終 = 0x8F49
    EXPECT_EQ((unsigned char)sj[1], 0x49);
    // The count returned is the UTF-8 byte length, three bytes per character here.
    ASSERT_EQ(bk::cp932_to_utf8(sj, back, sizeof back), (long)std::strlen("終了しますか"));
    EXPECT_STREQ(back, "終了しますか");
}

TEST(BkText, BackslashStaysBackslashAndCp932OnlySymbolsWork) {
    // CP932, unlike plain Shift-JIS, keeps 0x5C as a backslash and knows －∥№.
    char sj[64];
    ASSERT_GE(bk::utf8_to_cp932("map\\a", sj, sizeof sj), 0);
    EXPECT_EQ(sj[3], '\\');
    EXPECT_GE(bk::utf8_to_cp932("－∥№", sj, sizeof sj), 0);
}

TEST(BkText, DecodesSingleCharacters) {
    int len = 0;
    const unsigned char a[] = {'A', 0};
    EXPECT_EQ(bk::cp932_char_to_ucs(a, &len), 'A');
    EXPECT_EQ(len, 1);
    const unsigned char owari[] = {0x8F, 0x49, 0};
    EXPECT_EQ(bk::cp932_char_to_ucs(owari, &len), 0x7D42u);
    EXPECT_EQ(len, 2);
}

TEST(BkText, TooSmallOutputFailsButStaysTerminated) {
    char out[4];
    // "abcdefgh" needs nine bytes with its terminator. Four bytes fail with -1 yet still end in
    // zero.
    EXPECT_EQ(bk::cp932_to_utf8("abcdefgh", out, sizeof out), -1);
    EXPECT_EQ(out[3], 0);
}
