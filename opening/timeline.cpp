/*
 * Draws the opening frame by frame, at 30 frames per second of clock time. opening_tick turns the
 * clock into a frame number, starts the two music pieces once each, moves the scene on with
 * scene_advance and calls draw_scene, which draws the main buffer from the assets: scene 0 the
 * logo, 1 the prologue, 2..6 the pattern types of kPatterns, 7 the final. Pattern and final
 * drawing get the frame counted from their scene's start; the work buffer stages pictures that are
 * then faded onto main.
 */
#include "opening/timeline.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "opening/debug_out.h"
#include "opening/midi_stream.h"

const int kSceneStart[9] = {0, 9, 50, 63, 76, 89, 102, 115, -1};

const PrologueColumn kPrologueColumns[13] = {
    {580, 24, 179}, {550, 24, 239}, {484, 26, 191}, {454, 24, 313}, {388, 26, 240}, {356, 26, 386}, {292, 24, 228},
    {260, 24, 362}, {196, 24, 142}, {166, 24, 254}, {132, 24, 190}, {68, 24, 166},  {38, 24, 288},
};

namespace {

struct Figure { int file, x, y, w, h; };
struct PatternType {
    int tile_w, tile_h, vx, vy;
    int figure_count;
    Figure figures[2];
};
const PatternType kPatterns[5] = {
    {72, 50, 3, 0, 1, {{0, 488, 16, 98, 297}, {}}},
    {80, 80, 2, 2, 1, {{1, 144, 16, 148, 314}, {}}},
    {72, 40, 0, 3, 1, {{2, 462, 16, 90, 291}, {}}},
    {56, 64, 0, -3, 2, {{3, 12, 17, 154, 352}, {4, 470, 16, 158, 288}}},
    {64, 64, -2, 2, 1, {{5, 378, 17, 102, 296}, {}}},
};

// Full-screen copy of a picture into a frame.
void show(Frame* f, Image& im) { op_copy(f->view(), 0, 0, im.view(), 0, 0, kScreenW, kScreenH); }
void fade_over(Frame* f, Image& im, int level) { op_fade(f->view(), 0, 0, im.view(), 0, 0, kScreenW, kScreenH, level); }

// The first tile's corner, within -size..0 as tile_fill needs; for v > 0 it grows with a, e.g. a =
// 10, v = 3, size = 72 gives -42, and for v < 0 it shrinks, so the tiling drifts.
int tile_offset(int a, int v, int size)
{
    if (v > 0)
        return -size + (a * v) % size;
    if (v < 0)
        return -((a * -v) % size);
    return 0;
}

void draw_logo(Frame* main, OpeningAssets* a, int frame)
{
    fill_black(main->view());
    // Each part ramps to 16 over 60 frames, the first from frame 30, the second from 90 (frame 60
    // gives l1 = 8); after 180 both fall to 0 by 240.
    int l1 = frame < 30 ? 0 : frame < 90 ? (frame - 30) * 16 / 60 : 16;
    int l2 = frame < 90 ? 0 : frame < 150 ? (frame - 90) * 16 / 60 : 16;
    if (frame > 180)
        l1 = l2 = 16 - (frame - 180) * 16 / 60;
    struct { Image* im; int x, y, level; } parts[2] = {{&a->logo[0], 224, 32, l1}, {&a->logo[1], 144, 240, l2}};
    for (auto& p : parts) {
        if (p.level >= 16)
            op_copy(main->view(), p.x, p.y, p.im->view(), 0, 0, p.im->w, p.im->h);
        else if (p.level > 0)
            op_bright(main->view(), p.x, p.y, p.im->view(), 0, 0, p.im->w, p.im->h, p.level);
    }
}

void draw_prologue(Frame* main, OpeningAssets* a, int frame)
{
    if (frame < kSecondPieceFrame) {
        fill_black(main->view());
        draw_prologue_reveal(main->view(), a->prologue.view(), frame);
        return;
    }
    // 28.dat fades over the prologue in 45 frames, e.g. frame 1162 gives 22 * 16 / 45 = 7.
    int level = (frame - kSecondPieceFrame) * 16 / 45;
    if (level >= 16) {
        show(main, a->after);
        return;
    }
    show(main, a->prologue);
    fade_over(main, a->after, level);
}

void draw_pattern(Frame* main, Frame* work, OpeningAssets* as, int type, int a)
{
    const PatternType& pt = kPatterns[type];
    // Over the first 30 frames the previous picture (28.dat before type 0) fades out over the
    // moving tiles at level 16 - f, e.g. a = 15 gives 8.
    int f = a * 16 / 30;
    if (f > 0) {
        tile_fill(main->view(), as->tiles[type].view(), tile_offset(a, pt.vx, pt.tile_w), tile_offset(a, pt.vy, pt.tile_h));
        int level = 16 - f;
        if (level > 0) {
            Image& prev = type == 0 ? as->after : as->wipes[type - 1];
            show(work, prev);
            op_fade(main->view(), 0, 0, work->view(), 0, 0, kScreenW, kScreenH, level);
        }
    }
    // The shade darkens over the next 30 frames; from a = 60 its level is 16, which ANDs.
    if (a > 30)
        op_shade(main->view(), 0, 0, as->shades[type].view(), 0, 0, kScreenW, kScreenH, (a - 30) * 16 / 30);
    if (a > 60) {
        int level = (a - 60) * 16 / 30;
        for (int i = 0; i < pt.figure_count; ++i) {
            const Figure& fg = pt.figures[i];
            Image& im = as->figures[fg.file];
            op_mask_fade(main->view(), fg.x, fg.y, im.upper(), im.mask(), 0, 0, fg.w, fg.h, std::min(level, 16));
        }
    }
    // The wipe picture comes in g frames after 240: type 0 from the left at 4.5 columns a frame, 2
    // from the top and 3 from the bottom at 3 rows, 1 and 4 diagonally at 7, type 4 from the
    // right.
    if (a >= 241) {
        int g = a - 240;
        Image& pic = as->wipes[type];
        switch (type) {
        case 0: op_copy(main->view(), 0, 0, pic.view(), 0, 0, std::min(g * 9 / 2, kScreenW), kScreenH); break;
        case 2: op_copy(main->view(), 0, 0, pic.view(), 0, 0, kScreenW, std::min(3 * g, kScreenH)); break;
        case 3: {
            int top = std::max(kScreenH - 3 * g, 0);
            op_copy(main->view(), 0, top, pic.view(), 0, top, kScreenW, kScreenH - top);
            break;
        }
        default: {
            int n = 7 * g;
            // 1038 is the largest x + y on screen; past it the whole picture is copied.
            if (n > (kScreenW - 1) + (kScreenH - 1))
                show(main, pic);
            else
                wipe_diagonal(main->view(), pic.view(), n, type == 4);
        }
        }
    }
}

void draw_final(Frame* main, Frame* work, OpeningAssets* as, int a)
{
    Image& fig = as->figures[6];
    // By frames from the scene's start: 0..89 11.dat fades in over wipes[4], 90..209 holds,
    // 210..299 fades to 24.dat, 300..449 fades figure 6 in, then 29.dat fades over in 90 frames
    // and 32.dat replaces it from 930.
    if (a < 90) {
        show(main, as->wipes[4]);
        show(work, as->final_first);
        op_fade(main->view(), 0, 0, work->view(), 0, 0, kScreenW, kScreenH, a * 16 / 90);
    } else if (a < 210) {
        show(main, as->final_first);
    } else if (a < 300) {
        show(main, as->final_first);
        fade_over(main, as->final_second, (a - 210) * 16 / 90);
    } else if (a < 450) {
        show(main, as->final_second);
        op_mask_fade(main->view(), 288, 16, fig.upper(), fig.mask(), 0, 0, 94, 368, std::min((a - 300) * 16 / 90, 16));
    } else {
        int k = (a - 450) * 16 / 90;
        if (k <= 15) {
            show(main, as->final_second);
            op_mask_copy(main->view(), 288, 16, fig.upper(), fig.mask(), 0, 0, 94, 368);
            fade_over(main, as->last[0], k);
        } else {
            show(main, a >= 930 ? as->last[1] : as->last[0]);
        }
    }
}

}  // namespace

bool assets_load(OpeningAssets* a, const std::string& dir)
{
    char name[16];
    auto path = [&](int n) {
        std::snprintf(name, sizeof name, "%02d.dat", n);
        return dir + name;
    };
    // Each read runs only while all earlier ones succeeded, so the first failure stops loading and
    // leaves the rest unread.
    bool ok = true;
    for (int i = 0; i < 5; ++i)
        ok = ok && image_read_bitmap(path(1 + i), &a->tiles[i]) && image_read_bitmap(path(6 + i), &a->wipes[i]);
    ok = ok && image_read_bitmap(path(11), &a->final_first);
    for (int i = 0; i < 7; ++i)
        ok = ok && image_read_raw(path(12 + i), &a->figures[i]);
    for (int i = 0; i < 5; ++i)
        ok = ok && image_read_raw(path(19 + i), &a->shades[i]);
    ok = ok && image_read_raw(path(24), &a->final_second) && image_read_raw(path(25), &a->logo[0]) &&
         image_read_raw(path(26), &a->logo[1]) && image_read_raw(path(27), &a->prologue) &&
         image_read_raw(path(28), &a->after) && image_read_raw(path(29), &a->last[0]) &&
         image_read_raw(path(32), &a->last[1]);
    return ok;
}

int scene_advance(int scene, int frame)
{
    if (scene < 0 || scene >= 8)
        return scene;
    // Scene 7's next entry is the -1 end mark, so the final never advances. E.g. frame 270 stays
    // in scene 0 and 271 moves to 1 (9 * 30 < 271); a jump of many frames still moves one scene
    // per call.
    int next = kSceneStart[scene + 1];
    return next >= 0 && next * 30 < frame ? scene + 1 : scene;
}

void draw_prologue_reveal(View dst, View text, int frame)
{
    // 5 rows per frame from frame 270, scene 1's start; the columns consume p in turn, each using
    // its height plus 16 gradient rows.
    int p = (frame - 270) * 5;
    int s = 0;
    for (const PrologueColumn& c : kPrologueColumns) {
        if (p - s >= c.h + 16) {
            op_copy(dst, c.x, 0, text, c.x, 0, c.w, c.h);
            s += c.h + 16;
            continue;
        }
        int d = p - s;
        if (d > 0) {
            int level = 1;
            // Row d gets level 1 and each row above it one more, up to 16 at d - 15, and the rows
            // above those are copied, e.g. p = 50 on the first column lights rows 50..35 and
            // copies rows 0..34.
            for (int row = d; row >= d - 15; --row) {
                if (row < 0 || row >= c.h)
                    continue;
                op_bright(dst, c.x, row, text, c.x, row, c.w, 1, level++);
            }
            if (d > 16)
                op_copy(dst, c.x, 0, text, c.x, 0, c.w, std::min(d - 16 + 1, c.h));
        }
        // Later columns stay undrawn.
        break;
    }
}

void draw_scene(Frame* main, Frame* work, OpeningAssets* a, int scene, int frame)
{
    switch (scene) {
    case 0: draw_logo(main, a, frame); break;
    case 1: draw_prologue(main, a, frame); break;
    case 7: draw_final(main, work, a, frame - kSceneStart[7] * 30); break;
    default:
        if (scene >= 2 && scene <= 6) {
            int a0 = kSceneStart[scene] * 30;
            // The first two frames draw nothing, so main keeps the previous scene's last picture.
            if (frame - a0 >= 2)
                draw_pattern(main, work, a, scene - 2, frame - a0);
        }
    }
}

int opening_tick(Opening* op, uint32_t now_ms, CMidiStream* music)
{
    if (!op->started) {
        op->started = true;
        if (music)
            music->Play(op->piece[0], false);
        op->start_ms = now_ms;
    }
    // Unsigned subtraction survives a tick wrap; the 64-bit product keeps ms * 30 from
    // overflowing.
    int frame = static_cast<int>(uint64_t(now_ms - op->start_ms) * 30 / 1000);
    if (frame >= kSecondPieceFrame && !op->second_started) {
        op->second_started = true;
        if (music)
            music->Play(op->piece[1], false);
    }
    if (frame == op->last_frame)
        return -1;
    auto t0 = std::chrono::steady_clock::now();
    op->scene = scene_advance(op->scene, frame);
    draw_scene(&op->main, &op->work, &op->assets, op->scene, frame);
    op->last_frame = frame;
    if (debug_out_enabled()) {
        auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
        char line[64];
        std::snprintf(line, sizeof line, "Frame:%d   Time:%d\r\n", frame, static_cast<int>(spent.count()));
        debug_out(line);
    }
    return frame;
}
