// The language the game's texts are shown in. Japanese is the game's own: its texts are the
// keys of the translation catalogs (GNU gettext .mo files compiled from po/), and in Japanese
// nothing is looked up, so the game is the same byte for byte.
#pragma once

enum Language : int { LANG_JA = 0, LANG_EN = 1, LANG_COUNT = 2 };

Language language_current();
// Show the texts in `lang` from now on; its catalog is read once, on the first switch to it.
// False, and the language stays as it was, when the catalog is missing or damaged.
bool language_set(Language lang);
// What the environment asks for, as every Linux program reads it: LANGUAGE (a list, the
// first language we have wins), else the first set of LC_ALL, LC_MESSAGES, LANG. Japanese
// when none names a language we have.
Language language_from_environment();
// "ja" / "en" (also "ja_JP.UTF-8" and the like); false for anything else.
bool language_parse(const char* code, Language* out);
const char* language_code(Language lang);

// The catalog's translation of a UTF-8 text of the game, or null (always null in Japanese).
const char* language_lookup(const char* utf8);

// The same for a Shift-JIS text (a name stored in a record): the translation, converted into
// out (size bytes), or null.
const char* language_lookup_cp932(const char* cp932, char* out, int size);

// The watch for texts that reach the player untranslated: true when a Shift-JIS text holds
// Japanese writing (kana, kanji, full-width letters, Japanese punctuation); the symbols the
// screens draw as marks (■ ▲ → …) are not writing.
bool text_is_japanese(const char* cp932);
// In a language other than Japanese, report a shown or logged text that still holds
// Japanese writing: once per distinct text, as "untranslated: TEXT" on stderr.
void language_text_check(const char* cp932);
// Distinct untranslated texts reported so far.
int language_untranslated_count();
