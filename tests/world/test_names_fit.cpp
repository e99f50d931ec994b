// Romanized names cut to their fields' room one way on every screen, and Japanese left as
// it stands.
#include "runtime/files.h"
#include "runtime/language.h"
#include "tests/runtime/mo_file.h"
#include "world/names.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct FitCase {
    char kind;
    const char* name;
    int width;
    const char* shown;
};

TEST(NameFit, LongNamesAreShortenedTheOneWayAndShortOnesStand) {
    char tmpl[] = "/tmp/kivra_names_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::filesystem::create_directories(dir + "/locale/en/LC_MESSAGES");
    std::ofstream(dir + "/locale/en/LC_MESSAGES/kivra_vlt.mo", std::ios::binary)
        << mo_of({{"", "Content-Type: text/plain; charset=UTF-8\n"}, {"城", "Castle"}});
    program_dirs_set(dir.c_str(), dir.c_str());
    ASSERT_TRUE(language_set(LANG_EN));
    const FitCase cases[] = {
        {'N', "Oda Nobunaga", 12, "Oda Nobunaga"},          // fits: whole
        {'N', "Kunohe Masazane", 12, "K. Masazane"},         // the family's initial
        {'N', "Hachinohe Katsuyoshi", 12, "H.Katsuyoshi"},   // no room for the blank
        {'N', "Maeda Mitsunari", 11, "M.Mitsunari"},
        {'N', "Chosokabe Motochika", 8, "C.Motoch"},         // the given name cut last
        {'P', "Minami-Mutsu", 8, "M.Mutsu"},                 // the part's initial
        {'P', "Kita-Mutsu", 6, "K.Muts"},
        {'P', "Echigo", 8, "Echigo"},
        {'C', "Kakunodate", 8, "Kakunoda"},                  // anything else loses its end
        {'N', "Ikko-ikki", 12, "Ikko-ikki"},
    };
    for (const FitCase& c : cases) {
        char name[NAME_SHOWN];
        std::snprintf(name, sizeof name, "%s", c.name);
        name_fit(c.kind, name, c.width);
        EXPECT_STREQ(name, c.shown) << c.kind << " " << c.name << " in " << c.width;
    }
    // Japanese names are the records' own bytes: never cut.
    ASSERT_TRUE(language_set(LANG_JA));
    char japanese[NAME_SHOWN] = "\x89\xC1\x93\xA1\x90\xB4\x90\xB3\x95\xBA";
    name_fit('N', japanese, 4);
    EXPECT_STREQ(japanese, "\x89\xC1\x93\xA1\x90\xB4\x90\xB3\x95\xBA");
    std::filesystem::remove_all(dir);
}

}  // namespace
