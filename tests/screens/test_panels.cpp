// The castle general list: its header and its rows line up column by column.
#include "screens/panels.h"

#include "platform/widgets.h"
#include "runtime/sjis.h"
#include "tests/world/fixture.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace test_panels {

// Byte column at which `label` starts in the header.
size_t label_start(const char* header, const char* label) {
    const char* p = std::strstr(header, sj(label));
    return p ? (size_t)(p - header) : std::string::npos;
}

TEST(CastleRows, TheHeaderNamesEveryColumnAboveItsNumbers) {
    fixture_world();
    busyo[11].soldiers = 23;
    busyo[11].muskets = 7;
    busyo[11].loyalty = 9;
    busyo[11].stipend = 12;
    busyo[11].rank = RANK_VASSAL;
    ListItem rows[6];
    ASSERT_EQ(castle_rows(0, 0, rows), 2);  // generals 10 and 11 stand in castle 0
    const char* header = castle_rows_header();
    ASSERT_STREQ(header, sj("   武将名     兵数 鉄砲 忠誠 俸禄"));
    const char* row = rows[1].text;
    struct Col {
        const char* label;
        const char* value;  // "%3u" of the general's figure
    } cols[] = {{"兵数", " 23"}, {"鉄砲", "  7"}, {"忠誠", "  9"}, {"俸禄", " 12"}};
    for (const Col& c : cols) {
        size_t at = label_start(header, c.label);
        ASSERT_NE(at, std::string::npos) << c.label;
        ASSERT_LE(at + 3, std::strlen(row)) << c.label;
        // Each figure's three places start under its label.
        EXPECT_EQ(std::string(row + at, 3), c.value) << c.label;
    }
}

}  // namespace test_panels
