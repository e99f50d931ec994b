// Names of world records as UTF-8 for messages and the summary report; four-character
// family names stored as glyph codes are spelled out from the family4 table.
#pragma once
#include "tools/scenario/compile.h"

#include <string>
#include <vector>

void names_set_family4(const std::vector<Family4>& family4);
const std::vector<Family4>& scenario_family4_names();
std::string kuni_name_utf8(int k);
std::string siro_name_utf8(int c);
std::string busyo_family_utf8(int g);
std::string busyo_name_utf8(int g);   // family and given name
