#include "runtime/files.h"

#include "platform/backend/bk_file.h"

#include <cstdio>
#include <cstring>

namespace {
char g_program_dir[1024] = ".";
char g_write_dir[1024] = ".";
char g_path[2048];
char g_write_path[2048];
}  // namespace

void program_dir_set(const char* dir) {
    std::snprintf(g_program_dir, sizeof g_program_dir, "%s", dir);
    std::snprintf(g_write_dir, sizeof g_write_dir, "%s", dir);
    // An installed game (the marker beside its programs) writes to the user's data folder even
    // when the installed tree is writable, as it is for root or in a user's own prefix.
    char marker[1100];
    std::snprintf(marker, sizeof marker, "%s/kivra_vlt.installed", dir);
    if (bk::dir_writable(dir) && !bk::file_exists(marker)) return;
    char user[1024];
    if (bk::user_data_dir(user, sizeof user) && bk::dir_make(user))
        std::snprintf(g_write_dir, sizeof g_write_dir, "%s", user);
}

const char* program_dir_get() { return g_program_dir; }
const char* write_dir_get() { return g_write_dir; }

const char* program_path(const char* name) {
    if (std::strcmp(g_write_dir, g_program_dir) != 0 &&
        bk::path_resolve(g_write_dir, name, g_path, sizeof g_path) && bk::file_exists(g_path))
        return g_path;
    if (!bk::path_resolve(g_program_dir, name, g_path, sizeof g_path)) g_path[0] = 0;
    return g_path;
}

const char* program_write_path(const char* name) {
    if (!bk::path_resolve(g_write_dir, name, g_write_path, sizeof g_write_path)) g_write_path[0] = 0;
    return g_write_path;
}

long file_read_some(const char* name, void* buf, size_t size) {
    const char* p = program_path(name);
    if (!p[0]) return -1;
    return bk::file_read(p, buf, size);
}

bool file_read_all(const char* name, void* buf, size_t size) {
    return file_read_some(name, buf, size) == (long)size;
}

bool file_write_all(const char* name, const void* buf, size_t size) {
    const char* p = program_write_path(name);
    return p[0] && bk::file_write(p, buf, size);
}

bool file_exists(const char* name) {
    const char* p = program_path(name);
    return p[0] && bk::file_exists(p);
}
