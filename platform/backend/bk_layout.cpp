#include "platform/backend/bk_layout.h"

#include <algorithm>

namespace bk {
namespace {

constexpr int kPlayW = 640;
constexpr int kPlayH = 400;
constexpr int kFullH = 480;
constexpr int kFullTop = 40;

// Floor division, so that a pointer just left of or above the play area reads negative.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

PlayLayout play_layout(int out_w, int out_h, bool full, int bar) {
    bar = std::clamp(bar, 0, kFullTop);
    int lh = full ? kFullH : kPlayH + bar;
    PlayLayout l;
    l.scale = std::max(1, std::min(out_w / kPlayW, out_h / lh));
    l.ox = (out_w - kPlayW * l.scale) / 2;
    l.oy = (out_h - lh * l.scale) / 2 + (full ? kFullTop : bar) * l.scale;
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
