/*
 * Prepares directories for long test runs. soak_game_dir fills a run directory from a data
 * directory: it copies new.dat and the entries starting with "log", so that writes to them stay in
 * the copy, and links every other entry. soak_scratch makes a unique temporary directory, and
 * soak_remove deletes one.
 */
#include "tools/common/soak_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool soak_has_data(const std::string& data) {
    return fs::exists(fs::path(data) / "new.dat" / "busyo21.bin") && fs::exists(fs::path(data) / "zen.bin");
}

bool soak_game_dir(const std::string& data, const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return false;
    for (const auto& e : fs::directory_iterator(data, ec)) {
        std::string name = e.path().filename();
        // These entries, and any whose name contains ".lock", are neither copied nor linked.
        if (name == "kivra_vlt" || name == "vlt_op.bin" || name == "vlt.ini" ||
            name.find(".lock") != std::string::npos || name == "ph_data")
            continue;
        if (name.rfind("log", 0) == 0 || name == "new.dat")
            fs::copy(e.path(), fs::path(dir) / name, fs::copy_options::recursive, ec);
        else
            fs::create_symlink(e.path(), fs::path(dir) / name, ec);
        if (ec) return false;
    }
    return !ec;
}

std::string soak_scratch(const char* tag) {
    const char* tmp = std::getenv("TMPDIR");
    std::string t = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/" + tag + "_XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in the buffer in place and creates the directory with
    // mode 0700.
    if (!::mkdtemp(t.data())) return "";
    return t;
}

void soak_remove(const std::string& dir) {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
}
