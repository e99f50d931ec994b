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
    FILE* f = std::fopen(path, "r");
    if (!f) return def;
    char line[512];
    bool in_section = false;
    int result = def;
    while (std::fgets(line, sizeof line, f)) {
        char* s = trim(line);
        if (*s == ';' || *s == '#' || *s == 0) continue;
        if (*s == '[') {
            char* end = std::strchr(s, ']');
            if (!end) continue;
            *end = 0;
            in_section = ::strcasecmp(trim(s + 1), section) == 0;
            continue;
        }
        if (!in_section) continue;
        char* eq = std::strchr(s, '=');
        if (!eq) continue;
        *eq = 0;
        if (::strcasecmp(trim(s), key) == 0) {
            result = leading_int(eq + 1);
            break;
        }
    }
    std::fclose(f);
    return result;
}

int profile_int(const char* section, const char* key, int def) {
    char dir[1024], path[1100];
    if (!user_config_dir(dir, sizeof dir)) return def;
    std::snprintf(path, sizeof path, "%s/profile.ini", dir);
    return profile_int_from(path, section, key, def);
}

}  // namespace bk
