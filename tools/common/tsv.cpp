/*
 * Loads a tab-separated file into a TsvTable. tsv_read splits each line with tsv_split, takes the
 * first non-blank line as the header, and keeps each later row with its source line number, so
 * tsv_where can name it in messages. tsv_column and tsv_trim help callers find and clean cells.
 */
#include "tools/common/tsv.h"

#include <fstream>
#include <sstream>

bool tsv_read(const std::string& path, TsvTable* out, std::string* error) {
    *out = TsvTable{};
    out->path = path;
    size_t slash = path.find_last_of('/');
    out->name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // Dropping a trailing CR makes CRLF files read the same as LF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A UTF-8 byte-order mark before the first line is dropped, so the first header name
        // compares equal.
        if (n == 1 && line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        // Blank lines are skipped but still counted in n, so the reported line numbers match the
        // file.
        if (line.empty()) continue;
        std::vector<std::string> cells = tsv_split(line, '\t');
        if (out->header.empty()) {
            out->header = cells;
            continue;
        }
        // A row needs exactly as many cells as the header. A stray trailing tab adds an empty cell
        // and fails the row.
        if (cells.size() != out->header.size()) {
            std::ostringstream m;
            m << out->name << ":" << n << ": " << cells.size() << " cells, the header has "
              << out->header.size();
            *error = m.str();
            return false;
        }
        out->rows.push_back(cells);
        out->lines.push_back(n);
    }
    if (out->header.empty()) {
        *error = out->name + ": no header line";
        return false;
    }
    return true;
}

int tsv_column(const TsvTable& t, const char* column) {
    for (size_t i = 0; i < t.header.size(); ++i)
        if (t.header[i] == column) return (int)i;
    return -1;
}

std::string tsv_where(const TsvTable& t, size_t r) {
    return t.name + ":" + std::to_string(r < t.lines.size() ? t.lines[r] : 0);
}

std::vector<std::string> tsv_split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

std::string tsv_trim(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    // Only spaces are trimmed, not tabs. A string of nothing but spaces gives an empty string.
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}
