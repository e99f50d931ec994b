// Process services: the frame timer, sleeping, the single-instance lock and
// starting another program and waiting for it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace bk {

// A periodic timer kept by the main loop: timer_poll calls cb at once after the start, then
// once each time a period has passed (at a steady pace; ticks are not caught up after a
// stall) and answers the milliseconds until the next one, for the loop to sleep that long
// (-1: no timer). No
// thread of its own: a tick handed over from a timer thread had to wake the sleeping loop
// through the window system, a round trip to the display server every frame. One timer at
// a time; false when one runs already.
bool timer_start(int period_ms, void (*cb)());
int timer_poll();
void timer_stop();

void sleep_ms(int ms);
// The calling thread gives way to the others (nice 10): for loaders on threads of their own
// while the window comes up, which must not slow the main thread's start on a busy machine.
void thread_give_way();
bool dir_exists(const char* path_utf8);
// The absolute, canonical form of an existing directory; false when it does not exist.
bool dir_canonical(const char* path_utf8, char* out, size_t out_size);
uint32_t ticks_ms();  // milliseconds since an arbitrary start, monotonic

// Single instance per directory: a lock file in dir plus a local socket. Answers
// INSTANCE_FIRST when this process now holds the lock, INSTANCE_OTHER when another
// running game holds it (it has been asked to come forward), INSTANCE_UNKNOWN when the
// lock could not be set up (the game then runs anyway).
enum InstanceResult { INSTANCE_FIRST, INSTANCE_OTHER, INSTANCE_UNKNOWN };
InstanceResult instance_acquire(const char* dir_utf8);
// True once for each request of a later start to bring this game forward (non-blocking).
bool instance_raise_requested();
void instance_release();

// Start the program at path with its own path as the only argument and wait until it
// exits. False when it could not be started (absent, not executable); its exit status
// is not reported.
bool run_and_wait(const char* path_utf8);

}  // namespace bk
