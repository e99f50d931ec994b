// kivra_scenario: compiles the scenario tables of data/ into the game directory, and
// validates any world directory (the scenario, a save slot, a phase snapshot).
//
//   kivra_scenario build --data DIR --game DIR [--report FILE]
//       compile, validate, write DIR/new.dat and the five empty slots log1.dat..log5.dat;
//       the report is the Markdown summary of the world; DIR/names_en.txt gets the romanized
//       spelling of every name part (see roman.h).
//   kivra_scenario check WORLD_DIR [--data DIR] [--start] [--report FILE]
//       validate a world directory by the game's load rules (every file and its size, the
//       slot's or the scenario's system.bin, turn.bin, the integrity record) and its five
//       tables by the scenario's rules; --start adds the rules of a fresh spring-1551 start;
//       --data gives the four-character family names.
#include "platform/backend/bk_file.h"
#include "runtime/files.h"
#include "tools/scenario/compile.h"
#include "tools/scenario/names.h"
#include "tools/scenario/roman.h"
#include "tools/scenario/validate.h"
#include "tools/scenario/world_dir.h"
#include "world/save.h"
#include "world/system_image.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The scenario's screens follow the mouse.
constexpr int SCENARIO_MODE_MOUSE = 1;

int usage() {
    std::fprintf(stderr,
                 "usage: kivra_scenario build --data DIR --game DIR [--report FILE]\n"
                 "       kivra_scenario check WORLD_DIR [--data DIR] [--start] [--report FILE]\n");
    return 2;
}

int fail_with(const std::vector<std::string>& problems, const char* what) {
    // The first problems say what is wrong; a broken table tends to repeat itself.
    const size_t shown = 60;
    for (size_t i = 0; i < problems.size() && i < shown; ++i) std::fprintf(stderr, "%s\n", problems[i].c_str());
    if (problems.size() > shown) std::fprintf(stderr, "...\n");
    std::fprintf(stderr, "kivra_scenario: %s: %zu problem(s)\n", what, problems.size());
    return 1;
}

bool write_report(const std::string& path) {
    if (path.empty()) return true;
    std::string text = scenario_summary();
    if (!bk::file_write(path.c_str(), text.data(), text.size())) {
        std::fprintf(stderr, "kivra_scenario: %s: cannot be written\n", path.c_str());
        return false;
    }
    return true;
}

int build(const std::string& data, const std::string& game, const std::string& report) {
    std::vector<std::string> problems;
    if (!scenario_compile(data, &problems)) return fail_with(problems, "the tables do not compile");
    names_set_family4(scenario_family4());
    if (scenario_validate(CHECK_START | CHECK_COMPLETE, scenario_counts(), &problems))
        return fail_with(problems, "the scenario breaks its rules");
    std::string err;
    std::string scenario = game + "/new.dat";
    bool ok = world_dir_write_tables(scenario, &err) &&
              world_dir_write_scenario_system(scenario, SCENARIO_MODE_MOUSE, &err);
    for (int slot = 1; ok && slot <= 5; ++slot)
        ok = world_dir_write_empty_slot(game + "/log" + std::to_string(slot) + ".dat", &err);
    std::string names = roman_names_file(), names_path = game + "/names_en.txt";
    if (ok && !bk::file_write(names_path.c_str(), names.data(), names.size())) {
        ok = false;
        err = names_path + ": cannot be written";
    }
    if (!ok) {
        std::fprintf(stderr, "kivra_scenario: %s\n", err.c_str());
        return 1;
    }
    return write_report(report) ? 0 : 1;
}

int check(const std::string& dir, const std::string& data, bool start, const std::string& report) {
    std::string err;
    if (!data.empty()) {
        std::vector<Family4> f4;
        if (!family4_load(data + "/family4.tsv", &f4, &err)) {
            std::fprintf(stderr, "kivra_scenario: %s\n", err.c_str());
            return 1;
        }
        names_set_family4(f4);
    }
    // The game's own load rules first: every file of the set, its size, system.bin (a slot's
    // or the scenario's, told apart by its size), turn.bin and the integrity record of a slot.
    // The folder is read as a program folder with nowhere to write.
    program_dirs_set(dir.c_str(), "");
    bool slot = bk::file_size((dir + "/system.bin").c_str()) != (long)SCENARIO_SYSTEM_SIZE;
    if (!world_dir_check(".", slot)) {
        // The folder was read as ".": its files are named without it.
        const char* why = world_load_error();
        if (std::strncmp(why, ".\\", 2) == 0) why += 2;
        else if (std::strncmp(why, ".: ", 3) == 0) why += 3;
        std::fprintf(stderr, "kivra_scenario: %s (%s): %s\n", dir.c_str(), slot ? "a save slot" : "the scenario", why);
        return 1;
    }
    if (!world_dir_read_tables(dir, &err)) {
        std::fprintf(stderr, "kivra_scenario: %s\n", err.c_str());
        return 1;
    }
    std::vector<std::string> problems;
    unsigned flags = start ? CHECK_START | CHECK_COMPLETE : 0;
    if (scenario_validate(flags, WORLD_COUNTS, &problems)) return fail_with(problems, dir.c_str());
    std::printf("%s: no problems\n", dir.c_str());
    return write_report(report) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string cmd = argv[1], data, game, report, dir;
    bool start = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        if (a == "--data") {
            if (!value(&data)) return usage();
        } else if (a == "--game") {
            if (!value(&game)) return usage();
        } else if (a == "--report") {
            if (!value(&report)) return usage();
        } else if (a == "--start") {
            start = true;
        } else if (a.size() && a[0] != '-' && dir.empty()) {
            dir = a;
        } else {
            return usage();
        }
    }
    if (cmd == "build" && !data.empty() && !game.empty()) return build(data, game, report);
    if (cmd == "check" && !dir.empty()) return check(dir, data, start, report);
    return usage();
}
