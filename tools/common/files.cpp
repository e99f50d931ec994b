#include "tools/common/files.h"

#include <cstdio>
#include <filesystem>

namespace common {

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok) std::filesystem::rename(tmp, p, ec);
    if (!ok || ec) { std::remove(tmp.c_str()); return false; }
    return true;
}

}  // namespace common
