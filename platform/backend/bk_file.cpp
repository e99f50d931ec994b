/*
 * Maps game paths onto the POSIX file system and does the game's file work: reads only regular
 * files, writes by way of a temporary file that is renamed into place, makes and locks
 * directories, and removes temporaries left by dead processes. path_resolve turns a CP932 path
 * with backslashes into a UTF-8 path and matches each component's case against what is on disk.
 * Each write-side step first asks fault, which counts operations of the chosen kinds and fails the
 * planned one with the planned errno. Any failure goes through failed, which keeps errno for
 * file_error_last until file_error_clear.
 */
#include "platform/backend/bk_file.h"

#include "platform/backend/bk_text.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bk {
namespace {

bool exists_raw(const char* p) {
    struct stat st;
    return ::stat(p, &st) == 0;
}

// Replace the last component of path (starting at name_pos) by a case-insensitive
// match from its directory, when the exact name is missing.
void fix_case(char* path, size_t name_pos) {
    if (exists_raw(path)) return;
    // The separator before the name is cut to end the directory part and put back afterwards.
    char saved = path[name_pos ? name_pos - 1 : 0];
    const char* dir = ".";
    if (name_pos > 0) {
        path[name_pos - 1] = 0;
        // For "/x" the cut leaves an empty string, so the root directory is searched.
        dir = path[0] ? path : "/";
    }
    const char* name = path + name_pos;
    DIR* d = ::opendir(dir);
    char found[256] = "";
    if (d) {
        while (dirent* e = ::readdir(d)) {
            // The first match in readdir order wins when several names differ only in case.
            if (::strcasecmp(e->d_name, name) == 0 && std::strlen(e->d_name) == std::strlen(name)) {
                std::snprintf(found, sizeof found, "%s", e->d_name);
                break;
            }
        }
        ::closedir(d);
    }
    if (name_pos > 0) path[name_pos - 1] = saved;
    // A match has the same length as the name, so it overwrites the name in place and the
    // terminator stays where it was; with no match the path keeps the name it was given.
    if (found[0]) std::memcpy(path + name_pos, found, std::strlen(found));
}

}  // namespace

bool path_resolve(const char* dir, const char* game_path, char* out, size_t out_size) {
    char utf8[2048];
    if (bk::cp932_to_utf8(game_path, utf8, sizeof utf8) < 0) return false;
    size_t dl = std::strlen(dir);
    while (dl > 1 && dir[dl - 1] == '/') --dl;
    // Sized as if dir were always prefixed, so an absolute game path may be refused a few bytes
    // early; dir "/g/" trims to "/g" and "DATA\A.WAV" becomes "/g/DATA/A.WAV".
    if (dl + 1 + std::strlen(utf8) + 1 > out_size) return false;
    size_t pos = 0;
    if (utf8[0] != '/') {
        std::memcpy(out, dir, dl);
        pos = dl;
        out[pos++] = '/';
    }
    // Only the game's components are case-fixed; dir is used as given.
    size_t start = pos;
    for (const char* s = utf8; *s; ++s) out[pos++] = (*s == '\\') ? '/' : *s;
    out[pos] = 0;
    // Fix the case of each component of the game path in turn.
    size_t comp = start;
    // Each component is cut off in turn, so fix_case searches a directory whose earlier components
    // are already corrected; "i > comp" skips the empty component of a doubled slash.
    for (size_t i = start;; ++i) {
        if (out[i] == '/' || out[i] == 0) {
            char c = out[i];
            out[i] = 0;
            if (i > comp) fix_case(out, comp);
            out[i] = c;
            if (c == 0) break;
            comp = i + 1;
        }
    }
    return true;
}

// The test layer's plan and the count of write-side operations since it was set.
namespace {
// The 1-based number of the counted operation to fail.
long g_fault_at = 0;        // 0: no failures injected
int g_fault_err = 0;
// Sticky: every counted operation after that one fails too.
bool g_fault_sticky = false;
// Bit mask of FAULT_* kinds that are counted at all.
unsigned g_fault_kinds = 0;
long g_fault_ops = 0;
int g_last_error = 0;

// Counts a write-side operation of the kind; true (errno set) when the plan fails it.
bool fault(unsigned kind) {
    // With at = 3 and not sticky, the third counted operation fails and the fourth goes through.
    if (!g_fault_at || !(g_fault_kinds & kind)) return false;
    ++g_fault_ops;
    if (g_fault_ops == g_fault_at || (g_fault_sticky && g_fault_ops > g_fault_at)) {
        errno = g_fault_err;
        return true;
    }
    return false;
}

bool failed() {
    // EIO stands in when errno is 0, so a failure never reads as no error; it returns false so
    // callers can return failed().
    g_last_error = errno ? errno : EIO;
    return false;
}

// Opens a file for reading only when it is a regular file: a FIFO would block the open
// or the read, a device never ends, a directory reads as an error. O_NONBLOCK keeps the
// open of a FIFO from waiting for a writer; the check after it holds for what was opened.
int open_regular(const char* path) {
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

long read_fd(int fd, long offset, void* buf, size_t size) {
    size_t got = 0;
    while (got < size) {
        // A read error or end of file stops the loop and returns the bytes read so far, never -1.
        ssize_t n = ::pread(fd, static_cast<char*>(buf) + got, size - got, (off_t)offset + (off_t)got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += (size_t)n;
    }
    return (long)got;
}

// Makes the renames in a directory durable: without it a power loss can bring back the
// old name after the save was reported done.
void dir_sync(const char* dir) {
    // An empty dir means the current directory; a failed open or fsync is not reported.
    int fd = ::open(dir[0] ? dir : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void file_fault_set(long at, int err, bool sticky, unsigned kinds) {
    g_fault_at = at;
    g_fault_err = err;
    g_fault_sticky = sticky;
    g_fault_kinds = kinds;
    // The count restarts, so the plan counts from this call.
    g_fault_ops = 0;
}
long file_fault_ops() { return g_fault_ops; }
int file_error_last() { return g_last_error; }
void file_error_clear() { g_last_error = 0; }

int file_kind(const char* path) {
    struct stat st;
    // A missing name, or a path through a non-directory, is NONE; any other stat error, such as no
    // permission, is OTHER.
    if (::stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? FILE_KIND_NONE : FILE_KIND_OTHER;
    return S_ISREG(st.st_mode) ? FILE_KIND_REGULAR : FILE_KIND_OTHER;
}

bool file_exists(const char* path) { return file_kind(path) == FILE_KIND_REGULAR; }

long file_size(const char* path) {
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return (long)st.st_size;
}

long file_read(const char* path, void* buf, size_t size) { return file_read_at(path, 0, buf, size); }

long file_read_at(const char* path, long offset, void* buf, size_t size) {
    int fd = open_regular(path);
    if (fd < 0) return -1;
    long got = read_fd(fd, offset, buf, size);
    ::close(fd);
    return got;
}

bool dir_make(const char* path) {
    char tmp[2048];
    std::snprintf(tmp, sizeof tmp, "%s", path);
    size_t n = std::strlen(tmp);
    // Starting at 1 keeps the leading "/" of an absolute path from being a component; each prefix
    // is made in turn, and EEXIST is accepted when another process made it first.
    for (size_t i = 1; i <= n; ++i) {
        if (tmp[i] == '/' || tmp[i] == 0) {
            char c = tmp[i];
            tmp[i] = 0;
            struct stat st;
            if (::stat(tmp, &st) == 0) {
                if (!S_ISDIR(st.st_mode)) {
                    errno = ENOTDIR;
                    return failed();
                }
            } else if (fault(FAULT_MKDIR) || (::mkdir(tmp, 0755) != 0 && errno != EEXIST)) {
                return failed();
            }
            tmp[i] = c;
        }
    }
    return true;
}

bool file_write(const char* path, const void* buf, size_t size) {
    char dir[2048];
    std::snprintf(dir, sizeof dir, "%s", path);
    if (char* slash = std::strrchr(dir, '/')) {
        *slash = 0;
        // For "/x" the directory part is empty and nothing is made; with no slash the current
        // directory is synced.
        if (dir[0] && !dir_make(dir)) return false;
    } else {
        dir[0] = 0;
    }
    char tmp[2100];
    // The process id in the name is what stale_temp later tests for liveness.
    std::snprintf(tmp, sizeof tmp, "%s.tmp%ld", path, (long)::getpid());
    // A name already there (a link planted at the temporary name) is not followed.
    int fd = fault(FAULT_CREATE) ? -1 : ::open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return failed();
    const char* p = static_cast<const char*>(buf);
    size_t left = size;
    bool ok = true;
    while (ok && left > 0) {
        ssize_t n = fault(FAULT_WRITE) ? -1 : ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes counts as a full disk.
            if (n == 0) errno = ENOSPC;
            ok = failed();
            break;
        }
        p += n;
        left -= (size_t)n;
    }
    // The fsync is counted as a FAULT_WRITE operation too.
    if (ok && (fault(FAULT_WRITE) || ::fsync(fd) != 0)) ok = failed();
    // The descriptor is closed even after a failure; only the first error is kept.
    if (::close(fd) != 0 && ok) ok = failed();
    // The rename replaces the target in one step, so on failure the old file stays whole.
    if (ok && (fault(FAULT_RENAME) || std::rename(tmp, path) != 0)) ok = failed();
    if (!ok) {
        // The temporary is removed unless a remove fault is planned, and the error reported stays
        // the one that failed the save.
        int err = g_last_error;
        if (!fault(FAULT_REMOVE)) ::unlink(tmp);
        g_last_error = err;
        return false;
    }
    dir_sync(dir);
    return true;
}

bool path_clear(const char* path, bool want_dir) {
    struct stat st;
    // lstat judges a symlink itself, not its target; a name that is not there counts as clear.
    if (::lstat(path, &st) != 0) return true;
    if (want_dir ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) return true;
    if (fault(FAULT_REMOVE)) return failed();
    // rmdir removes only an empty directory, so a full one fails here.
    if ((S_ISDIR(st.st_mode) ? ::rmdir(path) : ::unlink(path)) != 0) return failed();
    return true;
}

bool file_remove(const char* path) { return !fault(FAULT_REMOVE) && std::remove(path) == 0; }

namespace {

// "name.tmp1234" of a process that has gone: the number after the last ".tmp".
bool stale_temp(const char* name) {
    const char* t = nullptr;
    // The last ".tmp" counts: "save.tmp.tmp42" yields 42.
    for (const char* p = std::strstr(name, ".tmp"); p; p = std::strstr(p + 1, ".tmp")) t = p;
    if (!t || !t[4]) return false;
    char* end;
    long pid = std::strtol(t + 4, &end, 10);
    if (*end || pid <= 0) return false;
    // Signal 0 only probes; ESRCH means no such process, while EPERM (alive under another user)
    // keeps the file.
    return pid != (long)::getpid() && ::kill((pid_t)pid, 0) != 0 && errno == ESRCH;
}

void stale_in(const char* dir, int depth) {
    DIR* d = ::opendir(dir);
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        char path[2048];
        std::snprintf(path, sizeof path, "%s/%s", dir, e->d_name);
        struct stat st;
        if (::lstat(path, &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // stale_temps_remove passes 1, so the directory and its direct subdirectories are
            // swept; lstat keeps symlinked directories from being entered.
            if (depth > 0) stale_in(path, depth - 1);
        } else if (S_ISREG(st.st_mode) && stale_temp(e->d_name)) {
            ::unlink(path);
        }
    }
    ::closedir(d);
}

}  // namespace

void stale_temps_remove(const char* dir) { stale_in(dir, 1); }

int dir_lock(const char* dir) {
    if (!dir_make(dir)) return -1;
    char path[2048];
    std::snprintf(path, sizeof path, "%s/.lock", dir);
    int fd = fault(FAULT_CREATE) ? -1 : ::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        failed();
        return -1;
    }
    // Up to 200 tries 10 ms apart, about two seconds, before giving up with EWOULDBLOCK; any other
    // error stops at once.
    for (int tries = 0; tries < 200; ++tries) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        ::usleep(10000);
    }
    g_last_error = EWOULDBLOCK;
    ::close(fd);
    return -1;
}

void dir_unlock(int handle) {
    if (handle < 0) return;
    ::flock(handle, LOCK_UN);
    ::close(handle);
}

bool dir_writable(const char* path) { return ::access(path, W_OK) == 0; }

bool exe_dir(char* out, size_t out_size) {
    // readlink does not terminate the text, hence the byte kept back.
    ssize_t n = ::readlink("/proc/self/exe", out, out_size - 1);
    if (n <= 0) return false;
    out[n] = 0;
    if (char* slash = std::strrchr(out, '/')) *slash = 0;
    return true;
}

static bool xdg_dir(const char* var, const char* fallback, char* out, size_t out_size) {
    const char* base = std::getenv(var);
    int n;
    // A relative XDG value is ignored and HOME with the fallback is used instead.
    if (base && base[0] == '/') {
        n = std::snprintf(out, out_size, "%s/kivra_vlt", base);
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0]) return false;
        n = std::snprintf(out, out_size, "%s/%s/kivra_vlt", home, fallback);
    }
    // False when the path did not fit in out.
    return n > 0 && (size_t)n < out_size;
}

bool user_data_dir(char* out, size_t out_size) { return xdg_dir("XDG_DATA_HOME", ".local/share", out, out_size); }
bool user_config_dir(char* out, size_t out_size) { return xdg_dir("XDG_CONFIG_HOME", ".config", out, out_size); }

}  // namespace bk
