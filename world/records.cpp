// Table storage and the static name tables. Texts are stored as Shift-JIS bytes (the
// UTF-8 form beside each) so this file needs nothing beyond the C++ library: the scenario
// compiler links it directly.
#include "world/records.h"

Kuni kuni[KUNI_COUNT];
Siro siro[SIRO_SLOTS];
Daimyo daimyo[DAIMYO_SLOTS];
Busyo busyo[BUSYO_COUNT];
Doku doku[DOKU_COUNT];
GameState game;
History history;

const TableImage table_images[TABLE_IMAGE_COUNT] = {
    {"kuni21.bin", kuni, sizeof kuni},       {"siro21.bin", siro, sizeof siro},
    {"daimyo21.bin", daimyo, sizeof daimyo}, {"busyo21.bin", busyo, sizeof busyo},
    {"doku21.bin", doku, sizeof doku},
};

const char region_names[REGION_COUNT][6] = {
    "\x93\x8C\x96k",  // 東北
    "\x8A\xD6\x93\x8C",  // 関東
    "\x93\x8C\x8A" "C",  // 東海
    "\x8D" "b\x90M",  // 甲信
    "\x96k\x97\xA4",  // 北陸
    "\x8B\xDF\x8B" "E",  // 近畿
    "\x8ER\x89" "A",  // 山陰
    "\x8ER\x97z",  // 山陽
    "\x8El\x8D\x91",  // 四国
    "\x8B\xE3\x8F" "B",  // 九州
};

const char level_names[5][9] = {
    "  \x8D\x8B\x91\xB0",  //   豪族
    "  \x8D\x8B\x91\xB0",  //   豪族
    " \x8F\xAC\x91\xE5\x96\xBC",  //  小大名
    "\x90\xED\x8D\x91\x91\xE5\x96\xBC",  // 戦国大名
    "\x90\xED\x8D\x91\x91\xE5\x96\xBC",  // 戦国大名
};

const char level_names_dev[5][9] = {
    "  \x8D\x8B\x91\xB0" "0 ",  //   豪族0 
    "  \x8D\x8B\x91\xB0" "1 ",  //   豪族1 
    " \x8F\xAC\x91\xE5\x96\xBC ",  //  小大名 
    "\x90\xED\x8D\x91\x91\xE5\x96\xBC",  // 戦国大名
    "\x90\xED\x8D\x91\x91\xE5\x96\xBC",  // 戦国大名
};

const char season_names[4][3] = {
    "\x8Ft",  // 春
    "\x89\xC4",  // 夏
    "\x8FH",  // 秋
    "\x93~",  // 冬
};

const char phase_names[5][5] = {
    "\x8DX\x90V",  // 更新
    "\x8CR\x94\xF5",  // 軍備
    "\x90\xAD\x97\xAA",  // 政略
    "\x8D\xEC\x90\xED",  // 作戦
    "\x8D\x87\x90\xED",  // 合戦
};

const char court_titles[10][12] = {
    "\x92\xC1\x8E\xE7\x95{\x8F\xAB\x8CR",  // 鎮守府将軍
    "\x89" "E\x91\xE5\x8F\xAB",  // 右大将
    "\x8D\xB6\x91\xE5\x8F\xAB",  // 左大将
    "\x8EQ\x8B" "c",  // 参議
    "\x92\x86\x94[\x8C\xBE",  // 中納言
    "\x91\xE5\x94[\x8C\xBE",  // 大納言
    "\x93\xE0\x91\xE5\x90" "b",  // 内大臣
    "\x89" "E\x91\xE5\x90" "b",  // 右大臣
    "\x8D\xB6\x91\xE5\x90" "b",  // 左大臣
    "\x8A\xD6\x94\x92",  // 関白
};

const char mixed_ruler_name[] = "\x90\xA8\x97\xCD\x8D\xAC\x8D\xDD";  // 勢力混在

const char uprising_kuni_names[][8] = {
    "\x89\xC1\x89\xEA",  // 加賀
    "\x90\xDB\x92\xC3",  // 摂津
    "\x8BI\x88\xC9",  // 紀伊
    "\x88\xC9\x90\xA8",  // 伊勢
    "\x89z\x91O",  // 越前
    "\x89\xCD\x93\xE0",  // 河内
    "\x89z\x92\x86",  // 越中
    "\x8EO\x89\xCD",  // 三河
    "\x93\xEC\x8B\xDF\x8D]",  // 南近江
    "\x96k\x8B\xDF\x8D]",  // 北近江
    "\x98" "a\x90\xF2",  // 和泉
    "\x94" "d\x96\x81",  // 播磨
    "",  // (end)
};

const char mine_kuni_names[][8] = {
    "\x96k\x97\xA4\x89\x9C",  // 北陸奥
    "\x92\x86\x97\xA4\x89\x9C",  // 中陸奥
    "\x93\xEC\x97\xA4\x89\x9C",  // 南陸奥
    "\x96k\x8Fo\x89H",  // 北出羽
    "\x93\xEC\x8Fo\x89H",  // 南出羽
    "\x8F\xED\x97\xA4",  // 常陸
    "\x88\xC9\x93\xA4",  // 伊豆
    "\x8Fx\x89\xCD",  // 駿河
    "\x8D" "b\x94\xE3",  // 甲斐
    "\x96k\x90M\x94Z",  // 北信濃
    "\x93\xEC\x90M\x94Z",  // 南信濃
    "\x94\xF2\x91\xCB",  // 飛騨
    "\x89z\x8C\xE3",  // 越後
    "\x92" "A\x94n",  // 但馬
    "\x8Fo\x89_",  // 出雲
    "\x90\xCE\x8C\xA9",  // 石見
    "\x94\xFC\x8D\xEC",  // 美作
    "\x8E" "F\x96\x80",  // 薩摩
    "",  // (end)
};

const char port_kuni_names[][8] = {
    "\x98" "a\x90\xF2",  // 和泉
    "\x8E\xFC\x96h",  // 周防
    "\x92\xB7\x96\xE5",  // 長門
    "\x93y\x8D\xB2",  // 土佐
    "\x96L\x91O",  // 豊前
    "\x96L\x8C\xE3",  // 豊後
    "\x92}\x91O",  // 筑前
    "\x94\xEC\x91O",  // 肥前
    "\x94\xEC\x8C\xE3",  // 肥後
    "\x93\xFA\x8C\xFC",  // 日向
    "\x91\xE5\x8B\xF7",  // 大隅
    "\x8E" "F\x96\x80",  // 薩摩
    "",  // (end)
};

const uint8_t musket_kuni[MUSKET_KUNI_COUNT] = {30, 36, 39, 66};
