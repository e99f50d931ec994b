// Reads every #include "..." of the game, the tools and the opening player and checks it
// against the layers: each folder may include only the folders listed for it, and no two
// folders may reach each other. Prints one line per offending include (file:line) and per
// folder cycle; exits 1 when there is any, 0 otherwise.
//
//   kivra_layers SOURCE_DIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The layers, lowest first, and what each may include besides itself. "tests" is not read:
// a test may include whatever it tests.
struct Layer {
    const char* folder;
    std::vector<std::string> may;
};

const std::vector<Layer> kLayers = {
    {"platform/backend", {}},
    {"runtime", {"platform/backend"}},
    {"platform", {"runtime", "platform/backend"}},
    {"world", {"runtime"}},
    {"screens", {"world", "platform", "runtime"}},
    {"campaign", {"screens", "world", "platform", "runtime"}},
    {"commands", {"campaign", "screens", "world", "platform", "runtime"}},
    {"thinking", {"campaign", "screens", "world", "platform", "runtime"}},
    {"battle", {"thinking", "campaign", "screens", "world", "platform", "runtime"}},
    {"develop",
     {"battle", "thinking", "commands", "campaign", "screens", "world", "platform", "runtime", "platform/backend"}},
    {"app",
     {"develop", "battle", "thinking", "commands", "campaign", "screens", "world", "platform", "runtime",
      "platform/backend"}},
    {"tools", {"world", "runtime", "platform/backend"}},
    {"opening", {}},
};

// The folder a path inside the tree belongs to: the longest layer that prefixes it.
std::string folder_of(const std::string& rel) {
    std::string best;
    for (const Layer& l : kLayers) {
        std::string f = l.folder;
        if (rel.compare(0, f.size() + 1, f + "/") == 0 && f.size() > best.size()) best = f;
    }
    return best;
}

const Layer* layer(const std::string& folder) {
    for (const Layer& l : kLayers)
        if (folder == l.folder) return &l;
    return nullptr;
}

bool source_file(const fs::path& p) {
    std::string e = p.extension().string();
    return e == ".cpp" || e == ".h" || e == ".c" || e == ".hpp";
}

// The quoted name of an #include line, or "".
std::string included(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return "";
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
    size_t a = line.find('"', i + 7);
    if (a == std::string::npos) return "";
    size_t b = line.find('"', a + 1);
    return b == std::string::npos ? "" : line.substr(a + 1, b - a - 1);
}

struct Edge {
    std::string file;
    int line;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivra_layers SOURCE_DIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    int problems = 0;
    // folder -> included folder -> the first include that makes the edge
    std::map<std::string, std::map<std::string, Edge>> edges;
    std::vector<fs::path> files;
    for (const Layer& l : kLayers) {
        fs::path dir = root / l.folder;
        if (!fs::is_directory(dir)) continue;
        for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it)
            if (it->is_regular_file() && source_file(it->path())) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    for (const fs::path& p : files) {
        std::string rel = fs::relative(p, root).generic_string();
        std::string from = folder_of(rel);
        const Layer* l = layer(from);
        if (!l) continue;
        std::ifstream in(p);
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            std::string inc = included(text);
            if (inc.empty()) continue;
            std::string to = folder_of(inc);
            if (to.empty()) {
                // Not a folder of the layers: only tests/ counts, and nothing may reach it.
                if (inc.compare(0, 6, "tests/") == 0) {
                    std::printf("%s:%d: %s may not include %s (tests are never part of a program)\n", rel.c_str(),
                                n, from.c_str(), inc.c_str());
                    ++problems;
                }
                continue;
            }
            if (to == from) continue;
            if (!edges[from].count(to)) edges[from][to] = Edge{rel, n};
            if (std::find(l->may.begin(), l->may.end(), to) == l->may.end()) {
                std::printf("%s:%d: %s may not include %s (%s)\n", rel.c_str(), n, from.c_str(), to.c_str(),
                            inc.c_str());
                ++problems;
            }
        }
    }
    // Cycles between folders, each reported once by the pair that closes it.
    std::set<std::pair<std::string, std::string>> told;
    for (const auto& [a, outs] : edges)
        for (const auto& [b, e] : outs) {
            // Does b reach a?
            std::set<std::string> seen{b};
            std::vector<std::string> todo{b};
            bool back = false;
            while (!todo.empty() && !back) {
                std::string x = todo.back();
                todo.pop_back();
                for (const auto& [y, unused] : edges[x]) {
                    if (y == a) back = true;
                    if (seen.insert(y).second) todo.push_back(y);
                }
            }
            if (!back || told.count({std::min(a, b), std::max(a, b)})) continue;
            told.insert({std::min(a, b), std::max(a, b)});
            std::printf("%s:%d: cycle: %s includes %s, which reaches back to %s\n", e.file.c_str(), e.line, a.c_str(),
                        b.c_str(), a.c_str());
            ++problems;
        }
    std::printf("%zu files read, %d problem(s)\n", files.size(), problems);
    return problems ? 1 : 0;
}
