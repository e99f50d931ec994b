/*
 * Keeps one running copy per user: instance_lock_take opens the file at the path
 * instance_lock_path picks and takes a non-blocking exclusive flock on it, holding the descriptor
 * in g_fd until instance_lock_release unlocks and closes it.
 */
#include "opening/instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static const char kLockName[] = "列島平定 VELTRAN オープニング";
static int g_fd = -1;

std::string instance_lock_path()
{
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    // The runtime directory is used only when it is an absolute path to an existing directory.
    if (run && *run == '/' && stat(run, &st) == 0 && S_ISDIR(st.st_mode))
        return std::string(run) + "/" + kLockName + ".lock";
    return std::string("/tmp/") + kLockName + "-" + std::to_string(getuid()) + ".lock";
}

int instance_lock_take()
{
    std::string path = instance_lock_path();
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return 0;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        return err == EWOULDBLOCK ? 1 : 0;
    }
    g_fd = fd;
    return 0;
}

void instance_lock_release()
{
    if (g_fd >= 0) {
        flock(g_fd, LOCK_UN);
        close(g_fd);
        g_fd = -1;
    }
}
