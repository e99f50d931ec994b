// The scenario compiler and validator: exact bytes from a tiny fixture, rejection of broken
// rows with a message naming them, and the shipped 1551 tables (valid, and in step with
// docs/scenario.md).
#include "tools/scenario/compile.h"
#include "tools/scenario/names.h"
#include "tools/scenario/roman.h"
#include "tools/scenario/validate.h"
#include "tools/scenario/world_dir.h"
#include "world/records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string FIXTURE = std::string(KIVRA_SOURCE_DIR) + "/tests/tools/scenario/fixture";
const std::string DATA = std::string(KIVRA_SOURCE_DIR) + "/data";

std::vector<uint8_t> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& l : v) s += l + "\n";
    return s;
}

// A scratch directory, removed again at the end of the test.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("kivra_scenario_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

uint16_t le16(const std::vector<uint8_t>& b, size_t off) { return (uint16_t)(b[off] | b[off + 1] << 8); }

}  // namespace

TEST(ScenarioFixture, CompilesToTheExactBytes) {
    std::vector<std::string> errors;
    ASSERT_TRUE(scenario_compile(FIXTURE, &errors)) << joined(errors);
    std::vector<std::string> problems;
    EXPECT_EQ(scenario_validate(CHECK_START, scenario_counts(), &problems), 0) << joined(problems);
    TempDir dir;
    std::string err;
    ASSERT_TRUE(world_dir_write_tables(dir.path.string(), &err)) << err;

    std::vector<uint8_t> k = read_bytes(dir.path / "kuni21.bin");
    ASSERT_EQ(k.size(), 3082u);
    // A two-character name gets a leading blank; a three-character one fills six bytes.
    const uint8_t kaga[8] = {0x20, 0x89, 0xC1, 0x89, 0xEA, 0, 0, 0};
    const uint8_t minami_omi[8] = {0x93, 0xEC, 0x8B, 0xDF, 0x8D, 0x5D, 0, 0};
    EXPECT_EQ(std::memcmp(&k[0], kaga, 8), 0);
    EXPECT_EQ(std::memcmp(&k[46], minami_omi, 8), 0);
    EXPECT_EQ(le16(k, 10), 356 + 330 * 4 / 10);  // income
    EXPECT_EQ(le16(k, 20), 0);                   // castles 0..1
    EXPECT_EQ(le16(k, 22), 1);
    EXPECT_EQ(le16(k, 46 + 20), 2);              // castle 2 alone
    EXPECT_EQ(le16(k, 46 + 22), 2);
    EXPECT_EQ(k[8], 0);                          // house 0 holds both castles of 加賀
    EXPECT_EQ(k[46 + 8], 255);                   // 南近江 is the local lords'
    EXPECT_EQ(k[24], 1);                         // neighbours, then empty entries
    EXPECT_EQ(k[25], 255);
    EXPECT_EQ(k[34], 255);                       // no event
    EXPECT_EQ(k[39], 255);                       // applicants not rolled

    std::vector<uint8_t> s = read_bytes(dir.path / "siro21.bin");
    ASSERT_EQ(s.size(), 28672u);
    const size_t c1 = 56, c2 = 112;
    EXPECT_EQ(le16(s, c1 + 8), 0);               // routes of castle 1: 0, 2, none
    EXPECT_EQ(le16(s, c1 + 10), 2);
    EXPECT_EQ(le16(s, c1 + 12), 0xFFFF);
    EXPECT_EQ(s[c1 + 51], 0);                    // kuni
    EXPECT_EQ(s[c2 + 51], 1);
    // The local lords' castle: generals listed in independents.tsv as slots 5 and 2 are
    // sorted by slot, and the holder is the leading slot.
    const uint8_t garrison2[12] = {255, 2, 255, 5, 255, 255, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(std::memcmp(&s[c2 + 22], garrison2, 12), 0);
    EXPECT_EQ(s[c2 + 20], 255);
    EXPECT_EQ(s[c2 + 21], 2);
    // Castle 0 holds members 0 and 2 of house 0 (general 1 stands in castle 1).
    const uint8_t garrison0[6] = {0, 0, 0, 2, 255, 255};
    EXPECT_EQ(std::memcmp(&s[22], garrison0, 6), 0);
    EXPECT_EQ(s[21], 0);                         // holder = owner
    for (size_t i = 400 * 56; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << "unused castle byte " << i;

    std::vector<uint8_t> d = read_bytes(dir.path / "daimyo21.bin");
    ASSERT_EQ(d.size(), 37632u);
    EXPECT_EQ(le16(d, 10), 0);                   // head
    EXPECT_EQ(d[12], 2);                         // level
    EXPECT_EQ(le16(d, 14), 0);                   // succession: head, then his heir
    EXPECT_EQ(le16(d, 16), 4);
    EXPECT_EQ(le16(d, 18), 0xFFFF);
    EXPECT_EQ(le16(d, 46), 356);                 // koku: all of 加賀
    EXPECT_EQ(le16(d, 48), 5 + 3 + 2);           // soldiers
    EXPECT_EQ(le16(d, 52), 0);                   // members by slot
    EXPECT_EQ(le16(d, 54), 1);
    EXPECT_EQ(le16(d, 56), 2);
    EXPECT_EQ(le16(d, 58), 0xFFFF);
    EXPECT_EQ(d[560], 255);                      // no allies
    EXPECT_EQ(d[565], 0);
    EXPECT_EQ(d[570], 5);                        // musket rate of 1551, supply 6 - rate
    EXPECT_EQ(d[571], 1);
    EXPECT_EQ(d[581], 255);
    EXPECT_EQ(d[582], 0);
    for (size_t i = 0; i < 10; ++i) ASSERT_EQ(d[i], 0) << "reserved byte " << i;

    std::vector<uint8_t> b = read_bytes(dir.path / "busyo21.bin");
    ASSERT_EQ(b.size(), 76000u);
    // A four-character family name is three glyph codes; the given name follows at byte 6.
    const uint8_t kunichika[14] = {0xEB, 0xAE, 0xEB, 0xAF, 0xEB, 0xB0, 0x8D, 0x91, 0x90, 0x65, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&b[6], kunichika, 14), 0);
    // 久武: a two-character family part is padded with blanks to six bytes.
    EXPECT_EQ(std::memcmp(&b[38 + 6 + 4], "  ", 2), 0);
    EXPECT_EQ(le16(b, 2), 0);                    // siro of the head
    EXPECT_EQ(le16(b, 4), 0xFFFF);               // no order
    EXPECT_EQ(b[20], 1550 - 1504);               // age before the first spring
    EXPECT_EQ(b[27], 50);
    const size_t heir = 4 * 38;
    EXPECT_EQ(le16(b, heir + 0), 0);             // parent
    EXPECT_EQ(le16(b, heir + 2), 0xFFFF);        // not on the map yet
    EXPECT_EQ(b[heir + 27], 56);
    EXPECT_EQ(b[heir + 20], 1556 - 1539);
    EXPECT_EQ(b[heir + 29], 0);                  // appear house
    EXPECT_EQ(b[heir + 32], 1);
    EXPECT_EQ(b[6 * 38 + 27], 254);              // the shogun's party
    const size_t free7 = 7 * 38;                 // an empty row and every record after the table
    for (size_t g : {free7, (size_t)1999 * 38}) {
        EXPECT_EQ(le16(b, g + 2), 0xFFFF);
        EXPECT_EQ(b[g + 6], 0);
        EXPECT_EQ(b[g + 27], 255);
    }

    std::vector<uint8_t> dk = read_bytes(dir.path / "doku21.bin");
    ASSERT_EQ(dk.size(), 508u);
    EXPECT_EQ(le16(dk, 2 * 2), 5);
    EXPECT_EQ(le16(dk, 5 * 2), 3);
    EXPECT_EQ(le16(dk, 0), 0xFFFF);
}

TEST(ScenarioFixture, SystemFilesOfScenarioAndEmptySlots) {
    TempDir dir;
    std::string err;
    ASSERT_TRUE(world_dir_write_scenario_system(dir.path.string(), 1, &err)) << err;
    std::vector<uint8_t> s = read_bytes(dir.path / "system.bin");
    ASSERT_EQ(s.size(), 22u);
    EXPECT_EQ(s[0], 1);   // the screens follow the mouse
    EXPECT_EQ(s[1], 0);   // not completed
    ASSERT_TRUE(world_dir_write_empty_slot((dir.path / "log1.dat").string(), &err)) << err;
    std::vector<uint8_t> e = read_bytes(dir.path / "log1.dat" / "system.bin");
    ASSERT_EQ(e.size(), 346u);
    EXPECT_EQ(e[2], 255);
    EXPECT_EQ(le16(e, 3), 2559);
}

// One broken cell per case: the compiler or the validator must refuse, naming the row.
struct Broken {
    const char* file;
    int line;             // 1 = header
    const char* column;
    const char* value;
    const char* expect;   // substring of one message
};

void PrintTo(const Broken& b, std::ostream* os) { *os << b.file << ":" << b.line << " " << b.column << "=" << b.value; }

class ScenarioBrokenRow : public ::testing::TestWithParam<Broken> {};

TEST_P(ScenarioBrokenRow, IsRejectedByName) {
    const Broken& c = GetParam();
    TempDir dir;
    for (const auto& f : fs::directory_iterator(FIXTURE)) fs::copy(f.path(), dir.path / f.path().filename());
    // Rewrite one cell of the copy.
    fs::path path = dir.path / c.file;
    std::vector<std::string> lines;
    {
        std::ifstream in(path);
        std::string l;
        while (std::getline(in, l)) lines.push_back(l);
    }
    auto cells = [](const std::string& l) {
        std::vector<std::string> v;
        std::stringstream ss(l);
        std::string x;
        while (std::getline(ss, x, '\t')) v.push_back(x);
        if (!l.empty() && l.back() == '\t') v.push_back("");
        return v;
    };
    std::vector<std::string> head = cells(lines[0]), row = cells(lines[c.line - 1]);
    size_t col = std::find(head.begin(), head.end(), c.column) - head.begin();
    ASSERT_LT(col, head.size());
    row[col] = c.value;
    std::string out;
    for (size_t i = 0; i < row.size(); ++i) out += (i ? "\t" : "") + row[i];
    lines[c.line - 1] = out;
    {
        std::ofstream o(path);
        for (const std::string& l : lines) o << l << "\n";
    }
    std::vector<std::string> problems;
    bool compiled = scenario_compile(dir.path.string(), &problems);
    if (compiled) {
        names_set_family4(scenario_family4());
        scenario_validate(CHECK_START, scenario_counts(), &problems);
    }
    ASSERT_FALSE(problems.empty()) << "accepted " << c.file << " line " << c.line;
    EXPECT_NE(joined(problems).find(c.expect), std::string::npos) << joined(problems);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioBrokenRow,
    ::testing::Values(
        Broken{"castles.tsv", 2, "routes", "1,2", "castle 0 (尾山): road to castle 2 (観音寺) is not listed back"},
        Broken{"castles.tsv", 3, "routes", "-", "castle 2 (観音寺): road to castle 1 (松任) is not listed back"},
        Broken{"castles.tsv", 2, "kuni", "1", "castles.tsv:3: castles of province 0 must follow those of province 1"},
        Broken{"castles.tsv", 2, "name", "尾山尾山", "castles.tsv:2: name"},
        Broken{"castles.tsv", 2, "level", "0", "castles.tsv:2: level 0 is outside 1..255"},
        Broken{"provinces.tsv", 3, "neighbors", "-", "neighbour province 1 (南近江) does not list it back"},
        Broken{"provinces.tsv", 2, "sentiment", "0", "province 0 (加賀): sentiment 0 outside 1..100"},
        Broken{"generals.tsv", 3, "soldiers", "51", "general 1 (久武親信): 51 soldiers, at most 50"},
        Broken{"generals.tsv", 3, "castle", "2", "generals.tsv:3: castle 2 is held by the independents"},
        Broken{"generals.tsv", 2, "rank", "0", "head general 0 (長宗我部国親) must have rank 1"},
        Broken{"generals.tsv", 3, "loyalty", "0", "general 1 (久武親信): loyalty 0 outside 1..16"},
        Broken{"generals.tsv", 6, "appear", "-", "generals.tsv:6: a general in play from the start needs a castle"},
        Broken{"generals.tsv", 6, "appear", "1549", "generals.tsv:6: appear 1549 is outside 1551..1753"},
        Broken{"generals.tsv", 3, "given", "新右衛門", "generals.tsv:3: given name"},
        Broken{"houses.tsv", 2, "family", "織田", "houses.tsv:2: family '織田' is not that of its head"},
        Broken{"houses.tsv", 2, "succession", "4,0", "the succession list must begin with the head"},
        Broken{"houses.tsv", 2, "home_kuni", "1", "holds no castle in its home province 1"},
        Broken{"independents.tsv", 3, "general", "1", "independents.tsv:3: general 1 is not a general without a house"},
        // Romanized names: every part has one, in plain letters, capitalised, short enough for
        // the screens, and one Japanese part is spelled one way in every file.
        Broken{"generals.tsv", 3, "family_roman", "", "generals.tsv:3: family 久武 has no family_roman"},
        Broken{"generals.tsv", 3, "given_roman", "-", "generals.tsv:3: given name 親信 has no given_roman"},
        Broken{"provinces.tsv", 2, "roman", "", "provinces.tsv:2: province 加賀 has no roman"},
        Broken{"castles.tsv", 4, "roman", "-", "castles.tsv:4: castle 観音寺 has no roman"},
        Broken{"family4.tsv", 3, "roman", "", "family4.tsv:3: family 香宗我部 has no roman"},
        Broken{"names.tsv", 4, "roman", "", "names.tsv:4: given name 弥太郎 has no roman"},
        Broken{"generals.tsv", 3, "given_roman", "Chika.nobu",
               "generals.tsv:3: given_roman 'Chika.nobu' may hold only ASCII letters, space, hyphen and apostrophe"},
        Broken{"castles.tsv", 2, "roman", "Ōyama", "castles.tsv:2: roman 'Ōyama' may hold only ASCII letters"},
        Broken{"provinces.tsv", 3, "roman", "Minami_Omi", "provinces.tsv:3: roman 'Minami_Omi' may hold only"},
        Broken{"provinces.tsv", 2, "roman", "kaga", "provinces.tsv:2: roman 'kaga' must begin with a capital letter"},
        Broken{"generals.tsv", 4, "family_roman", " Yoshida", "generals.tsv:4: family_roman ' Yoshida' must begin"},
        Broken{"castles.tsv", 2, "roman", "Oyamaoyamaoya", "castles.tsv:2: roman 'Oyamaoyamaoya' is 13 characters, at most 12"},
        Broken{"provinces.tsv", 3, "roman", "Minami-Omi-Kaga", "provinces.tsv:3: roman 'Minami-Omi-Kaga' is 15 characters, at most 14"},
        Broken{"generals.tsv", 3, "family_roman", "Hisatakeabcd", "generals.tsv:3: family_roman 'Hisatakeabcd' is 12 characters, at most 11"},
        Broken{"generals.tsv", 5, "given_roman", "Sadayoriabcd", "generals.tsv:5: given_roman 'Sadayoriabcd' is 12 characters, at most 11"},
        Broken{"generals.tsv", 6, "family_roman", "Chosogabe",
               "generals.tsv:6: family 長宗我部 is spelled 'Chosogabe' here but 'Chosokabe' at generals.tsv:2"},
        Broken{"family4.tsv", 2, "roman", "Chosogabe",
               "family4.tsv:2: family 長宗我部 is spelled 'Chosogabe' here but 'Chosokabe' at generals.tsv:2"},
        Broken{"names.tsv", 2, "roman", "Yoshita",
               "names.tsv:2: family 吉田 is spelled 'Yoshita' here but 'Yoshida' at generals.tsv:4"},
        Broken{"names.tsv", 6, "roman", "Shin",
               "names.tsv:6: name character 信 is spelled 'Shin' here but 'Nobu' at names.tsv:5"}),
    [](const ::testing::TestParamInfo<Broken>& info) {
        std::string file = info.param.file;
        return file.substr(0, file.find('.')) + "_line" + std::to_string(info.param.line) + "_" +
               info.param.column + "_" + std::to_string(info.index);
    });

TEST(ScenarioFixture, SeventhGeneralInACastleIsRefused) {
    TempDir dir;
    for (const auto& f : fs::directory_iterator(FIXTURE)) fs::copy(f.path(), dir.path / f.path().filename());
    std::ofstream g(dir.path / "generals.tsv", std::ios::app);
    for (int i = 8; i < 13; ++i)
        g << i << "\t吉田\t孝" << i << "\t0\t0\t1510\t5\t5\t9\t5\t1\t0\t-\t-\t-\t-\tYoshida\tTaka\n";
    g.close();
    std::vector<std::string> errors;
    EXPECT_FALSE(scenario_compile(dir.path.string(), &errors));
    EXPECT_NE(joined(errors).find("castles.tsv id 0: 7 generals stand there, a castle holds at most 6"),
              std::string::npos)
        << joined(errors);
}

// Spellings at the limits of their fields, with each of the allowed marks, are taken.
TEST(ScenarioFixture, SpellingsAtTheLimitsAreAccepted) {
    TempDir dir;
    for (const auto& f : fs::directory_iterator(FIXTURE)) fs::copy(f.path(), dir.path / f.path().filename());
    auto replace = [&](const char* file, const std::string& from, const std::string& to) {
        std::string text = read_text(dir.path / file);
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(dir.path / file, std::ios::binary) << text;
    };
    replace("provinces.tsv", "\tMinami-Omi\n", "\tMinami-Omi X\n");          // 12
    replace("castles.tsv", "\tKannonji\n", "\tKannon'ji Ab\n");              // 12
    replace("generals.tsv", "\tHisatake\tChikanobu\n", "\tHisatake Ab\tChikanobu-A\n");  // 11, 11
    std::vector<std::string> errors;
    EXPECT_TRUE(scenario_compile(dir.path.string(), &errors)) << joined(errors);
    EXPECT_NE(roman_names_file().find("\tHisatake Ab\n"), std::string::npos);
}

// The padding blanks of a name field are not part of its key; a trail byte 0x40 is.
TEST(ScenarioNames, KeysDropOnlyThePadding) {
    EXPECT_EQ(roman_key(" \x89\xC1\x89\xEA\0\0", 8), "\x89\xC1\x89\xEA");              // " 加賀"
    EXPECT_EQ(roman_key("\x8B\x76\x95\x90  ", 6), "\x8B\x76\x95\x90");                   // "久武  "
    EXPECT_EQ(roman_key("\x81\x40\x90\x4D\x81\x40", 6), "\x90\x4D");                     // full-width blanks
    EXPECT_EQ(roman_key("\x83\x40\x83\x40", 4), "\x83\x40\x83\x40");                     // ァァ: not blanks
    EXPECT_EQ(roman_key("   ", 3), "");
}

// names_en.txt: one line per name part of the shipped tables, sorted by kind and key bytes,
// each key as the records hold it and each part spelled once; the build wrote the same file.
TEST(ShippedScenario, RomanizedNamesFile) {
    std::vector<std::string> errors;
    ASSERT_TRUE(scenario_compile(DATA, &errors)) << joined(errors);
    std::string text = roman_names_file();
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.back(), '\n');
    std::map<std::pair<char, std::string>, std::string> parts;
    std::pair<char, std::string> last{0, ""};
    std::map<char, int> per_kind;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
        ASSERT_EQ(t1, 1u) << line;
        ASSERT_NE(t2, std::string::npos) << line;
        ASSERT_EQ(line.find('\t', t2 + 1), std::string::npos) << line;
        char kind = line[0];
        ASSERT_NE(std::string("CFGP").find(kind), std::string::npos) << line;
        std::pair<char, std::string> key{kind, line.substr(2, t2 - 2)};
        ASSERT_FALSE(key.second.empty()) << line;
        EXPECT_TRUE(last < key) << "out of order or twice: " << line;
        last = key;
        std::string roman = line.substr(t2 + 1);
        EXPECT_TRUE(roman[0] >= 'A' && roman[0] <= 'Z') << line;
        for (char c : roman) EXPECT_TRUE(std::isalpha((unsigned char)c) || c == ' ' || c == '-' || c == '\'') << line;
        parts[key] = roman;
        ++per_kind[kind];
    }
    EXPECT_EQ(per_kind['P'], 67);
    EXPECT_EQ(per_kind['C'], 400);
    auto roman_of = [&](char kind, const std::string& key) {
        auto it = parts.find({kind, key});
        return it == parts.end() ? std::string("(none)") : it->second;
    };
    EXPECT_EQ(roman_of('F', "\x90\x44\x93\x63"), "Oda");                          // 織田
    EXPECT_EQ(roman_of('G', "\x90\x4D\x92\xB7"), "Nobunaga");                     // 信長
    EXPECT_EQ(roman_of('C', "\x8E\x4F\x8C\xCB"), "Sannohe");                      // 三戸
    EXPECT_EQ(roman_of('P', "\x8E\x52\x8F\xE9"), "Yamashiro");                    // 山城, stored " 山城"
    EXPECT_EQ(roman_of('P', "\x93\xEC\x8B\xDF\x8D\x5D"), "Minami-Omi");         // 南近江
    EXPECT_EQ(roman_of('F', "\xEB\xAE\xEB\xAF\xEB\xB0"), "Chosokabe");          // 長宗我部, glyph codes
    // Every name field of the compiled world finds its spelling by the key it holds.
    for (int k = 0; k < KUNI_COUNT; ++k)
        EXPECT_NE(roman_of('P', roman_key(kuni[k].name, sizeof kuni[k].name)), "(none)") << kuni_name_utf8(k);
    for (int c = 0; c < SIRO_COUNT; ++c)
        EXPECT_NE(roman_of('C', roman_key(siro[c].name, sizeof siro[c].name)), "(none)") << c;
    int named = 0;
    for (int g = 0; g < BUSYO_COUNT; ++g) {
        if (!busyo[g].name[0]) continue;
        ++named;
        EXPECT_NE(roman_of('F', roman_key(busyo[g].name, 6)), "(none)") << g;
        EXPECT_NE(roman_of('G', roman_key(busyo[g].name + 6, 8)), "(none)") << g;
    }
    EXPECT_GT(named, 1800);
    // What the build put into the game directory is this file.
    EXPECT_TRUE(read_text(fs::path(KIVRA_DATA_DIR) / "names_en.txt") == text)
        << KIVRA_DATA_DIR << "/names_en.txt differs from the tables' names";
}

// The shipped scenario: every rule holds, through the files and back.
TEST(ShippedScenario, CompilesAndPassesTheValidator) {
    std::vector<std::string> errors;
    ASSERT_TRUE(scenario_compile(DATA, &errors)) << joined(errors);
    names_set_family4(scenario_family4());
    std::vector<std::string> problems;
    EXPECT_EQ(scenario_validate(CHECK_START | CHECK_COMPLETE, scenario_counts(), &problems), 0) << joined(problems);

    TempDir dir;
    std::string err;
    ASSERT_TRUE(world_dir_write_tables(dir.path.string(), &err)) << err;
    std::memset(busyo, 0, sizeof busyo);
    ASSERT_TRUE(world_dir_read_tables(dir.path.string(), &err)) << err;
    problems.clear();
    EXPECT_EQ(scenario_validate(CHECK_START | CHECK_COMPLETE, WORLD_COUNTS, &problems), 0) << joined(problems);
}

// The checker reads tables as the game does: a table of the wrong size, or something other
// than a regular file in its place, is refused by name (a FIFO at once, not waited on).
TEST(ScenarioChecker, RefusesWhatTheGameRefuses) {
    TempDir dir;
    std::string err;
    ASSERT_TRUE(world_dir_write_tables(dir.path.string(), &err)) << err;
    std::ofstream(dir.path / "busyo21.bin", std::ios::binary | std::ios::app) << 'x';
    EXPECT_FALSE(world_dir_read_tables(dir.path.string(), &err));
    EXPECT_NE(err.find("busyo21.bin: damaged (76001 bytes, not 76000)"), std::string::npos) << err;
    ASSERT_TRUE(world_dir_write_tables(dir.path.string(), &err)) << err;
    fs::remove(dir.path / "doku21.bin");
    ASSERT_EQ(::mkfifo((dir.path / "doku21.bin").c_str(), 0644), 0);
    EXPECT_FALSE(world_dir_read_tables(dir.path.string(), &err));
    EXPECT_NE(err.find("doku21.bin: damaged (not a regular file)"), std::string::npos) << err;
}

TEST(ShippedScenario, HistoricalHousesWhereTheyBelong) {
    std::vector<std::string> errors;
    ASSERT_TRUE(scenario_compile(DATA, &errors)) << joined(errors);
    names_set_family4(scenario_family4());
    struct Expect {
        const char* house;
        const char* province;
    } cases[] = {{"今川", "駿河"}, {"今川", "遠江"}, {"今川", "三河"}, {"武田", "甲斐"}, {"長尾", "越後"},
                 {"北条", "相模"}, {"北条", "伊豆"}, {"大内", "周防"}, {"大内", "長門"}, {"尼子", "出雲"},
                 {"島津", "薩摩"}, {"三好", "山城"}};
    for (const Expect& e : cases) {
        int k = 0;
        while (k < KUNI_COUNT && kuni_name_utf8(k) != e.province) ++k;
        ASSERT_LT(k, KUNI_COUNT) << e.province;
        ASSERT_NE(kuni[k].ruler, NO_HOUSE) << e.province;
        EXPECT_EQ(busyo_family_utf8(daimyo[kuni[k].ruler].head), e.house) << e.province;
    }
    // The Oda hold castles in Owari; the Chosokabe keep their four-character name.
    bool oda = false;
    for (int c = kuni[17].siro_first; c <= kuni[17].siro_last; ++c)
        if (siro[c].owner < HOUSE_COUNT && busyo_family_utf8(daimyo[siro[c].owner].head) == "織田") oda = true;
    EXPECT_TRUE(oda);
    int chosokabe = 0;
    while (chosokabe < HOUSE_COUNT && busyo_family_utf8(daimyo[chosokabe].head) != "長宗我部") ++chosokabe;
    ASSERT_LT(chosokabe, HOUSE_COUNT);
    EXPECT_EQ((uint8_t)busyo[daimyo[chosokabe].head].name[0], 0xEB);
}

TEST(ShippedScenario, DocsSummaryIsInStep) {
    std::vector<std::string> errors;
    ASSERT_TRUE(scenario_compile(DATA, &errors)) << joined(errors);
    names_set_family4(scenario_family4());
    std::string docs = read_text(fs::path(KIVRA_SOURCE_DIR) / "docs" / "scenario.md");
    EXPECT_TRUE(docs == scenario_summary())
        << "docs/scenario.md is out of step with data/: regenerate it with kivra_scenario build ... --report "
           "docs/scenario.md";
}

// A world directory can hold anything (a damaged save): the validator and the summary must
// report, never read outside the tables.
TEST(ScenarioValidator, SurvivesAWorldOfNoise) {
    uint32_t x = 12345;
    auto fill = [&x](void* p, size_t n) {
        uint8_t* b = static_cast<uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) {
            x = x * 1103515245u + 12345u;
            b[i] = (uint8_t)(x >> 16);
        }
    };
    fill(kuni, sizeof kuni);
    fill(siro, sizeof siro);
    fill(daimyo, sizeof daimyo);
    fill(busyo, sizeof busyo);
    fill(doku, sizeof doku);
    std::vector<std::string> problems;
    EXPECT_GT(scenario_validate(CHECK_START | CHECK_COMPLETE, WORLD_COUNTS, &problems), 0);
    problems.clear();
    EXPECT_GT(scenario_validate(0, WORLD_COUNTS, &problems), 0);
    EXPECT_FALSE(scenario_summary().empty());
}
