// The opening's developer output: silent unless switched on (--log or KIVRA_OPENING_LOG).
#pragma once

void debug_out_enable(bool on);
bool debug_out_enabled();
// Writes the text as it stands (UTF-8) to standard error when switched on.
void debug_out(const char* text);
