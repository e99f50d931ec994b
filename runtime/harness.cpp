/*
 * Turns the command line into the global `harness` settings, reads a scripted mouse file into a
 * frame-sorted event list, and prints log and statistics lines stamped with the current frame.
 * harness_parse fills one field per option and checks combinations of options only after every
 * argument is read. harness_script_load reads the whole script, passes each line to
 * harness_script_parse_line, appends its one or two events, then sorts them by frame. g_frame is
 * set from outside through frame_count_set and prefixes every printed line. log_print converts
 * Shift-JIS game text to UTF-8 for stdout and first hands the raw text to language_text_check.
 */
#include "runtime/harness.h"

#include "platform/backend/bk_file.h"
#include "platform/backend/bk_text.h"
#include "runtime/language.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The "none" fields start at -1 because 0 is a valid value for --frames and --new-game. The
// immediately invoked lambda leaves everything else zeroed, so flags start false and shot_count
// and event_count start at 0.
Harness harness = [] {
    Harness h{};
    h.frames = -1;
    h.new_game = -1;
    h.load_slot = -1;
    h.autoplay_until = -1;
    h.save_slot = -1;
    h.language = -1;
    return h;
}();

// Both hooks are globals and so start null until the game or a test assigns them.
void (*harness_run_end_hook)();
void (*harness_frame_hook)(int);

namespace {

// The frame now running; frame_count reads it and every log and stats line prints it as its F
// prefix.
int g_frame;

// Accepts only a complete base-10 number within lo..hi. Null or empty input fails early, errno
// catches long long overflow, and *end rejects trailing text. With 1..5, "5" gives 5, while "6"
// and "5x" fail.
bool parse_int(const char* s, long lo, long hi, long* out) {
    if (!s || !*s) return false;
    char* end;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (errno != 0 || *end != 0 || v < lo || v > hi) return false;
    *out = (long)v;
    return true;
}

// Formats the message into err and returns false, so callers can write `return fail(...)`. b
// defaults to empty, and a format with a single %s ignores it.
bool fail(char* err, size_t n, const char* fmt, const char* a, const char* b = "") {
    std::snprintf(err, n, fmt, a, b);
    return false;
}

// Next whitespace-separated word of a script line; false at the end.
bool next_word(const char** s, char* word, size_t n) {
    while (**s == ' ' || **s == '\t') ++*s;
    // Only blanks remained, so there is no further word.
    if (!**s) return false;
    size_t i = 0;
    while (**s && **s != ' ' && **s != '\t') {
        // Characters past n-1 are consumed but not stored, so an over-long word is cut short while
        // the scan still ends after it.
        if (i + 1 < n) word[i++] = **s;
        ++*s;
    }
    word[i] = 0;
    return true;
}

}  // namespace

const char* harness_usage() {
    return "usage: kivra_vlt [options]\n"
           "  --version               print the version and exit\n"
           "  --dir DIR               program directory (default: the executable's directory)\n"
           "  --headless              no window and no audio device; every frame runs at once\n"
           "  --frames N              end after N frames\n"
           "  --input FILE            scripted mouse (see the README)\n"
           "  --shot FRAME:FILE.png   write the shown page at the end of that frame (repeatable)\n"
           "  --log                   print message texts, phase changes and battles to stdout\n"
           "  --stats                 print a line of balance figures at the end of every year\n"
           "  --seed N                seed the random generator with N instead of the clock\n"
           "  --no-opening            do not start the opening player\n"
           "  --opening               start the opening player even when headless\n"
           "  --new-game H            skip the title menu: new game with house H\n"
           "  --load-slot N           skip the title menu: load slot N (1..5)\n"
           "  --autoplay-until YEAR   every house played by the computer until that year\n"
           "  --minimum-wait          the shortest pause after messages (as the developer setting)\n"
           "  --save-slot N           save into slot N (1..5) when the run ends\n"
           "  --language ja|en        the language of the texts for this run (else the one chosen\n"
           "                          on the title screen, else the environment's)\n";
}

// Options take either "--name=value" or "--name value"; in the second form need advances i past
// the value. Parsing stops at the first bad option, and options already read stay written into
// harness.
bool harness_parse(int argc, char** argv, char* err, size_t n, bool* help) {
    *help = false;
    for (int i = 1; i < argc; ++i) {
        char name[64];
        const char* arg = argv[i];
        const char* value = nullptr;
        // Every argument must start with "--"; a bare word is an error, not a positional value.
        if (std::strncmp(arg, "--", 2) != 0)
            return fail(err, n, "unexpected argument '%s' (options start with --)", arg);
        if (const char* eq = std::strchr(arg, '=')) {
            // The name is cut to 63 characters, so an over-long name later fails as an unknown
            // option.
            size_t len = std::min((size_t)(eq - arg), sizeof name - 1);
            std::memcpy(name, arg, len);
            name[len] = 0;
            value = eq + 1;
        } else {
            std::snprintf(name, sizeof name, "%s", arg);
        }
        // flag refuses "--log=1" style values for options that are plain switches.
        auto flag = [&](bool* f) {
            if (value) return fail(err, n, "option %s takes no value", name);
            *f = true;
            return true;
        };
        // need uses the inline value when there is one, else consumes the next argument. So
        // "--frames 10" and "--frames=10" give the same result, and a trailing "--frames" with
        // nothing after it fails.
        auto need = [&]() {
            if (value) return true;
            if (i + 1 >= argc) return fail(err, n, "option %s needs a value", name);
            value = argv[++i];
            return true;
        };
        // With a bad value the message reads, for example, "option --load-slot: '7' is not a whole
        // number in 1..5".
        auto number = [&](long lo, long hi, long* out) {
            if (!need()) return false;
            if (parse_int(value, lo, hi, out)) return true;
            char range[64];
            std::snprintf(range, sizeof range, "%ld..%ld", lo, hi);
            char what[128];
            std::snprintf(what, sizeof what, "option %s: '%s'", name, value);
            return fail(err, n, "%s is not a whole number in %s", what, range);
        };
        long v;
        // Help and version answer false with *help set, which lets the caller tell them apart from
        // a malformed option.
        if (!std::strcmp(name, "--help") || !std::strcmp(name, "-h")) {
            *help = true;
            std::snprintf(err, n, "%s", harness_usage());
            return false;
        } else if (!std::strcmp(name, "--version")) {
            *help = true;
            std::snprintf(err, n, "kivra_vlt %s\n", KIVRA_VERSION);
            return false;
        } else if (!std::strcmp(name, "--dir")) {
            if (!need()) return false;
            // An empty or too-long directory is refused rather than silently truncated.
            if (!value[0] || std::strlen(value) >= sizeof harness.dir)
                return fail(err, n, "option --dir: '%s' is not a usable directory", value);
            std::snprintf(harness.dir, sizeof harness.dir, "%s", value);
        } else if (!std::strcmp(name, "--headless")) {
            if (!flag(&harness.headless)) return false;
        } else if (!std::strcmp(name, "--frames")) {
            if (!number(0, 100000000, &v)) return false;
            harness.frames = (int)v;
        } else if (!std::strcmp(name, "--input")) {
            if (!need()) return false;
            if (!value[0] || std::strlen(value) >= sizeof harness.input_path)
                return fail(err, n, "option --input: '%s' is not a usable file name", value);
            std::snprintf(harness.input_path, sizeof harness.input_path, "%s", value);
        } else if (!std::strcmp(name, "--shot")) {
            if (!need()) return false;
            const char* colon = std::strchr(value, ':');
            char frame[32] = "";
            // The frame part is copied only when it fits in 32 bytes; otherwise frame stays empty
            // and parse_int rejects it. "120:a.png" gives frame 120 and path "a.png", while "120:"
            // fails on the empty file name.
            if (colon && (size_t)(colon - value) < sizeof frame) {
                std::memcpy(frame, value, (size_t)(colon - value));
                frame[colon - value] = 0;
            }
            if (!colon || !parse_int(frame, 0, 100000000, &v) || !colon[1])
                return fail(err, n, "option --shot: '%s' is not FRAME:FILE.png", value);
            // The 64-shot cap is checked before the slot is written, so shots never overflows.
            if (harness.shot_count >= kHarnessShots)
                return fail(err, n, "option --shot: more than %s screenshots", "64");
            if (std::strlen(colon + 1) >= sizeof harness.shots[0].path)
                return fail(err, n, "option --shot: file name too long: '%s'", colon + 1);
            HarnessShot& s = harness.shots[harness.shot_count++];
            s.frame = (int)v;
            std::snprintf(s.path, sizeof s.path, "%s", colon + 1);
            s.taken = false;
        } else if (!std::strcmp(name, "--log")) {
            if (!flag(&harness.log)) return false;
        } else if (!std::strcmp(name, "--stats")) {
            if (!flag(&harness.stats)) return false;
        } else if (!std::strcmp(name, "--seed")) {
            // The range is exactly that of uint32_t, so the cast below keeps the value.
            if (!number(0, 4294967295L, &v)) return false;
            harness.seed_given = true;
            harness.seed = (uint32_t)v;
        } else if (!std::strcmp(name, "--no-opening")) {
            if (!flag(&harness.no_opening)) return false;
        } else if (!std::strcmp(name, "--minimum-wait")) {
            if (!flag(&harness.minimum_wait)) return false;
        } else if (!std::strcmp(name, "--opening")) {
            if (!flag(&harness.opening)) return false;
        } else if (!std::strcmp(name, "--new-game")) {
            if (!number(0, 59, &v)) return false;
            harness.new_game = (int)v;
        } else if (!std::strcmp(name, "--load-slot")) {
            if (!number(1, 5, &v)) return false;
            harness.load_slot = (int)v;
        } else if (!std::strcmp(name, "--autoplay-until")) {
            if (!number(1551, 1621, &v)) return false;
            harness.autoplay_until = (int)v;
        } else if (!std::strcmp(name, "--language")) {
            if (!need()) return false;
            Language l;
            if (!language_parse(value, &l) || std::strlen(value) > 2)
                return fail(err, n, "option --language: '%s' is not ja or en", value);
            harness.language = (int)l;
        } else if (!std::strcmp(name, "--save-slot")) {
            if (!number(1, 5, &v)) return false;
            harness.save_slot = (int)v;
        } else {
            return fail(err, n, "unknown option '%s' (see --help)", arg);
        }
    }
    // These checks run after the loop, so the order of options on the command line does not
    // matter.
    if (harness.new_game >= 0 && harness.load_slot >= 0)
        return fail(err, n, "options --new-game and --load-slot %s", "exclude each other");
    // Auto-play needs a game to play; from the title it would wait for a click forever.
    // Refused rather than guessing a start: the caller says --new-game H or --load-slot N.
    if (harness.autoplay_until >= 0 && harness.new_game < 0 && harness.load_slot < 0)
        return fail(err, n, "option --autoplay-until needs --new-game or --load-slot%s", "");
    return true;
}

// One line of the script. Grammar (words separated by blanks, '#' starts a comment):
//   FRAME click X Y [left|right]   down at FRAME, up at FRAME+1, both at X Y
//   FRAME down [X Y] [left|right]  FRAME up [X Y] [left|right]
//   FRAME move X Y                 FRAME wheel +1|-1
//   FRAME shift on|off             FRAME close      (the window's close box)
bool harness_script_parse_line(const char* line, ScriptEvent* out, int* count, char* err, size_t n) {
    *count = 0;
    // Lines longer than the buffer would be cut here; harness_script_load rejects lines over 500
    // bytes before calling this.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%s", line);
    if (char* hash = std::strchr(buf, '#')) *hash = 0;
    // Turning CR and LF into blanks lets files with Windows line endings parse.
    for (char* p = buf; *p; ++p)
        if (*p == '\r' || *p == '\n') *p = ' ';
    const char* s = buf;
    char w[6][64];
    int words = 0;
    char extra[64];
    while (words < 6 && next_word(&s, w[words], sizeof w[0])) ++words;
    if (words == 0) return true;  // blank or comment
    if (next_word(&s, extra, sizeof extra)) return fail(err, n, "too many words at '%s'", extra);
    long frame;
    if (!parse_int(w[0], 0, 100000000, &frame))
        return fail(err, n, "'%s' is not a frame number", w[0]);
    if (words < 2) return fail(err, n, "no command after the frame number%s", "");
    const char* cmd = w[1];
    ScriptEvent e{};
    e.frame = (int)frame;
    // These are the defaults for a line without a position or a button: x and y of -1 and the left
    // button.
    e.x = e.y = -1;
    e.button = 1;
    // at is shared by the position, button and done lambdas, which read the words in turn.
    int at = 2;  // next unread word
    // X Y are taken only when two words remain and the first is a valid x. "10 down left"
    // therefore skips the position and lets button read "left". For move and click the pair is
    // required, and a missing or bad pair is reported.
    auto position = [&](bool required) {
        long x, y;
        if (words - at >= 2 && parse_int(w[at], 0, 639, &x)) {
            // Negative rows lie on the developer menu bar above the play area.
            if (!parse_int(w[at + 1], -40, 479, &y))
                return fail(err, n, "'%s' is not a y position in -40..479", w[at + 1]);
            e.x = (int)x;
            e.y = (int)y;
            at += 2;
            return true;
        }
        if (!required) return true;
        if (words - at < 2) return fail(err, n, "'%s' needs X Y", cmd);
        return fail(err, n, "'%s' is not an x position in 0..639", w[at]);
    };
    // The button word is optional and may only follow the position.
    auto button = [&]() {
        if (at >= words) return true;
        if (!std::strcmp(w[at], "left")) e.button = 1;
        else if (!std::strcmp(w[at], "right")) e.button = 2;
        else return fail(err, n, "'%s' is not left or right", w[at]);
        ++at;
        return true;
    };
    // done rejects any word left after a command's arguments.
    auto done = [&]() {
        if (at < words) return fail(err, n, "unexpected '%s'", w[at]);
        return true;
    };
    // "10 click 100 200" yields a left-button down at frame 10 and an up at frame 11, both at
    // 100,200.
    if (!std::strcmp(cmd, "click")) {
        if (!position(true) || !button() || !done()) return false;
        e.op = SCRIPT_DOWN;
        out[0] = e;
        e.op = SCRIPT_UP;
        e.frame += 1;
        out[1] = e;
        *count = 2;
        return true;
    }
    if (!std::strcmp(cmd, "down") || !std::strcmp(cmd, "up")) {
        if (!position(false) || !button() || !done()) return false;
        // Only "down" and "up" reach this branch, so their first letter is enough to tell them
        // apart.
        e.op = cmd[0] == 'd' ? SCRIPT_DOWN : SCRIPT_UP;
    } else if (!std::strcmp(cmd, "move")) {
        if (!position(true) || !done()) return false;
        e.op = SCRIPT_MOVE;
    } else if (!std::strcmp(cmd, "wheel")) {
        if (at >= words) return fail(err, n, "'wheel' needs +1 or -1%s", "");
        if (!std::strcmp(w[at], "+1")) e.value = 1;
        else if (!std::strcmp(w[at], "-1")) e.value = -1;
        else return fail(err, n, "'%s' is not +1 or -1", w[at]);
        ++at;
        if (!done()) return false;
        e.op = SCRIPT_WHEEL;
    } else if (!std::strcmp(cmd, "shift")) {
        if (at >= words) return fail(err, n, "'shift' needs on or off%s", "");
        if (!std::strcmp(w[at], "on")) e.value = 1;
        else if (!std::strcmp(w[at], "off")) e.value = 0;
        else return fail(err, n, "'%s' is not on or off", w[at]);
        ++at;
        if (!done()) return false;
        e.op = SCRIPT_SHIFT;
    } else if (!std::strcmp(cmd, "close")) {
        if (!done()) return false;
        e.op = SCRIPT_CLOSE;
    } else {
        return fail(err, n, "unknown command '%s'", cmd);
    }
    out[0] = e;
    *count = 1;
    return true;
}

bool harness_script_load(const char* path, char* err, size_t n) {
    static char text[1 << 20];
    harness.event_count = 0;
    // A directory, FIFO or device is not a script (a FIFO would wait for a writer).
    if (bk::file_kind(path) == bk::FILE_KIND_OTHER) {
        std::snprintf(err, n, "%s:1: not a file (a directory, FIFO or device?)", path);
        return false;
    }
    long size = bk::file_read(path, text, sizeof text);
    if (size < 0) {
        std::snprintf(err, n, "%s: cannot be read", path);
        return false;
    }
    // One byte is kept for the terminator, so a read that fills the buffer counts as too long,
    // even for a file of exactly 1 MiB.
    if (size == (long)sizeof text) {
        std::snprintf(err, n, "%s: longer than %d bytes", path, (int)sizeof text - 1);
        return false;
    }
    text[size] = 0;
    // A NUL byte would end the text early and drop the rest of the script unseen.
    if (const char* nul = (const char*)std::memchr(text, 0, (size_t)size)) {
        int line = 1;
        for (const char* p = text; p < nul; ++p) line += *p == '\n';
        std::snprintf(err, n, "%s:%d: a NUL byte (not a text file)", path, line);
        return false;
    }
    int number = 0;
    for (char* line = text; *line;) {
        char* eol = std::strchr(line, '\n');
        char* next = eol ? eol + 1 : line + std::strlen(line);
        if (eol) *eol = 0;
        ++number;
        // The 500-byte limit keeps every line within the 512-byte copy made by
        // harness_script_parse_line.
        if (std::strlen(line) > 500) {
            std::snprintf(err, n, "%s:%d: line too long", path, number);
            return false;
        }
        ScriptEvent ev[2];
        int count;
        char why[256];
        if (!harness_script_parse_line(line, ev, &count, why, sizeof why)) {
            std::snprintf(err, n, "%s:%d: %s", path, number, why);
            return false;
        }
        // The check runs before appending. A click needs two slots, so it is refused even when
        // only one slot is left.
        if (harness.event_count + count > kHarnessEvents) {
            std::snprintf(err, n, "%s:%d: more than %d scripted events", path, number, kHarnessEvents);
            return false;
        }
        for (int i = 0; i < count; ++i) harness.events[harness.event_count++] = ev[i];
        line = next;
    }
    // Lines may come in any order; events of one frame keep the order of the file.
    std::stable_sort(harness.events, harness.events + harness.event_count,
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

int frame_count() { return g_frame; }
void frame_count_set(int n) { g_frame = n; }

namespace {
// The game's own characters (0xEB 0xAE..0xC9) are glyph sprites on screen; in the log they are
// written as the text they stand for, so a message such as 一向一揆 reads as it looks.
const char* glyph_text(unsigned char second) {
    // The table has 28 entries, covering 0xAE..0xC9, and is indexed by the second byte minus 0xAE.
    // Anything outside that range prints as "〓".
    static const char* const texts[28] = {
        "長", "宗", "我部", "香", "勅", "使", "河原", "－", "＋", "小", "比", "類巻", "〓", "揆",
        "〓", "〓", "饉", "旱", "魃", "〓", "﨑", "〓", "→", "×", "↑", "↓", "←", "〓"};
    return (second >= 0xAE && second <= 0xC9) ? texts[second - 0xAE] : "〓";
}
}  // namespace

namespace {

// Prints nothing unless --log is on. Plain bytes collect in part and are converted to UTF-8 in
// batches, while each game glyph pair is written straight into utf8 as its table text.
void log_print(const char* prefix, const char* cp932) {
    if (!harness.log || !cp932) return;
    language_text_check(cp932);
    char utf8[4096], part[1024], piece[2048];
    size_t used = 0, n = 0;
    utf8[0] = 0;
    // snprintf returns the length it wanted, not what it wrote, so used is clamped to 4095 once
    // the output is full.
    auto flush = [&]() {
        part[n] = 0;
        if (n) {
            bk::cp932_to_utf8(part, piece, sizeof piece);
            used += (size_t)std::snprintf(utf8 + used, sizeof utf8 - used, "%s", piece);
            if (used >= sizeof utf8) used = sizeof utf8 - 1;
        }
        n = 0;
    };
    for (const unsigned char* p = (const unsigned char*)cp932; *p;) {
        // These are the Shift-JIS lead-byte ranges; a lead byte and the byte after it form one
        // character.
        bool lead = (*p >= 0x81 && *p <= 0x9F) || (*p >= 0xE0 && *p <= 0xFC);
        // 0xEB is itself a lead byte, so the glyph pair is tested first, before the general rule
        // would send it to the converter.
        if (*p == 0xEB && p[1] >= 0xAE && p[1] <= 0xC9) {
            flush();
            used += (size_t)std::snprintf(utf8 + used, sizeof utf8 - used, "%s", glyph_text(p[1]));
            if (used >= sizeof utf8) used = sizeof utf8 - 1;
            p += 2;
            continue;
        }
        // A lead byte at the very end of the string is taken alone so the loop never steps past
        // the terminator.
        int len = (lead && p[1]) ? 2 : 1;
        // part is flushed before it could overflow, keeping room for the terminator, and a
        // two-byte character is never split between batches.
        if (n + (size_t)len >= sizeof part) flush();
        for (int i = 0; i < len; ++i) part[n++] = (char)*p++;
    }
    flush();
    // Prints one line such as "F120 dev: text", then flushes so a piped reader sees each line at
    // once.
    std::printf("F%d %s%s\n", g_frame, prefix, utf8);
    std::fflush(stdout);
}

}  // namespace

void log_line(const char* cp932) { log_print("", cp932); }
void log_dev_line(const char* cp932) { log_print("dev: ", cp932); }

// Stats text is printed as given, with no conversion, and flushed like the log lines.
void stats_line(const char* text) {
    if (!harness.stats || !text) return;
    std::printf("F%d %s\n", g_frame, text);
    std::fflush(stdout);
}
