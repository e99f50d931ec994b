/*
 * Reads integer switches from an INI-style profile. profile_int finds the user config directory
 * and passes "dir/profile.ini" to profile_int_from. profile_int_from reads the file whole into a
 * static buffer and walks it one line at a time, tracking whether the last section header matched.
 * The first key that matches in that section is parsed by leading_int. Section and key names are
 * compared without regard to case.
 */
#include "platform/backend/bk_profile.h"

#include "platform/backend/bk_file.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace bk {
namespace {

// Trim blanks at both ends in place; answers the first non-blank character.
char* trim(char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    size_t n = std::strlen(s);
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r' || s[n - 1] == '\n'))
        s[--n] = 0;
    return s;
}

int leading_int(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    bool neg = false;
    if (*s == '+' || *s == '-') neg = *s++ == '-';
    long v = 0;
    while (std::isdigit((unsigned char)*s) && v < 100000000L) v = v * 10 + (*s++ - '0');
    return (int)(neg ? -v : v);
}

}  // namespace

int profile_int_from(const char* path, const char* section, const char* key, int def) {
    // Read whole and bounded, a regular file only: a FIFO or /dev/zero linked in its place
    // must not stop the game at start.
    static char text[64 * 1024 + 1];
    long n = file_read(path, text, sizeof text - 1);
    if (n < 0) return def;
    // file_read returns at most sizeof text - 1, so this terminator is always in bounds.
    text[n] = 0;
    bool in_section = false;
    int result = def;
    char* next = text;
    while (*next) {
        char* line = next;
        size_t len = std::strcspn(line, "\n");
        // The newline is stepped over only when there is one, so a last line without one ends the
        // loop.
        next = line + len + (line[len] ? 1 : 0);
        line[len] = 0;
        char* s = trim(line);
        if (*s == ';' || *s == '#' || *s == 0) continue;
        if (*s == '[') {
            char* end = std::strchr(s, ']');
            if (!end) continue;
            *end = 0;
            // Any later header switches in_section again, so keys under another section are
            // ignored.
            in_section = ::strcasecmp(trim(s + 1), section) == 0;
            continue;
        }
        if (!in_section) continue;
        char* eq = std::strchr(s, '=');
        if (!eq) continue;
        *eq = 0;
        if (::strcasecmp(trim(s), key) == 0) {
            result = leading_int(eq + 1);
            // The first matching key wins; repeats further down are never read.
            break;
        }
    }
    return result;
}

int profile_int(const char* section, const char* key, int def) {
    char dir[1024], path[1100];
    if (!user_config_dir(dir, sizeof dir)) return def;
    std::snprintf(path, sizeof path, "%s/profile.ini", dir);
    return profile_int_from(path, section, key, def);
}

}  // namespace bk
