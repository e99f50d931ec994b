/*
 * Hands the main loop its developer hooks, but only when debug.bin exists: each frame goes to an
 * open dialog, otherwise to the menu bar; the bench takes the flow hook.
 */
#include "develop/develop.h"

#include "develop/bench.h"
#include "develop/dev_dialogs.h"
#include "develop/menu_bar.h"
#include "runtime/files.h"
#include "runtime/process.h"

namespace {

void develop_start() {
    if (!file_exists("debug.bin")) return;
    menu_bar_show();
    develop_frame_hook = [] {
        if (dev_dialog_is_open()) {
            dev_dialog_frame();
            return true;
        }
        return menu_bar_frame();
    };
    develop_flow_hook = bench_flow;
    develop_bar_hook = menu_bar_pixels;
}

}  // namespace

void develop_register() { develop_start_hook = develop_start; }
