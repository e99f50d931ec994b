// A scripted run played again in English: the same slot, clicks, seed and frames must play the
// same game (every log line on the same frame as in Japanese), nothing Japanese may reach the
// screen or the log, and the shots are kept as build/review/en_NAME.png for a look by eye.
#pragma once
#include "tests/e2e/prepared_world.h"
#include "tests/e2e/run_game.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct Shot {
    int frame;
    std::string name;  // build/review/en_<name>.png
};

// The frames of a log's lines, for comparing two runs whose texts differ in language.
inline std::vector<int> frames_of(const std::string& out) {
    std::vector<int> v;
    for (const Line& l : lines_of(out)) v.push_back(l.frame);
    return v;
}

// The arguments that make a run English and take its shots.
inline std::vector<std::string> english_args(const std::string& scratch, const std::vector<Shot>& shots) {
    std::vector<std::string> more = {"--language", "en"};
    for (const Shot& s : shots) {
        more.push_back("--shot");
        more.push_back(std::to_string(s.frame) + ":" + scratch + "/en_" + s.name + ".png");
    }
    return more;
}

// What every English twin must show: the run ended well, played as in Japanese, showed and
// logged nothing Japanese; its shots are kept.
inline void english_checked(const Run& r, const std::string& scratch, const std::string& japanese_out,
                            const std::vector<Shot>& shots) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count_of(r.err, "untranslated:"), 0) << r.err.substr(0, 4000);
    if (!japanese_out.empty()) {
        EXPECT_EQ(frames_of(r.out), frames_of(japanese_out)) << "English played differently:\n" << r.out;
    }
    for (unsigned char c : r.out) {
        if (c < 0x80) continue;
        ADD_FAILURE() << "a non-ASCII byte in the English log:\n" << r.out;
        break;
    }
    for (const Shot& s : shots) review(scratch + "/en_" + s.name + ".png", "en_" + s.name + ".png");
}

// Plays slot 1 of dir with the script in English as play_slot does; japanese_out is the log of
// the same run in Japanese (or "" to skip the comparison). Answers the English run.
inline Run english_twin(const std::string& dir, const std::string& scratch, const std::string& script, int frames,
                        const std::string& japanese_out, const std::vector<Shot>& shots = {}, int timeout_ms = 120000) {
    Run r = play_slot(dir, scratch, script, frames, {}, timeout_ms, english_args(scratch, shots));
    english_checked(r, scratch, japanese_out, shots);
    return r;
}

}  // namespace e2e
