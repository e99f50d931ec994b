// Game text literals: the source keeps UTF-8, the game works in Shift-JIS (CP932).
#pragma once

// Convert a UTF-8 literal once and return its CP932 form, in the language shown: the
// literal is the Japanese text, and in another language its catalog's translation is
// returned instead (the Japanese when the catalog has none). Results are cached by the
// literal's address, one cache per language, so call it with string literals (or other
// strings that live as long as the program). An unconvertible text yields "".
const char* sj(const char* utf8_literal);

// The Japanese CP932 form of a literal in every language: texts that go into the records,
// which stay Japanese.
const char* sj_japanese(const char* utf8_literal);

// Marks a Japanese literal that is shown later through sj() (a table of texts, a choice
// between two), so the catalog template gathers it; the text itself is unchanged.
#define N_(text) text
