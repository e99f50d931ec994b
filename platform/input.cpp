#include "platform/input.h"

#include "platform/backend/bk_video.h"

int mouse_x = -1, mouse_y = -1;
int mouse_buttons = 0;
bool shift_down = false;
int wheel_value = 0;
int wheel_up_spot[2] = {-1, -1};
int wheel_down_spot[2] = {-1, -1};

namespace {
// Latches set by window events; moved into the states by the next sample, so a press and
// release between two samples still shows as pressed for one sample.
bool g_left_down_seen = false, g_left_up_seen = false;
bool g_right_down_seen = false, g_right_up_seen = false;
int g_left = 0, g_right = 0;
bool g_active = true;
int g_px = -1, g_py = -1;        // pointer in play-area pixels
bool g_pointer_given = false;     // the position comes from events or a script
bool g_shift_given = false, g_shift = false;
// Frames are counted by the frame tick's sampling. A press taken in this frame keeps its
// release for the next frame, so the screens' own samples later in the same frame cannot
// undo a click that came and went between two frames.
unsigned g_frame = 0;
unsigned g_left_pressed_in = ~0u, g_right_pressed_in = ~0u;
int g_raw_buttons;

void latch(int& state, bool& down_seen, bool& up_seen, unsigned& pressed_in) {
    if (down_seen) {
        down_seen = false;
        state = 1;
        pressed_in = g_frame;
    } else if (up_seen && pressed_in != g_frame) {
        up_seen = false;
        state = 0;
    }
}
}  // namespace

void input_latch_button(int button, bool down) {
    if (button == 1) (down ? g_left_down_seen : g_left_up_seen) = true;
    if (button == 2) (down ? g_right_down_seen : g_right_up_seen) = true;
}

void input_latch_wheel(int value) { wheel_value = value; }

void input_set_active(bool active) { g_active = active; }

bool input_active() { return g_active; }

void input_pointer_set(int x, int y) {
    g_px = x;
    g_py = y;
    g_pointer_given = true;
}

void input_shift_set(bool down) {
    g_shift = down;
    g_shift_given = true;
}

void input_sample() {
    latch(g_left, g_left_down_seen, g_left_up_seen, g_left_pressed_in);
    latch(g_right, g_right_down_seen, g_right_up_seen, g_right_pressed_in);
    int x, y;
    if (!g_pointer_given && bk::pointer_get(&x, &y)) {
        g_px = x;
        g_py = y;
    }
}

void input_frame_sample() {
    ++g_frame;
    if (g_active) {
        input_sample();
        g_raw_buttons = g_left + 2 * g_right;
        // Clicks outside the play area (and the strip below it) are not the game's.
        if (g_px < 0 || g_px > 639 || g_py < 0 || g_py > 427) g_left = g_right = 0;
        mouse_x = g_px;
        mouse_y = g_py;
    } else {
        g_raw_buttons = 0;
        mouse_x = mouse_y = -1;
    }
}

int input_raw_buttons() { return g_raw_buttons; }

void input_shift_read() { shift_down = g_shift_given ? g_shift : bk::shift_is_down(); }

int input_poll() {
    input_sample();
    if (g_active) {
        mouse_x = g_px;
        mouse_y = g_py;
        mouse_buttons = g_left + 2 * g_right;
    } else {
        mouse_x = mouse_y = -1;
        mouse_buttons = 0;
    }
    return g_right;
}

void click_reset() { g_left = g_right = 0; }

bool hit_box32(int x, int y) { return x <= mouse_x && mouse_x <= x + 32 && y <= mouse_y && mouse_y <= y + 32; }

bool wheel_click() {
    if (wheel_value == 0) return false;
    const int* spot = wheel_value < 0 ? wheel_down_spot : wheel_up_spot;
    wheel_value = 0;
    if (spot[0] < 0) return false;
    mouse_x = spot[0] + 2;
    mouse_y = spot[1] + 2;
    mouse_buttons = 1;
    return true;
}

void wheel_targets_reset() {
    wheel_up_spot[0] = wheel_up_spot[1] = -1;
    wheel_down_spot[0] = wheel_down_spot[1] = -1;
    wheel_value = 0;
}

void input_reset() {
    g_left_down_seen = g_left_up_seen = g_right_down_seen = g_right_up_seen = false;
    g_left = g_right = 0;
    g_left_pressed_in = g_right_pressed_in = ~0u;
    mouse_buttons = 0;
    wheel_value = 0;
}
