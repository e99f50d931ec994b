// The campaign benchmark: the game program plays every house itself from spring 1551 to the
// end of the age (headless, fixed seed), and this program reports how fast the seasons went
// and the largest memory the game needed.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s GAME_PROGRAM GAME_DIR [SEED] [UNTIL_YEAR]\n", argv[0]);
        return 2;
    }
    const char* seed = argc > 3 ? argv[3] : "1";
    const char* until = argc > 4 ? argv[4] : "1621";
    int out[2];
    if (pipe(out) != 0) return 1;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execl(argv[1], argv[1], "--dir", argv[2], "--headless", "--no-opening", "--new-game", "0",
              "--autoplay-until", until, "--seed", seed, "--log", (char*)nullptr);
        _exit(127);
    }
    close(out[1]);
    // Seasons are counted from the log's change-of-season lines; nothing else is kept.
    const char* mark = " \xe3\x81\xab\xe3\x81\xaa\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x97\xe3\x81\x9f";  // " になりました": the change of season, not a promotion
    long seasons = 0, lines = 0;
    std::string line;
    char buf[65536];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] != '\n') {
                line += buf[i];
                continue;
            }
            ++lines;
            if (line.find(mark) != std::string::npos) ++seasons;
            line.clear();
        }
    }
    close(out[0]);
    int status = 0;
    struct rusage use {};
    if (wait4(pid, &status, 0, &use) < 0) return 1;
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench: the game ended with status %d\n", status);
        return 1;
    }
    std::printf("campaign 1551-%s, seed %s: %ld seasons, %ld log lines in %.2f s\n", until, seed, seasons, lines, secs);
    std::printf("seasons per second: %.1f\n", secs > 0 ? seasons / secs : 0.0);
    std::printf("peak memory: %.1f MB\n", use.ru_maxrss / 1024.0);
    return seasons > 0 ? 0 : 1;
}
