/*
 * Checks that switching between window and full screen flips full_screen and the display's
 * full-screen state, sets frame_ready, and rewrites vlt.ini in the program folder with the new
 * mode. It also checks that both pages keep their pixels across the two switches.
 */
#include "app/main_loop.h"
#include "platform/display.h"
#include "runtime/files.h"
#include "tests/platform/sheet_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

TEST(MainLoop, ScreenModeToggleKeepsBothPagesAndRewritesTheSettingsFile) {
    std::string dir = fixture::temp_dir("toggle");
    program_dir_set(dir.c_str());
    fixture::full_sheet_set(dir);
    ASSERT_TRUE(display_open());
    // Each page gets its own pattern (moduli 97 and 89), so a swapped, cleared or mixed-up page
    // fails the comparison after the switches.
    for (int i = 0; i < PAGE_W * PAGE_H; ++i) {
        page_pixels(0)[i] = 0x102030u + (uint32_t)(i % 97);
        page_pixels(1)[i] = 0x403020u + (uint32_t)(i % 89);
    }
    auto ini = [&] {
        std::ifstream f(dir + "/vlt.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    full_screen = 0;
    ASSERT_TRUE(screen_mode_toggle());
    EXPECT_EQ(full_screen, 1);
    EXPECT_TRUE(display_full_get());
    EXPECT_EQ(frame_ready, 1);
    // The settings file holds four bytes: the first is 1 after switching to full screen, and all
    // four are zero after switching back.
    EXPECT_EQ(ini(), std::string("\x01\x00\x00\x00", 4));
    ASSERT_TRUE(screen_mode_toggle());
    EXPECT_EQ(full_screen, 0);
    EXPECT_EQ(ini(), std::string(4, '\0'));
    // Sampling every 1231st pixel covers both pages without comparing every pixel.
    for (int i = 0; i < PAGE_W * PAGE_H; i += 1231) {
        ASSERT_EQ(page_pixels(0)[i], 0x102030u + (uint32_t)(i % 97)) << i;
        ASSERT_EQ(page_pixels(1)[i], 0x403020u + (uint32_t)(i % 89)) << i;
    }
    display_close(true);
    std::filesystem::remove_all(dir);
}
