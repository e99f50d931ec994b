// Mouse and Shift, sampled once per frame from latched window events.
#pragma once

extern int mouse_x, mouse_y;   // play-area pixels; -1, -1 while inactive
extern int mouse_buttons;      // 0 none, 1 left, 2 right, 3 both
extern bool shift_down;
extern int wheel_value;        // sign = direction; 0 when none is pending
extern int wheel_up_spot[2], wheel_down_spot[2];

// From window events (button 1 left, 2 right) or the scripted input of a headless run.
void input_latch_button(int button, bool down);
void input_latch_wheel(int value);
void input_set_active(bool active);
bool input_active();
// The pointer position (play-area pixels), from motion events or a script. Once set this
// way the position is taken from here rather than asked of the window.
void input_pointer_set(int x, int y);
// Scripted Shift: once set, shift_read no longer asks the keyboard.
void input_shift_set(bool down);

// Move the latches into the button states and read the pointer.
void input_sample();
// The frame tick's sampling, once at the start of every frame: when active, sample and drop the buttons when the pointer
// lies outside x 0..639, y 0..427; when inactive, the position is (-1, -1).
void input_frame_sample();
// The buttons of the last frame sample as they were before the ones outside the play area
// were dropped (0 none, 1 left, 2 right, 3 both): the developer menu bar reads them.
int input_raw_buttons();
// shift_down = the Shift key now (start of the frame).
void input_shift_read();
// Sample, then fill mouse_x, mouse_y, mouse_buttons; answers the right state.
int input_poll();
void click_reset();
bool hit_box32(int x, int y);
bool wheel_click();
void wheel_targets_reset();
// Forget every latch and state (start-up, screen-mode switch).
void input_reset();
