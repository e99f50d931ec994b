/*
 * Loads the province table and checks it: each row needs an index in range that no other row uses,
 * every province must appear, and neighbour lists must be in range, must not name the province
 * itself, and must be symmetric. The other functions look up fixed data: which neighbour pairs
 * face each other across a strait, and each province's rectangle on the national map, taken from
 * piece_table.
 */
#include "tools/maps/provinces.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/piece_table.h"
#include "tools/common/tsv.h"

namespace maps {

// Only a is range-checked; an out-of-range b is never found in a list, so the answer is false.
bool Provinces::adjacent(int a, int b) const {
    if (a < 0 || a >= KUNI_COUNT) return false;
    return std::find(neighbours[a].begin(), neighbours[a].end(), b) != neighbours[a].end();
}

bool provinces_load(const std::string& path, Provinces& out, std::string& err) {
    TsvTable t;
    if (!tsv_read(path, &t, &err)) return false;
    auto column = [&](const char* a, const char* b) { int c = tsv_column(t, a); return c >= 0 ? c : tsv_column(t, b); };
    const int c_index = column("index", "id"), c_name = tsv_column(t, "name"), c_region = tsv_column(t, "region"),
              c_nb = column("neighbours", "neighbors");
    if (c_name < 0 || c_nb < 0) { err = t.name + ": no name or neighbours column"; return false; }
    bool seen[KUNI_COUNT] = {};
    for (size_t r = 0; r < t.rows.size(); ++r) {
        const std::vector<std::string>& f = t.rows[r];
        // Without an index column, row order gives the index, so row r is province r.
        int k = c_index >= 0 ? std::atoi(f[size_t(c_index)].c_str()) : int(r);
        if (k < 0 || k >= KUNI_COUNT || seen[k]) { err = tsv_where(t, r) + ": bad province index"; return false; }
        seen[k] = true;
        out.name[k] = f[size_t(c_name)];
        if (c_region >= 0) out.region[k] = std::atoi(f[size_t(c_region)].c_str());
        out.neighbours[k].clear();
        // Empty pieces such as a trailing comma are skipped; atoi gives 0 for text that is not a
        // number, so such a piece is read as province 0.
        for (auto& n_text : tsv_split(f[size_t(c_nb)], ',')) {
            if (n_text.empty()) continue;
            int n = std::atoi(n_text.c_str());
            if (n < 0 || n >= KUNI_COUNT || n == k) { err = tsv_where(t, r) + ": bad neighbour"; return false; }
            out.neighbours[k].push_back(n);
        }
    }
    for (int k = 0; k < KUNI_COUNT; ++k)
        if (!seen[k]) { err = t.name + ": province " + std::to_string(k) + " missing"; return false; }
    // Runs only after every row is read, because a later row may hold the reverse entry; if 3
    // lists 5 but 5 does not list 3, the load fails.
    for (int k = 0; k < KUNI_COUNT; ++k)
        for (int n : out.neighbours[k])
            if (!out.adjacent(n, k)) { err = t.name + ": neighbour lists not symmetric"; return false; }
    return true;
}

// Straits between neighbouring provinces: Uraga, the mouth of Ise bay, Akashi and Kitan
// (Awaji belongs to Awa), the Seto inland sea crossings, Kanmon, Hayasaki and Hoyo.
static const int kStraits[][2] = {
    {7, 12}, {8, 12}, {16, 19}, {35, 54}, {37, 54}, {39, 54}, {46, 54}, {48, 55},
    {50, 56}, {51, 56}, {52, 56}, {53, 58}, {62, 63}, {56, 59},
};

// The order of a and b does not matter.
bool strait_pair(int a, int b) {
    for (auto& s : kStraits)
        if ((s[0] == a && s[1] == b) || (s[0] == b && s[1] == a)) return true;
    return false;
}

int piece_of_kuni(int kuni) { return kuni == 21 ? 22 : kuni == 22 ? 21 : kuni; }

Rect kuni_rect(int kuni) {
    const ProvincePiece& p = piece_table[piece_of_kuni(kuni)];
    return {p.x, p.y, p.w, p.h};
}

std::string name_compact(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ' ') continue;
        if (s.compare(i, 3, "\xE3\x80\x80") == 0) { i += 2; continue; }  // U+3000
        out += s[i];
    }
    return out;
}

}  // namespace maps
