// The pictures of the opening, one function per file of opening/.
#pragma once
#include <string>

namespace op {

// Writes every picture file (all of opening/ but the two music pieces) into dir (ending in '/').
// Answers false when a file cannot be written.
bool write_all_pictures(const std::string& dir);

// The prologue: 13 columns, right to left (also used by the tests of the text's fit).
extern const char* const kPrologue[13];

}  // namespace op
