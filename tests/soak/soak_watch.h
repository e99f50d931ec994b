// The in-process watch of a long run of the game (soak and monkey programs): the world
// checked after every phase and battle, optionally saved and loaded at each new year, and a
// run of the game in a forked child whose counts come back to the parent.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SoakCounts {
    long seasons, battles, sieges, checks, round_trips;
    unsigned year;  // the year the run ended in
    long frames;    // frames the run played
};

// Child exit statuses besides 0 and a sanitizer's own.
constexpr int SOAK_EXIT_BROKEN = 3;      // an invariant or the round trip failed
constexpr int SOAK_EXIT_UNFINISHED = 4;  // the run stopped short of its goal

// In the child: counts of this run so far.
extern SoakCounts soak_counts;
// In the child: when set, told of every observed point before the soak's own checks and
// counts; the census samples the world there.
extern void (*soak_also)(int point);
// In the child: registers the game's parts and the watch, then runs the game program with
// the given options in a fresh scratch program directory over data. Answers game_run's status.
// A broken invariant ends the process at once with SOAK_EXIT_BROKEN.
int soak_play(const std::string& data, const std::vector<std::string>& options, uint32_t seed, bool round_trips);
// The invariant checks once more, at the end of a run.
void soak_check_now(const char* where);

// In the parent: runs child(fd, arg) in a forked process (its stdout silenced) and reads what
// it writes to fd into out, at most size bytes (*got: how many came). Answers the child's exit
// status (128 + signal when killed), -1 when no child could be started.
int soak_fork_read(int (*child)(int fd, void* arg), void* arg, void* out, size_t size, size_t* got);
// The same for a run whose child writes its counts to fd with soak_report.
int soak_fork(int (*child)(int fd, void* arg), void* arg, SoakCounts* counts);
bool soak_report(int fd);
// Writes all of size bytes to fd; false when it could not.
bool soak_write_all(int fd, const void* data, size_t size);
// An integer from the environment, def when unset or empty.
int soak_env_int(const char* name, int def);
