// Where the 640 x 400 play area lies on the window's output, and the pointer's way between
// output pixels and play-area pixels. Plain arithmetic, kept apart from SDL so that the
// mapping can be checked for every output size.
#pragma once

namespace bk {

struct PlayLayout {
    int ox, oy;   // top-left of the play area in output pixels
    int scale;    // whole-number magnification, at least 1
};

// The play area at the largest whole scale that fits the output, centred (a window's output
// is made to fit it; full screen leaves bars around it). bar: rows of the developer menu bar
// above the play area (0 none), shown at the same scale right above it.
PlayLayout play_layout(int out_w, int out_h, int bar = 0);
// Output pixel to play-area pixel; outside the play area the answer lies outside 0..639 /
// 0..399 (negative to the left and above, never rounded onto the edge).
void play_from_output(const PlayLayout& l, int ox, int oy, int* x, int* y);
// Play-area pixel to the output pixel at the middle of its magnified square.
void output_from_play(const PlayLayout& l, int x, int y, int* ox, int* oy);
// Whether a play-area pixel lies on the picture (not on the bars around it).
bool play_inside(int x, int y);

}  // namespace bk
