#include "platform/frame.h"

#include "platform/input.h"
#include "platform/sound.h"
#include "runtime/step.h"

std::atomic<int> tick_pending;
std::atomic<int> wait_ticks;

namespace {

constexpr int kPromptQueue = 64;

int g_queue[kPromptQueue];
int g_read, g_write;
int g_prompt_frames;
bool g_wait_click_armed;

int prompt_code(int kind) {
    switch (kind) {
    case 0: return 3;
    case 1: return 1;
    case 2: return 2;
    case 4: return 5;
    case 5: return 4;
    default: return 0;
    }
}

void prompt_pop() {
    g_read = (g_read + 1) % kPromptQueue;
    g_prompt_frames = 0;
}

}  // namespace

void tick_callback() {
    tick_pending.store(1);
    int w = wait_ticks.load();
    // Only the timer lowers the counter; the main thread may set it at any moment, in
    // which case this tick's decrement is simply lost.
    while (w > 0 && !wait_ticks.compare_exchange_weak(w, w - 1)) {
    }
}

void wait_set(int n) {
    wait_ticks.store(n / 2);
    step_stack.defer_end = true;
}

bool wait_service() {
    if (wait_ticks.load() > 0) {
        input_poll();
        if (mouse_buttons != 0) {
            g_wait_click_armed = true;
        } else if (g_wait_click_armed) {
            wait_ticks.store(0);
        }
        if (wait_ticks.load() > 0) return true;
    }
    g_wait_click_armed = false;
    return false;
}

void prompt_push(int kind) {
    int code = prompt_code(kind);
    // An unknown kind or a full queue is dropped: an overrun would make the queue look
    // empty and lose every prompt in it.
    if (code == 0 || (g_write + 1) % kPromptQueue == g_read) return;
    g_queue[g_write] = code;
    g_write = (g_write + 1) % kPromptQueue;
}

void prompt_then_end(int kind) {
    prompt_push(kind);
    step_stack.defer_end = true;
}

bool prompt_service() {
    if (g_read == g_write) {
        g_prompt_frames = 0;
        return false;
    }
    ++g_prompt_frames;
    int code = g_queue[g_read];
    // A click prompt takes any button seen down. Forgetting the latched states before the
    // test once the prompt has waited a while would also discard every new click (the frame
    // tick has already moved the press into the state), and the prompt would never end.
    input_poll();
    switch (code) {
    case 1:
    case 2:
    case 4:
        if (mouse_buttons == 0) prompt_pop();
        break;
    case 3:
        if (mouse_buttons != 0) prompt_pop();
        break;
    case 5:
        sound_play_if_on(SOUND_CLICK);
        prompt_pop();
        break;
    default:
        prompt_pop();
        break;
    }
    return true;
}

void prompt_reset() {
    g_read = g_write = 0;
    g_prompt_frames = 0;
}

int prompt_pending() { return (g_write - g_read + kPromptQueue) % kPromptQueue; }

bool root_prelude() {
    if (step_end_pending()) return true;
    input_poll();
    if (prompt_service()) return true;
    return wait_service();
}
