#include "platform/backend/bk_system.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace bk {
namespace {

void (*g_timer_cb)();
std::chrono::steady_clock::duration g_timer_period;
std::chrono::steady_clock::time_point g_timer_next;

int g_lock_fd = -1;
int g_listen_fd = -1;

const char kRaiseMessage[] = "raise\n";

// The socket lives in the abstract namespace (no file to clean up after a crash); its
// name is derived from the user and the canonical directory, so two copies of the game
// in different directories do not see each other.
socklen_t socket_name(const char* dir, sockaddr_un* addr) {
    char real[PATH_MAX];
    if (!::realpath(dir, real)) std::snprintf(real, sizeof real, "%s", dir);
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char* p = (const unsigned char*)real; *p; ++p) h = (h ^ *p) * 1099511628211ull;
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    int n = std::snprintf(addr->sun_path + 1, sizeof addr->sun_path - 1, "kivra_vlt.%u.%016llx",
                          (unsigned)::getuid(), (unsigned long long)h);
    return (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + n);
}

bool ask_other_to_raise(const char* dir) {
    sockaddr_un addr;
    socklen_t len = socket_name(dir, &addr);
    // The first game may hold the lock a moment before it listens: try for about a second.
    for (int attempt = 0; attempt < 10; ++attempt) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (::connect(fd, (sockaddr*)&addr, len) == 0) {
            bool ok = ::write(fd, kRaiseMessage, sizeof kRaiseMessage - 1) == (ssize_t)(sizeof kRaiseMessage - 1);
            ::close(fd);
            return ok;
        }
        ::close(fd);
        sleep_ms(100);
    }
    return false;
}

}  // namespace

bool timer_start(int period_ms, void (*cb)()) {
    if (g_timer_cb || period_ms <= 0 || !cb) return false;
    g_timer_cb = cb;
    g_timer_period = std::chrono::milliseconds(period_ms);
    // The first tick at once: the first picture waits for nothing.
    g_timer_next = std::chrono::steady_clock::now();
    return true;
}

int timer_poll() {
    if (!g_timer_cb) return -1;
    auto now = std::chrono::steady_clock::now();
    if (now >= g_timer_next) {
        g_timer_cb();
        g_timer_next += g_timer_period;
        if (g_timer_next <= now) g_timer_next = now + g_timer_period;  // a stall merges ticks
    }
    // Rounded up: waking before the tick would only poll again.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(g_timer_next - now).count();
    return (int)std::max<long long>(left, 0);
}

void timer_stop() { g_timer_cb = nullptr; }

void thread_give_way() { setpriority(PRIO_PROCESS, (id_t)syscall(SYS_gettid), 10); }

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool dir_exists(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool dir_canonical(const char* path, char* out, size_t out_size) {
    char real[PATH_MAX];
    if (!dir_exists(path) || !::realpath(path, real) || std::strlen(real) >= out_size) return false;
    std::memcpy(out, real, std::strlen(real) + 1);
    return true;
}

uint32_t ticks_ms() {
    using namespace std::chrono;
    return (uint32_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

InstanceResult instance_acquire(const char* dir) {
    char lock_path[PATH_MAX];
    if (std::snprintf(lock_path, sizeof lock_path, "%s/kivra_vlt.lock", dir) >= (int)sizeof lock_path)
        return INSTANCE_UNKNOWN;
    int fd = ::open(lock_path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return INSTANCE_UNKNOWN;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        if (err != EWOULDBLOCK) return INSTANCE_UNKNOWN;
        ask_other_to_raise(dir);
        return INSTANCE_OTHER;
    }
    g_lock_fd = fd;
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s >= 0) {
        sockaddr_un addr;
        socklen_t len = socket_name(dir, &addr);
        if (::bind(s, (sockaddr*)&addr, len) == 0 && ::listen(s, 4) == 0) {
            g_listen_fd = s;
        } else {
            ::close(s);
        }
    }
    return INSTANCE_FIRST;
}

bool instance_raise_requested() {
    if (g_listen_fd < 0) return false;
    // A look first: accept4 makes and drops a whole socket even when nobody is waiting, and
    // the loop asks at every pass.
    pollfd waiting{g_listen_fd, POLLIN, 0};
    if (::poll(&waiting, 1, 0) <= 0) return false;
    int c = ::accept4(g_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return false;
    bool ok = false;
    // Only the same user's later start may ask; anything else is dropped unread.
    ucred cred;
    socklen_t cl = sizeof cred;
    if (::getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &cl) == 0 && cred.uid == ::getuid()) {
        pollfd p{c, POLLIN, 0};
        char buf[16] = {};
        if (::poll(&p, 1, 200) > 0) {
            ssize_t n = ::read(c, buf, sizeof buf - 1);
            ok = n == (ssize_t)(sizeof kRaiseMessage - 1) && std::memcmp(buf, kRaiseMessage, (size_t)n) == 0;
        }
    }
    ::close(c);
    return ok;
}

void instance_release() {
    if (g_listen_fd >= 0) ::close(g_listen_fd);
    if (g_lock_fd >= 0) ::close(g_lock_fd);  // closing drops the lock; the file stays for next time
    g_listen_fd = g_lock_fd = -1;
}

bool run_and_wait(const char* path) {
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode) || ::access(path, X_OK) != 0) return false;
    char* argv[] = {const_cast<char*>(path), const_cast<char*>(path), nullptr};
    pid_t pid;
    if (::posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0) return false;
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

}  // namespace bk
