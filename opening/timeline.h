// The opening's timeline: scenes 0..7 drawn into the main buffer from the frame number.
#pragma once
#include <cstdint>
#include <string>

#include "opening/images.h"
#include "opening/pixels.h"

class CMidiStream;

// The files of opening/ that hold pictures (30.dat and 31.dat are the music).
struct OpeningAssets {
    Image tiles[5];      // 01..05.dat: tile patterns of pattern scene types 0..4
    Image wipes[5];      // 06..10.dat: the picture each pattern scene wipes in
    Image final_first;   // 11.dat
    Image figures[7];    // 12..18.dat: picture above mask
    Image shades[5];     // 19..23.dat
    Image final_second;  // 24.dat
    Image logo[2];       // 25.dat, 26.dat
    Image prologue;      // 27.dat: 13 text columns
    Image after;         // 28.dat: the picture after the prologue
    Image last[2];       // 29.dat, 32.dat
};
// dir ends with '/'. Answers false when any file is missing or unreadable.
bool assets_load(OpeningAssets* a, const std::string& dir);

// Scene start times in seconds; the table ends with -1.
extern const int kSceneStart[9];
constexpr int kSecondPieceFrame = 1140;
// One scene step per drawn frame, while the next scene's start x 30 is below the frame number.
int scene_advance(int scene, int frame);

// The 13 prologue columns of 27.dat, right to left.
struct PrologueColumn { int x, w, h; };
extern const PrologueColumn kPrologueColumns[13];
// Draws the prologue's reveal at this frame onto dst (which the caller has cleared).
void draw_prologue_reveal(View dst, View text, int frame);

void draw_scene(Frame* main, Frame* work, OpeningAssets* a, int scene, int frame);

// The running opening: buffers, assets and the state of the timeline.
struct Opening {
    OpeningAssets assets;
    Frame main, work;
    int last_frame = -1;
    int scene = 0;
    bool started = false;
    bool second_started = false;
    uint32_t start_ms = 0;
    int piece[2] = {-1, -1};
};

// One drawing tick at time now_ms: starts the music, moves the scene on and draws when the
// frame number has changed. Answers the frame drawn, or -1 when nothing was drawn.
int opening_tick(Opening* op, uint32_t now_ms, CMidiStream* music);
