// The province list the maps are drawn from: names and neighbour lists, read from the
// scenario's province table (tab-separated, with a header line naming the columns).
#pragma once
#include <string>
#include <vector>

namespace maps {

constexpr int KUNI_COUNT = 67;

struct Provinces {
    std::string name[KUNI_COUNT];  // UTF-8, as in the table
    int region[KUNI_COUNT] = {};   // 0..9 when the table has the column
    std::vector<int> neighbours[KUNI_COUNT];
    bool adjacent(int a, int b) const;
};

// Reads columns "index" (optional), "name" and "neighbours" (or "neighbors").
// On failure returns false with a one-line reason in err.
bool provinces_load(const std::string& path, Provinces& out, std::string& err);

// Neighbours that face each other across a strait rather than a land border: the map keeps
// a channel of sea between them.
bool strait_pair(int a, int b);

// The province's rectangle on the national map (map rows 0..239): its piece's place.
struct Rect { int x, y, w, h; };
int piece_of_kuni(int kuni);  // 21 and 22 use each other's piece
Rect kuni_rect(int kuni);

// File-name form of a province name: half- and full-width blanks removed.
std::string name_compact(const std::string& utf8);

}  // namespace maps
