// The user profile: integer switches in $XDG_CONFIG_HOME/kivra_vlt/profile.ini
// (sections such as [KivraPlay], lines key=value; ';' or '#' start a comment).
#pragma once

namespace bk {

// The integer value of key in section, or def when the file, the section or the key is
// missing. Like the old profile calls: leading blanks, an optional sign and the leading
// digits count; a value that does not start with a digit reads as 0.
int profile_int(const char* section, const char* key, int def);
// The same from a given file (tests, other profiles).
int profile_int_from(const char* path, const char* section, const char* key, int def);

}  // namespace bk
