/*
 * Developer text output to standard error, switched by one process-wide atomic flag that any
 * thread may read.
 */
#include "opening/debug_out.h"

#include <atomic>
#include <cstdio>

static std::atomic<bool> g_on{false};

void debug_out_enable(bool on) { g_on = on; }
bool debug_out_enabled() { return g_on; }

void debug_out(const char* text)
{
    if (g_on && text) {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
}
