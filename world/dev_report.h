// Developer reports of the world layer (a failed unit move, inconsistent castle data).
// In normal play none appears. The widget layer points the hook at its error box; the
// harness may log them. The last report is kept for tests and the developer menu.
#pragma once

// Receives each report as a Shift-JIS line; null = keep it only as the last report.
extern void (*world_report_hook)(const char* cp932);

void world_report(const char* cp932);

// The castle data check's findings: a heuristic that also fires on sound worlds (a general
// taken into member slot 0 of house 0 reads as an empty entry), so it never interrupts play
// with a box; it goes to this hook (a line on stderr) and is kept as the last report.
extern void (*world_debug_hook)(const char* cp932);
void world_debug(const char* cp932);
const char* world_report_last();
void world_report_clear();
