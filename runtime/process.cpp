/*
 * Defines the shared flags and hooks process.h declares; all start at zero, so every hook is null
 * until set.
 */
#include "runtime/process.h"

int full_screen;
int quit_request;
int exit_status;
bool (*screen_mode_toggle_hook)();
void (*quit_question_hook)();
void (*develop_start_hook)();
bool (*develop_frame_hook)();
bool (*develop_flow_hook)();
const uint32_t* (*develop_bar_hook)(int* rows);
void (*language_chosen_hook)(int);
