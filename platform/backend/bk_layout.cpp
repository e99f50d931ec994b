#include "platform/backend/bk_layout.h"

#include <algorithm>

namespace bk {
namespace {

constexpr int kPlayW = 640;
constexpr int kPlayH = 400;
constexpr int kBarMax = 40;   // the developer's menu bar is never taller

// Floor division, so that a pointer just left of or above the play area reads negative.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// Full screen once meant a 640 x 480 screen with the picture at rows 40..439; the rows around
// it were never drawn, so today's screens scale the 640 x 400 picture alone (with the
// developer's bar above it when there is one). Centred, that is where the old frame put it,
// and a 1600 x 900 or 1280 x 800 screen gets twice the size.
PlayLayout play_layout(int out_w, int out_h, int bar) {
    bar = std::clamp(bar, 0, kBarMax);
    int lh = kPlayH + bar;
    PlayLayout l;
    l.scale = std::max(1, std::min(out_w / kPlayW, out_h / lh));
    l.ox = (out_w - kPlayW * l.scale) / 2;
    l.oy = (out_h - lh * l.scale) / 2 + bar * l.scale;
    return l;
}

void play_from_output(const PlayLayout& l, int ox, int oy, int* x, int* y) {
    *x = floor_div(ox - l.ox, l.scale);
    *y = floor_div(oy - l.oy, l.scale);
}

void output_from_play(const PlayLayout& l, int x, int y, int* ox, int* oy) {
    *ox = l.ox + x * l.scale + l.scale / 2;
    *oy = l.oy + y * l.scale + l.scale / 2;
}

bool play_inside(int x, int y) { return x >= 0 && x < kPlayW && y >= 0 && y < kPlayH; }

}  // namespace bk
