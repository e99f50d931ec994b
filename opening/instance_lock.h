// Keeps the opening to one running copy per user: an exclusive lock on a file named after
// "列島平定 VELTRAN オープニング", in $XDG_RUNTIME_DIR (or /tmp, with the user id in the name).
#pragma once
#include <string>

// Answers 1 when another copy holds the lock, 0 when this process now holds it (or no lock
// file can be made at all: the opening then runs unguarded rather than not at all).
int instance_lock_take();
void instance_lock_release();
std::string instance_lock_path();
