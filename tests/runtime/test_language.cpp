// The language layer: which language the environment asks for, reading a catalog (and
// refusing a damaged one), translating through sj(), and the watch for Japanese left in
// English texts.
#include "platform/backend/bk_text.h"
#include "runtime/files.h"
#include "runtime/language.h"
#include "runtime/sjis.h"
#include "tests/runtime/mo_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

struct EnvCase {
    const char *language, *lc_all, *lc_messages, *lang;
    Language want;
};

TEST(Language, TheEnvironmentIsReadAsGettextReadsIt) {
    const EnvCase cases[] = {
        {nullptr, nullptr, nullptr, nullptr, LANG_JA},              // nothing set: the game's own
        {nullptr, nullptr, nullptr, "en_US.UTF-8", LANG_EN},
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", LANG_JA},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", LANG_JA},        // no catalog for it
        {nullptr, "ja_JP.UTF-8", nullptr, "en_US.UTF-8", LANG_JA},  // LC_ALL first
        {nullptr, nullptr, "en_GB", "ja_JP.UTF-8", LANG_EN},        // then LC_MESSAGES
        {"de:en", nullptr, nullptr, "fr_FR.UTF-8", LANG_EN},        // LANGUAGE's first we have
        {"en", nullptr, nullptr, "C", LANG_JA},                     // ignored under C, as gettext does
        {"en", "C.UTF-8", nullptr, nullptr, LANG_EN},
        {"en", nullptr, nullptr, nullptr, LANG_EN},                 // LANGUAGE alone asks for it
        {"en", nullptr, "POSIX", nullptr, LANG_JA},
        {nullptr, nullptr, nullptr, "english", LANG_JA},            // not a locale name
    };
    for (const EnvCase& c : cases) {
        auto put = [](const char* var, const char* v) { v ? setenv(var, v, 1) : unsetenv(var); };
        put("LANGUAGE", c.language);
        put("LC_ALL", c.lc_all);
        put("LC_MESSAGES", c.lc_messages);
        put("LANG", c.lang);
        EXPECT_EQ(language_from_environment(), c.want)
            << (c.language ? c.language : "-") << " " << (c.lc_all ? c.lc_all : "-") << " "
            << (c.lc_messages ? c.lc_messages : "-") << " " << (c.lang ? c.lang : "-");
    }
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(v);
}

std::string cp932(const char* utf8) {
    char out[256];
    bk::utf8_to_cp932(utf8, out, sizeof out);
    return out;
}

TEST(Language, JapaneseWritingIsToldFromMarks) {
    EXPECT_TRUE(text_is_japanese(cp932("城").c_str()));
    EXPECT_TRUE(text_is_japanese(cp932("Oda の城").c_str()));
    EXPECT_TRUE(text_is_japanese(cp932("ＣＰ").c_str()));            // full-width letters
    EXPECT_TRUE(text_is_japanese(cp932("Yes。").c_str()));           // Japanese punctuation
    EXPECT_TRUE(text_is_japanese(cp932("カ").c_str()));
    EXPECT_FALSE(text_is_japanese("Oda Nobunaga 1230k koku"));
    EXPECT_FALSE(text_is_japanese(cp932("■ ▲▼ → ×").c_str()));       // marks the screens draw
    EXPECT_FALSE(text_is_japanese("\xEB\xAE\xEB\xAF"));              // the game's glyph codes
    EXPECT_FALSE(text_is_japanese(""));
}

class Catalog : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/kivra_language_XXXXXX";
        dir = mkdtemp(tmpl);
        std::filesystem::create_directories(dir + "/locale/en/LC_MESSAGES");
        program_dirs_set(dir.c_str(), dir.c_str());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const std::string& bytes) {
        std::ofstream(dir + "/locale/en/LC_MESSAGES/kivra_vlt.mo", std::ios::binary) << bytes;
    }
};

// The catalog is read once per process, as in the game: each suite here runs in its own.
TEST_F(Catalog, ACatalogOutOfOrderIsRefusedAndJapaneseStays) {
    // Originals out of byte order: a lookup could not find them, so the file is refused.
    std::string unsorted = mo_of({{"城", "Castle"}, {"兵", "Soldiers"}});
    ASSERT_GT(std::string("城"), std::string("兵"));
    write(unsorted);
    EXPECT_FALSE(language_set(LANG_EN));
    EXPECT_EQ(language_current(), LANG_JA);
    EXPECT_EQ(std::string(sj("城")), cp932("城"));
}

TEST(LanguageLookup, TranslatedTextsAndTheirFallback) {
    char tmpl[] = "/tmp/kivra_language_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::filesystem::create_directories(dir + "/locale/en/LC_MESSAGES");
    program_dirs_set(dir.c_str(), dir.c_str());
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"", "Content-Type: text/plain; charset=UTF-8\n"}, {"兵", "Soldiers"}, {"城", "Castle"}, {"空", ""}};
    std::string good = mo_of(pairs);
    std::ofstream(dir + "/locale/en/LC_MESSAGES/kivra_vlt.mo", std::ios::binary) << good;
    ASSERT_TRUE(language_set(LANG_EN));
    static const char castle[] = "城";
    static const char none[] = "国";
    static const char empty[] = "空";
    EXPECT_STREQ(sj(castle), "Castle");
    EXPECT_STREQ(sj("兵"), "Soldiers");
    EXPECT_EQ(std::string(sj(none)), cp932("国"));     // no entry: the Japanese stands
    EXPECT_EQ(std::string(sj(empty)), cp932("空"));    // an empty translation is none
    // Back to Japanese: the same literal answers its Japanese again, and the English text
    // handed out before stays valid.
    const char* english = sj(castle);
    ASSERT_TRUE(language_set(LANG_JA));
    EXPECT_EQ(std::string(sj(castle)), cp932("城"));
    EXPECT_STREQ(english, "Castle");
    EXPECT_EQ(language_lookup("城"), nullptr);        // Japanese looks nothing up
    std::filesystem::remove_all(dir);
}

}  // namespace
