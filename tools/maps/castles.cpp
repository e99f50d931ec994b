/*
 * Loads the castle table into Castles. Columns are found by name, with several accepted spellings.
 * Each row fills the slot of its index, or of its row order when there is no index column. Routes
 * come from a comma-separated column and/or route1 to route5 columns, and are resolved in a second
 * pass once every castle is known. Castles are then grouped by province.
 */
#include "tools/maps/castles.h"

#include <cstdlib>
#include <map>

#include "tools/common/tsv.h"

namespace maps {

namespace {

// Digits only, with no sign, so "-3" is looked up as a name.
bool is_number(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

bool castles_load(const std::string& path, const Provinces& prov, Castles& out, std::string& err) {
    TsvTable table;
    if (!tsv_read(path, &table, &err)) return false;
    int c_index = -1, c_kuni = -1, c_name = -1, c_routes = -1;
    std::vector<int> c_route;
    for (size_t i = 0; i < table.header.size(); ++i) {
        std::string h = tsv_trim(table.header[i]);
        // When two columns match the same field, the later one wins.
        if (h == "index" || h == "siro" || h == "castle" || h == "id") c_index = int(i);
        else if (h == "kuni" || h == "province") c_kuni = int(i);
        else if (h == "name") c_name = int(i);
        else if (h == "route" || h == "routes") c_routes = int(i);
        else if (h.rfind("route", 0) == 0 && h.size() == 6 && h[5] >= '1' && h[5] <= '5') c_route.push_back(int(i));
    }
    if (c_kuni < 0 || c_name < 0 || (c_routes < 0 && c_route.empty())) {
        err = table.name + ": needs columns kuni, name and route(s)";
        return false;
    }
    // Routes are resolved once every castle is known: (castle, its route fields).
    std::vector<std::pair<int, std::vector<std::string>>> pending;
    std::map<std::string, int> by_name;
    for (size_t row = 0; row < table.rows.size(); ++row) {
        const std::vector<std::string>& f = table.rows[row];
        int k = c_index >= 0 ? std::atoi(f[size_t(c_index)].c_str()) : int(row);
        // A slot whose kuni is already 0 or more is taken, so a repeated index fails. This relies
        // on out arriving with every kuni negative.
        if (k < 0 || k >= SIRO_COUNT || out.siro[k].kuni >= 0) { err = tsv_where(table, row) + ": bad castle index"; return false; }
        Castle& c = out.siro[k];
        // atoi reads non-numeric text as 0, so a garbled province becomes province 0 instead of
        // failing.
        c.kuni = std::atoi(f[size_t(c_kuni)].c_str());
        c.name = tsv_trim(f[size_t(c_name)]);
        if (c.kuni < 0 || c.kuni >= KUNI_COUNT) { err = table.name + ": bad province of castle " + std::to_string(k); return false; }
        std::vector<std::string> r;
        if (c_routes >= 0) {
            for (auto& part : tsv_split(f[size_t(c_routes)], ','))
                if (!tsv_trim(part).empty() && tsv_trim(part) != "-") r.push_back(tsv_trim(part));
        }
        for (int ci : c_route)
            if (!tsv_trim(f[size_t(ci)]).empty() && tsv_trim(f[size_t(ci)]) != "-") r.push_back(tsv_trim(f[size_t(ci)]));
        // Routes from both kinds of column count together towards the limit of 5.
        if (r.size() > 5) { err = table.name + ": castle " + std::to_string(k) + " has more than 5 routes"; return false; }
        pending.push_back({k, r});
        // A name used twice maps to -1, so a route given by that name fails as unknown in the
        // second pass.
        if (!by_name.count(c.name)) by_name[c.name] = k;
        else by_name[c.name] = -1;  // the same name twice: only indices can tell them apart
    }
    for (auto& [k, r] : pending) {
        for (size_t i = 0; i < r.size(); ++i) {
            int t = -1;
            // The length limit keeps atoi within range. A longer run of digits falls through to
            // the name lookup and fails unless a castle has that name.
            if (is_number(r[i]) && r[i].size() < 6) t = std::atoi(r[i].c_str());
            else if (by_name.count(r[i])) t = by_name[r[i]];
            if (t < 0 || t >= SIRO_COUNT || out.siro[t].kuni < 0) {
                err = table.name + ": castle " + std::to_string(k) + " has an unknown route " + r[i];
                return false;
            }
            int a = out.siro[k].kuni, b = out.siro[t].kuni;
            // A castle may not route to itself. A route within the same province is always
            // allowed; otherwise the provinces must be adjacent according to prov.
            if (t == k || (a != b && !prov.adjacent(a, b))) {
                err = table.name + ": castle " + std::to_string(k) + " has a route to a castle that is not near";
                return false;
            }
            // Route slots past r.size() are left as they were.
            out.siro[k].route[i] = uint16_t(t);
        }
    }
    // of_kuni lists each province's castles in rising index order.
    for (int s = 0; s < SIRO_COUNT; ++s)
        if (out.siro[s].kuni >= 0) out.of_kuni[out.siro[s].kuni].push_back(s);
    for (int k = 0; k < KUNI_COUNT; ++k)
        if (out.of_kuni[k].size() > 16) { err = table.name + ": more than 16 castles in province " + std::to_string(k); return false; }
    return true;
}

}  // namespace maps
