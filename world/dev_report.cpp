/*
 * Reports and debug lines share one buffer: each is copied there, null as empty and cut to 255
 * bytes, then handed to its hook if set; world_report_last returns it until replaced or cleared.
 */
#include "world/dev_report.h"

#include <cstdio>

void (*world_report_hook)(const char* cp932);
void (*world_debug_hook)(const char* cp932);

namespace {
char g_last[256];
}

void world_report(const char* cp932) {
    std::snprintf(g_last, sizeof g_last, "%s", cp932 ? cp932 : "");
    if (world_report_hook) world_report_hook(g_last);
}

void world_debug(const char* cp932) {
    std::snprintf(g_last, sizeof g_last, "%s", cp932 ? cp932 : "");
    if (world_debug_hook) world_debug_hook(g_last);
}

const char* world_report_last() { return g_last; }
void world_report_clear() { g_last[0] = 0; }
