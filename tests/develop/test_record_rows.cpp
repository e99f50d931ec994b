// The developer's record lists and viewers on a small world: columns that line up under
// their headers, the independent castle's leader, a fallen house, routes, and the auto-play
// dialog's check of the target year.
#include "develop/record_rows.h"

#include "platform/backend/bk_text.h"
#include "runtime/sjis.h"
#include "tests/world/fixture.h"
#include "world/queries.h"
#include "world/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace test_record_rows {

std::string utf8(const char* cp932) {
    char out[512];
    bk::cp932_to_utf8(cp932, out, sizeof out);
    return out;
}

void name_general(uint16_t g, const char* family, const char* given) {
    std::memset(busyo[g].name, ' ', 12);
    busyo[g].name[12] = busyo[g].name[13] = 0;
    const char* f = sj(family);
    const char* n = sj(given);
    std::memcpy(busyo[g].name, f, std::strlen(f));
    std::memcpy(busyo[g].name + 6, n, std::strlen(n));
}

void name_castle(uint16_t c, const char* name) {
    std::memset(siro[c].name, 0, sizeof siro[c].name);
    std::memcpy(siro[c].name, sj(name), std::strlen(sj(name)));
}

class RecordRows : public ::testing::Test {
protected:
    void SetUp() override {
        fixture_world();
        event_lists_resolve();
        name_general(10, "浅井", "長政");
        name_general(20, "朝倉", "義景");
        name_general(30, "堅田", "衆");
        name_castle(0, "小谷");
        name_castle(4, "堅田");
        name_castle(2, "観音寺");
    }
    std::string row(int kind, int i) {
        char out[160];
        record_row(kind, i, out, sizeof out);
        return utf8(out);
    }
};

TEST_F(RecordRows, CastleRowsKeepTheirColumns) {
    char a[160], b[160];
    record_row(REC_SIRO, 0, a, sizeof a);
    record_row(REC_SIRO, 4, b, sizeof b);
    // Fixed-width columns: both rows are equally wide in half-width cells (bytes).
    EXPECT_EQ(std::strlen(a), std::strlen(b));
    // [index]name in 10 cells, level in 7, house text in 10, leader in 16, province in 10.
    const std::string s16(16, ' ');
    EXPECT_EQ(row(REC_SIRO, 0), "[ 0]小谷" + s16.substr(0, 6) + s16.substr(0, 6) + "3" + "  浅井  家" + s16 + s16.substr(0, 4) + "北近江");
    // An independent castle: ten blanks for the house, its leader's name instead.
    EXPECT_EQ(row(REC_SIRO, 4), "[ 4]堅田" + s16.substr(0, 6) + s16.substr(0, 6) + "1" + s16.substr(0, 10) + s16.substr(0, 4) + "堅田  衆    " + s16.substr(0, 4) + "南近江");
}

TEST_F(RecordRows, HouseRowsNameTheirProvincesAndTheFallen) {
    daimyo[0].prestige = 7;
    daimyo[0].koku = 120;
    std::string r = row(REC_DAIMYO, 0);
    EXPECT_EQ(r.rfind("[ 0]  浅井  家    豪族1     7    120", 0), 0u) << r;
    // A small house lists the provinces where it holds castles, with their number.
    EXPECT_NE(r.find("北近江(2)"), std::string::npos) << r;
    EXPECT_NE(r.find(" 加賀(1)"), std::string::npos) << r;
    EXPECT_EQ(r.find("滅亡"), std::string::npos);
    // House 5 has no members.
    EXPECT_NE(row(REC_DAIMYO, 5).find(" -----滅亡"), std::string::npos);
}

TEST_F(RecordRows, GeneralAndProvinceRows) {
    // Names are twelve bytes, blank-padded. [index]name in 16 cells, province and castle in 7 each, age in 7.
    EXPECT_EQ(row(REC_BUSYO, 10), std::string("[10]浅井  長政      ") + " 北近江" + "   小谷" + "      0");
    EXPECT_EQ(row(REC_BUSYO, 99).substr(0, 20), std::string("[99]                "));
    std::string k = row(REC_KUNI, 0);
    EXPECT_EQ(k.rfind("[ 0]北近江", 0), 0u) << k;
    EXPECT_NE(k.find("    単独 (100)"), std::string::npos) << k;
    kuni[0].joint_op = 1;
    EXPECT_NE(row(REC_KUNI, 0).find("共同作戦 (100)"), std::string::npos);
}

TEST_F(RecordRows, EveryRowFitsTheListAndCountsMatch) {
    EXPECT_EQ(record_count(REC_SIRO), 400);
    EXPECT_EQ(record_count(REC_BUSYO), 2000);
    EXPECT_EQ(record_count(REC_DAIMYO), 60);
    EXPECT_EQ(record_count(REC_KUNI), 67);
    // A row cut to the list's width never ends in half a two-byte character.
    char out[10];
    record_row(REC_SIRO, 2, out, sizeof out);
    char check[64];
    EXPECT_GE(bk::cp932_to_utf8(out, check, sizeof check), 0);
    EXPECT_EQ(std::string(check).rfind("[ 2]観音", 0), 0u);
    EXPECT_EQ(std::string(check).find("寺"), std::string::npos);
    record_row(REC_SIRO, 400, out, sizeof out);
    EXPECT_STREQ(out, "");
}

TEST_F(RecordRows, ViewersShowTheRecord) {
    fixture_link(0, 1);
    ViewField f[VIEW_FIELDS_MAX];
    int n = viewer_fields(REC_SIRO, 0, f);
    ASSERT_EQ(n, 9);
    EXPECT_EQ(utf8(f[0].value), "小谷");
    EXPECT_EQ(utf8(f[1].value), "  浅井  家");
    EXPECT_EQ(utf8(f[2].value), "3");
    EXPECT_EQ(utf8(f[3].value).rfind(":北近江"), utf8(f[3].value).size() - std::string(":北近江").size());
    EXPECT_EQ(utf8(f[4].value), "なし");
    n = viewer_fields(REC_SIRO, 4, f);
    EXPECT_EQ(utf8(f[1].value), "独立武将");
    n = viewer_fields(REC_BUSYO, 99, f);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(utf8(f[2].value), "---------");
    rulers_recompute();
    n = viewer_fields(REC_KUNI, 0, f);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(utf8(f[1].value), "  浅井  家");
    EXPECT_EQ(f[1].target, 10);   // the general list opens on the ruling house's head
}

TEST(AutoPlayTarget, RefusesYearsOutsideTheRangeWithItsMessage) {
    struct Case {
        int year;
        bool ok;
    } cases[] = {{1551, false}, {1552, true}, {1600, true}, {1621, true}, {1622, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        char msg[96] = "x";
        EXPECT_EQ(auto_play_target_ok(c.year, msg, sizeof msg), c.ok);
        if (c.ok) EXPECT_STREQ(msg, "");
        else EXPECT_EQ(utf8(msg), "入力値(" + std::to_string(c.year) + ")が不正です。1552-1621です。");
    }
}

}  // namespace test_record_rows
