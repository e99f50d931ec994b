// Game text literals: the source keeps UTF-8, the game works in Shift-JIS (CP932).
#pragma once

// Convert a UTF-8 literal once and return its CP932 form. Results are cached by the
// literal's address, so call it with string literals (or other strings that live as
// long as the program). An unconvertible text yields "".
const char* sj(const char* utf8_literal);
