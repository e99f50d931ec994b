#include "tools/maps/provinces.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/piece_table.h"

namespace maps {

bool Provinces::adjacent(int a, int b) const {
    if (a < 0 || a >= KUNI_COUNT) return false;
    return std::find(neighbours[a].begin(), neighbours[a].end(), b) != neighbours[a].end();
}

static std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) { out.push_back(cur); cur.clear(); }
        else if (c != '\r') cur += c;
    }
    out.push_back(cur);
    return out;
}

bool provinces_load(const std::string& path, Provinces& out, std::string& err) {
    std::ifstream in(path);
    if (!in) { err = "cannot open " + path; return false; }
    std::string line;
    int c_index = -1, c_name = -1, c_nb = -1, c_region = -1;
    if (!std::getline(in, line)) { err = path + ": empty"; return false; }
    auto head = split(line, '\t');
    for (size_t i = 0; i < head.size(); ++i) {
        if (head[i] == "index" || head[i] == "id") c_index = int(i);
        if (head[i] == "name") c_name = int(i);
        if (head[i] == "region") c_region = int(i);
        if (head[i] == "neighbours" || head[i] == "neighbors") c_nb = int(i);
    }
    if (c_name < 0 || c_nb < 0) { err = path + ": no name or neighbours column"; return false; }
    bool seen[KUNI_COUNT] = {};
    int row = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        auto f = split(line, '\t');
        if (int(f.size()) <= std::max(c_name, c_nb)) { err = path + ": short line"; return false; }
        int k = c_index >= 0 ? std::atoi(f[size_t(c_index)].c_str()) : row;
        ++row;
        if (k < 0 || k >= KUNI_COUNT || seen[k]) { err = path + ": bad province index"; return false; }
        seen[k] = true;
        out.name[k] = f[size_t(c_name)];
        if (c_region >= 0 && c_region < int(f.size())) out.region[k] = std::atoi(f[size_t(c_region)].c_str());
        out.neighbours[k].clear();
        for (auto& t : split(f[size_t(c_nb)], ',')) {
            if (t.empty()) continue;
            int n = std::atoi(t.c_str());
            if (n < 0 || n >= KUNI_COUNT || n == k) { err = path + ": bad neighbour"; return false; }
            out.neighbours[k].push_back(n);
        }
    }
    for (int k = 0; k < KUNI_COUNT; ++k)
        if (!seen[k]) { err = path + ": province " + std::to_string(k) + " missing"; return false; }
    for (int k = 0; k < KUNI_COUNT; ++k)
        for (int n : out.neighbours[k])
            if (!out.adjacent(n, k)) { err = path + ": neighbour lists not symmetric"; return false; }
    return true;
}

// Straits between neighbouring provinces: Uraga, the mouth of Ise bay, Akashi and Kitan
// (Awaji belongs to Awa), the Seto inland sea crossings, Kanmon, Hayasaki and Hoyo.
static const int kStraits[][2] = {
    {7, 12}, {8, 12}, {16, 19}, {35, 54}, {37, 54}, {39, 54}, {46, 54}, {48, 55},
    {50, 56}, {51, 56}, {52, 56}, {53, 58}, {62, 63}, {56, 59},
};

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
