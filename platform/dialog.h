// Modal question and message boxes drawn over the play area and answered with the mouse
// (left click on a button; a right click answers Cancel, or OK when there is no Cancel).
// While one is open the game's frames do not run; the main loop calls dialog_frame instead.
#pragma once
#include <cstdint>

enum DialogButtons { DIALOG_OK_ONLY, DIALOG_OK_CANCEL };
enum DialogAnswer { DIALOG_RUNNING, DIALOG_OK, DIALOG_CANCEL };

// Title and text are Shift-JIS; the text may hold line breaks ("\n", up to 8 lines).
// Draws the box over the shown page at once (what lay beneath is kept and put back).
void dialog_open(const char* title, const char* text, int buttons);
bool dialog_is_open();
// Once per frame while open: reads the mouse, redraws a button that changed, and answers
// DIALOG_RUNNING, or the answer once a button is released over it (the box is then gone).
int dialog_frame();
// Take the box away without an answer.
void dialog_close();
// The answer of the box that closed last (DIALOG_RUNNING while one is open or none closed):
// while a box is up the game's frames do not run, so the code that opened it reads this on
// its next frame.
int dialog_answer();

// Where a button lies on the play area (which: DIALOG_OK or DIALOG_CANCEL), for scripts and
// tests; false when the open box has no such button.
bool dialog_button_rect(int which, int* x0, int* y0, int* x1, int* y1);

// The boxes' look, for other modal boxes drawn straight onto the shown page (the developer
// dialogs): washi paper, sumi ink, an indigo title bar, buttons that turn vermilion.
constexpr uint32_t DIALOG_PAPER = 0xEFE6D2;
constexpr uint32_t DIALOG_INK = 0x1A1A1A;
constexpr uint32_t DIALOG_TITLE = 0x2B3A67;
constexpr uint32_t DIALOG_BUTTON = 0xD8CDB2;
constexpr uint32_t DIALOG_PRESSED = 0xC8442C;
void dialog_paint_fill(int x0, int y0, int x1, int y1, uint32_t rgb);
void dialog_paint_frame(int x0, int y0, int x1, int y1, uint32_t rgb);
void dialog_paint_text(const char* text, int x, int y, int colour);
// Shadow, paper, double frame and title bar; answers the first row below the title bar.
int dialog_paint_box(int x0, int y0, int x1, int y1, const char* title);
void dialog_paint_button(int x0, int y0, int x1, int y1, const char* label, bool pressed);
