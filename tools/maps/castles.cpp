#include "tools/maps/castles.h"

#include <cstdlib>
#include <fstream>
#include <map>

namespace maps {

namespace {

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) { out.push_back(cur); cur.clear(); }
        else if (c != '\r') cur += c;
    }
    out.push_back(cur);
    return out;
}

bool is_number(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

bool castles_load(const std::string& path, const Provinces& prov, Castles& out, std::string& err) {
    std::ifstream in(path);
    if (!in) { err = "cannot open " + path; return false; }
    std::string line;
    if (!std::getline(in, line)) { err = path + ": empty"; return false; }
    auto head = split(line, '\t');
    int c_index = -1, c_kuni = -1, c_name = -1, c_routes = -1;
    std::vector<int> c_route;
    for (size_t i = 0; i < head.size(); ++i) {
        std::string h = trim(head[i]);
        if (h == "index" || h == "siro" || h == "castle" || h == "id") c_index = int(i);
        else if (h == "kuni" || h == "province") c_kuni = int(i);
        else if (h == "name") c_name = int(i);
        else if (h == "route" || h == "routes") c_routes = int(i);
        else if (h.rfind("route", 0) == 0 && h.size() == 6 && h[5] >= '1' && h[5] <= '5') c_route.push_back(int(i));
    }
    if (c_kuni < 0 || c_name < 0 || (c_routes < 0 && c_route.empty())) {
        err = path + ": needs columns kuni, name and route(s)";
        return false;
    }
    // Routes are resolved once every castle is known: (castle, its route fields).
    std::vector<std::pair<int, std::vector<std::string>>> pending;
    std::map<std::string, int> by_name;
    int row = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        auto f = split(line, '\t');
        int k = c_index >= 0 && c_index < int(f.size()) ? std::atoi(f[size_t(c_index)].c_str()) : row;
        ++row;
        if (k < 0 || k >= SIRO_COUNT || out.siro[k].kuni >= 0) { err = path + ": bad castle index at line " + std::to_string(row + 1); return false; }
        if (int(f.size()) <= std::max(c_kuni, c_name)) { err = path + ": short line"; return false; }
        Castle& c = out.siro[k];
        c.kuni = std::atoi(f[size_t(c_kuni)].c_str());
        c.name = trim(f[size_t(c_name)]);
        if (c.kuni < 0 || c.kuni >= KUNI_COUNT) { err = path + ": bad province of castle " + std::to_string(k); return false; }
        std::vector<std::string> r;
        if (c_routes >= 0 && c_routes < int(f.size())) {
            for (auto& t : split(f[size_t(c_routes)], ','))
                if (!trim(t).empty() && trim(t) != "-") r.push_back(trim(t));
        }
        for (int ci : c_route)
            if (ci < int(f.size()) && !trim(f[size_t(ci)]).empty() && trim(f[size_t(ci)]) != "-") r.push_back(trim(f[size_t(ci)]));
        if (r.size() > 5) { err = path + ": castle " + std::to_string(k) + " has more than 5 routes"; return false; }
        pending.push_back({k, r});
        if (!by_name.count(c.name)) by_name[c.name] = k;
        else by_name[c.name] = -1;  // the same name twice: only indices can tell them apart
    }
    for (auto& [k, r] : pending) {
        for (size_t i = 0; i < r.size(); ++i) {
            int t = -1;
            if (is_number(r[i]) && r[i].size() < 6) t = std::atoi(r[i].c_str());
            else if (by_name.count(r[i])) t = by_name[r[i]];
            if (t < 0 || t >= SIRO_COUNT || out.siro[t].kuni < 0) {
                err = path + ": castle " + std::to_string(k) + " has an unknown route " + r[i];
                return false;
            }
            int a = out.siro[k].kuni, b = out.siro[t].kuni;
            if (t == k || (a != b && !prov.adjacent(a, b))) {
                err = path + ": castle " + std::to_string(k) + " has a route to a castle that is not near";
                return false;
            }
            out.siro[k].route[i] = uint16_t(t);
        }
    }
    for (int s = 0; s < SIRO_COUNT; ++s)
        if (out.siro[s].kuni >= 0) out.of_kuni[out.siro[s].kuni].push_back(s);
    for (int k = 0; k < KUNI_COUNT; ++k)
        if (out.of_kuni[k].size() > 16) { err = path + ": more than 16 castles in province " + std::to_string(k); return false; }
    return true;
}

}  // namespace maps
