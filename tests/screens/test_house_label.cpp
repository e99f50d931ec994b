// The house-choice labels: the four coded four-kanji family names spelled out, others as
// stored after two blanks.
#include "runtime/sjis.h"
#include "screens/house_label.h"
#include "tests/world/fixture.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace test_house_label {

TEST(HouseLabel, CodedFamilyNamesAreSpelledOut) {
    struct Case {
        unsigned char b1, b2, b3;
        const char* plain;
    } cases[] = {
        {0xAE, 0xAF, 0xB0, "長宗我部"},
        {0xB1, 0xAF, 0xB0, "香宗我部"},
        {0xB2, 0xB3, 0xB4, "勅使河原"},
        {0xB7, 0xB8, 0xB9, "小比類巻"},
    };
    for (const Case& c : cases) {
        const char fam[7] = {'\xEB', (char)c.b1, '\xEB', (char)c.b2, '\xEB', (char)c.b3, 0};
        char out[32];
        family_label(fam, out, sizeof out);
        EXPECT_STREQ(out, sj(c.plain));
    }
}

TEST(HouseLabel, OtherNamesAsStoredAfterTwoBlanksAndTheKokuInTens) {
    fixture_clear();
    daimyo[3].head = 40;
    std::memcpy(busyo[40].name, sj("織田  信長  "), 12);
    daimyo[3].koku = 572;
    char out[40];
    house_choice_label(3, out, sizeof out);
    EXPECT_STREQ(out, sj("  織田  家  57万石"));
    // A coded name that differs in one character stays coded.
    const char fam[7] = {'\xEB', '\xAE', '\xEB', '\xAF', '\xEB', '\xB1', 0};
    family_label(fam, out, sizeof out);
    EXPECT_EQ(std::string(out), std::string("  ") + fam);
}

}  // namespace test_house_label
