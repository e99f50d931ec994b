// Small generated sprite sheets and pictures in a temporary program directory.
#pragma once
#include "platform/backend/bk_image.h"
#include "platform/display.h"
#include "platform/sprites.h"
#include "runtime/files.h"
#include "runtime/piece_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fixture {

inline std::string temp_dir(const char* tag) {
    std::string d = std::filesystem::temp_directory_path() /
                    ("kivra_" + std::string(tag) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

// Write a BMP under dir/rel, each pixel given by f(x, y).
inline void bmp(const std::string& dir, const std::string& rel, int w, int h,
                const std::function<uint32_t(int, int)>& f) {
    std::filesystem::path p = std::filesystem::path(dir) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::vector<uint32_t> px((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[(size_t)y * w + x] = f(x, y);
    bk::image_write_bmp(p.c_str(), px.data(), w, h);
}

// A fresh program directory and open pages without sheets, P0 shown and drawn on.
inline bool open_pages(const std::string& dir) {
    program_dir_set(dir.c_str());
    if (!display_open_pages()) return false;
    sprites_reset();
    page_select(0, 0);
    return true;
}

// Both pages filled, pixel (x, y) = f(x, y).
inline void fill_pages(const std::function<uint32_t(int, int)>& f) {
    for (int p = 0; p < 2; ++p)
        for (int y = 0; y < PAGE_H; ++y)
            for (int x = 0; x < PAGE_W; ++x) page_pixels(p)[y * PAGE_W + x] = f(x, y);
}

inline uint32_t at(int page, int x, int y) { return page_pixels(page)[y * PAGE_W + x]; }

// Each cell of a sheet filled with one colour that tells its cell apart, its 1-pixel
// border in the sheet's key colour, so keyed and opaque blits differ at the edge.
inline uint32_t cell_colour(int n) { return 0x010000u * (uint32_t)((n * 37 + 20) & 0xFF) + 0x40u + (uint32_t)(n & 0x3F); }

// Every fixed sheet in its real size, plus zen.bin, so sheets_load_all succeeds.
inline void full_sheet_set(const std::string& dir) {
    struct S { const char* name; int w, h, cols, rows; uint32_t key; };
    const S sheets[] = {
        {"BMP/cursor.bmp", 12, 20, 1, 1, 0x777777},   {"BMP/siro_chr.bmp", 32, 32, 16, 1, 0x777777},
        {"BMP/siro_sita.bmp", 48, 48, 3, 1, 0xFFFFFF}, {"BMP/flag_charn.bmp", 6, 14, 3, 1, 0x777777},
        {"BMP/knji_chr.bmp", 16, 16, 27, 16, 0x777777}, {"BMP/icon_chr.bmp", 32, 32, 16, 6, 0xFFFFFF},
        {"BMP/icon_chrR.bmp", 32, 32, 16, 6, 0xFFFFFF}, {"BMP/tile_chr.bmp", 8, 4, 36, 4, 0xFFFFFF},
        {"BMP/kuniPat.bmp", 128, 128, 1, 9, 0xFFFFFF}, {"BMP/gun_chr.bmp", 40, 24, 4, 1, 0x777777},
        {"BMP/tate.bmp", 40, 108, 3, 1, 0xFFFFFF},     {"BMP/yoko.bmp", 600, 12, 1, 3, 0xFFFFFF},
        {"BMP/senzyou.bmp", 272, 120, 1, 3, 0xFFFFFF}, {"BMP/endmak.bmp", 32, 160, 4, 1, 0x0000FF},
    };
    for (const S& s : sheets) {
        int w = s.w, h = s.h, cols = s.cols;
        uint32_t key = s.key;
        bmp(dir, s.name, w * s.cols, h * s.rows, [=](int x, int y) {
            int cx = x % w, cy = y % h;
            if (cx == 0 || cy == 0) return key;
            return cell_colour((y / h) * cols + x / w);
        });
    }
    // The knji_chr glyphs: a plain square in row k's text colour, keyed grey around it.
    bmp(dir, "BMP/knji_chr.bmp", 16 * 27, 16 * 16, [](int x, int y) -> uint32_t {
        int cx = x % 16, cy = y % 16;
        if (cx < 2 || cy < 2 || cx > 13 || cy > 13) return 0x777777;
        static const uint32_t tc[16] = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF,
                                        0xFFFF00, 0xFFFFFF, 0x000000, 0x000080, 0x800000, 0x800080,
                                        0x008000, 0x008080, 0x808000, 0x808080};
        return tc[y / 16];
    });
    int sw = 0, sh = 0;
    for (const ProvincePiece& p : piece_table) {
        sw = std::max(sw, p.sx + p.w);
        sh = std::max(sh, p.sy + p.h);
    }
    for (int v = 0; v < 9; ++v) {
        char name[64];
        std::snprintf(name, sizeof name, "zMap/kuni_z%02d.bmp", v);
        bmp(dir, name, sw, sh, [v](int x, int y) -> uint32_t { return (x + y) % 7 == 0 ? 0x777777 : 0x100000u * (uint32_t)(v + 1) + 0x20; });
    }
    std::vector<uint8_t> zen(ZEN_SIZE, 255);
    zen[0] = 7;
    FILE* f = std::fopen((dir + "/zen.bin").c_str(), "wb");
    std::fwrite(zen.data(), 1, zen.size(), f);
    std::fclose(f);
}

}  // namespace fixture
