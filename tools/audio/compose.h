// The game's music, composed by rule: Japanese pentatonic scales, period instruments of the
// General MIDI set, melodies grown from seeded motifs into phrases and sections.
#pragma once
#include "tools/audio/midi_file.h"

namespace audiogen {

enum { PIECE_COUNT = 14, OPENING_COUNT = 2 };
enum ScaleKind { MIYAKO, RITSU, YO };

struct PieceInfo {
    const char* file;     // name inside the music directory (or the opening's file)
    ScaleKind scale;
    int tonic;            // MIDI key of the tonic
    bool loops;           // the game repeats it: the end must run on into the start
    double min_seconds;   // the length its use needs
    double max_seconds;
};
extern const PieceInfo kPieces[PIECE_COUNT];
extern const PieceInfo kOpeningPieces[OPENING_COUNT];

// Semitones of the five degrees above the tonic.
const int* scale_steps(ScaleKind k);
// Channel that carries unpitched percussion (the General MIDI drum channel).
enum { DRUM_CHANNEL = 9 };

Song compose_piece(int n);
Song compose_opening(int k);  // 0: the overture (30.dat), 1: the stately theme (31.dat)

}  // namespace audiogen
