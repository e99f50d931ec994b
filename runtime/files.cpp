#include "runtime/files.h"

#include "platform/backend/bk_file.h"

#include <cstdio>
#include <cstring>

#include <cerrno>

namespace {
char g_program_dir[1024] = ".";
int g_failure = 0;  // FileFailure of the last failed write

int failure_of(int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FILE_FAIL_FULL;
    case EACCES:
    case EPERM:
    case EROFS:
        return FILE_FAIL_DENIED;
    case EWOULDBLOCK:
        return FILE_FAIL_BUSY;
    default:
        return FILE_FAIL_OTHER;
    }
}
char g_write_dir[1024] = ".";
char g_path[2048];
char g_write_path[2048];
}  // namespace

void program_dirs_set(const char* program, const char* write) {
    std::snprintf(g_program_dir, sizeof g_program_dir, "%s", program);
    std::snprintf(g_write_dir, sizeof g_write_dir, "%s", write);
}

void program_dir_set(const char* dir) {
    // An installed game (the marker beside its programs) writes to the user's data folder even
    // when the installed tree is writable, as it is for root or in a user's own prefix.
    char marker[1100];
    std::snprintf(marker, sizeof marker, "%s/kivra_vlt.installed", dir);
    bool installed = bk::file_exists(marker);
    bool portable = bk::dir_writable(dir) && !installed;
    char user[1024];
    if (portable)
        program_dirs_set(dir, dir);
    else if (bk::user_data_dir(user, sizeof user) && bk::dir_make(user))
        program_dirs_set(dir, user);
    else
        // No folder of the user's to write to: nothing is written at all, rather than into
        // the installed tree every user shares (and a package removal would leave behind).
        program_dirs_set(dir, "");
}

bool write_dir_usable() { return g_write_dir[0] != 0; }

namespace {

bool prefix_nocase(const char* name, const char* prefix) {
    for (; *prefix; ++name, ++prefix) {
        char a = *name, b = *prefix;
        if (a >= 'A' && a <= 'Z') a = (char)(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// The length of "logN.dat" when the name lies in a save slot, else 0.
size_t slot_prefix(const char* name) {
    return prefix_nocase(name, "log") && name[3] >= '1' && name[3] <= '5' && prefix_nocase(name + 4, ".dat") &&
                   (name[8] == 0 || name[8] == '\\')
               ? 8
               : 0;
}

}  // namespace

bool game_written(const char* name) {
    static const char* const whole[] = {"vlt.ini", "new.dat\\system.bin"};
    for (const char* w : whole)
        if (prefix_nocase(name, w) && name[std::strlen(w)] == 0) return true;
    if (prefix_nocase(name, "ph_data\\")) return true;
    // log1.dat .. log5.dat and everything inside them.
    return slot_prefix(name) != 0;
}

const char* program_dir_get() { return g_program_dir; }
const char* write_dir_get() { return g_write_dir; }

const char* program_path(const char* name) {
    if (!bk::path_resolve(g_program_dir, name, g_path, sizeof g_path)) g_path[0] = 0;
    return g_path;
}

namespace {

// Whether the data folder holds the slot of the name: a save has put its system.bin there
// (written last of a set) or staged a committed set there. A slot is then read from that
// folder alone, so no file of another game in the program folder fills a gap in it.
bool slot_in_write_dir(const char* name, size_t len) {
    static const char* const marks[] = {"\\system.bin", "\\.new\\commit"};
    char probe[64], path[2048];
    for (const char* m : marks) {
        std::snprintf(probe, sizeof probe, "%.*s%s", (int)len, name, m);
        if (bk::path_resolve(g_write_dir, probe, path, sizeof path) && bk::file_kind(path) != bk::FILE_KIND_NONE)
            return true;
    }
    return false;
}

}  // namespace

const char* read_path(const char* name) {
    if (!game_written(name) || !g_write_dir[0] || std::strcmp(g_write_dir, g_program_dir) == 0)
        return program_path(name);
    if (size_t len = slot_prefix(name)) {
        if (!slot_in_write_dir(name, len)) return program_path(name);
        if (!bk::path_resolve(g_write_dir, name, g_path, sizeof g_path)) g_path[0] = 0;
        return g_path;
    }
    if (bk::path_resolve(g_write_dir, name, g_path, sizeof g_path) && bk::file_kind(g_path) != bk::FILE_KIND_NONE)
        return g_path;
    return program_path(name);
}

const char* program_write_path(const char* name) {
    if (!g_write_dir[0] || !bk::path_resolve(g_write_dir, name, g_write_path, sizeof g_write_path))
        g_write_path[0] = 0;
    return g_write_path;
}

long file_read_some(const char* name, void* buf, size_t size) {
    const char* p = read_path(name);
    if (!p[0]) return -1;
    return bk::file_read(p, buf, size);
}

bool file_read_all(const char* name, void* buf, size_t size) {
    return file_read_some(name, buf, size) == (long)size;
}

bool file_write_all(const char* name, const void* buf, size_t size) {
    const char* p = program_write_path(name);
    if (!p[0]) {
        g_failure = g_write_dir[0] ? FILE_FAIL_OTHER : FILE_FAIL_NO_FOLDER;
        return false;
    }
    if (bk::file_write(p, buf, size)) return true;
    g_failure = failure_of(bk::file_error_last());
    return false;
}

bool file_exists(const char* name) {
    const char* p = read_path(name);
    return p[0] && bk::file_exists(p);
}

int file_kind_of(const char* name) {
    const char* p = read_path(name);
    return p[0] ? bk::file_kind(p) : FILE_ABSENT;
}

int file_failure() { return g_failure; }
void file_failure_clear() {
    g_failure = FILE_FAIL_NONE;
    bk::file_error_clear();
}

long file_size_of(const char* name) {
    const char* p = read_path(name);
    return p[0] ? bk::file_size(p) : -1;
}

void stale_temps_remove(const char* dir) {
    const char* p = program_write_path(dir);
    if (p[0]) bk::stale_temps_remove(p);
}

bool path_clear(const char* name, bool want_dir) {
    const char* p = program_write_path(name);
    return p[0] && bk::path_clear(p, want_dir);
}

namespace {
int g_lock = -1;
}

bool dir_lock(const char* dir) {
    dir_unlock();
    const char* p = program_write_path(dir);
    if (!p[0]) {
        g_failure = g_write_dir[0] ? FILE_FAIL_OTHER : FILE_FAIL_NO_FOLDER;
        return false;
    }
    g_lock = bk::dir_lock(p);
    if (g_lock < 0) g_failure = failure_of(bk::file_error_last());
    return g_lock >= 0;
}

void dir_unlock() {
    if (g_lock >= 0) bk::dir_unlock(g_lock);
    g_lock = -1;
}
