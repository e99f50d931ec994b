// Reading the source tables (data/*.tsv): UTF-8 text, tab-separated, a header line naming
// the columns. Cells are looked up by column name so a modder may reorder columns.
#pragma once
#include <string>
#include <vector>

struct TsvTable {
    std::string path;                       // for messages: the file as given
    std::string name;                       // file name without directory ("castles.tsv")
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> lines;                 // source line of each row (1 = header)
};

// Reads path; false with *error set when the file cannot be read, has no header or a row
// has a different number of cells than the header. Blank lines are skipped.
bool tsv_read(const std::string& path, TsvTable* out, std::string* error);

// Column index by name, -1 when the table has no such column.
int tsv_column(const TsvTable& t, const char* column);

// "castles.tsv:12" for row r.
std::string tsv_where(const TsvTable& t, size_t r);

// The parts of s between the separators ("1,,3" gives "1", "", "3"; "" gives one empty part).
std::vector<std::string> tsv_split(const std::string& s, char sep);
// s without the blanks at its ends.
std::string tsv_trim(const std::string& s);
