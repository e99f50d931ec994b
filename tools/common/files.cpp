/*
 * Reads and writes whole files as byte vectors. Writing goes to a sibling "<path>.tmp" file, which
 * is renamed over the target only after every byte is written and the file has closed without
 * error.
 */
#include "tools/common/files.h"

#include <cstdio>
#include <filesystem>

namespace common {

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::path p(path);
    // An error here is ignored on purpose: a directory that could not be made shows up as the
    // fopen below failing.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose flushes buffered bytes, so its result decides success as much as the fwrite count
    // does.
    ok = std::fclose(f) == 0 && ok;
    if (ok) std::filesystem::rename(tmp, p, ec);
    // On any failure the temporary file is deleted, so no ".tmp" is left beside the target.
    if (!ok || ec) { std::remove(tmp.c_str()); return false; }
    return true;
}

bool read_file(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace common
