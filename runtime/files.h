// Files of the program directory. Names are game paths (Shift-JIS, backslashes).
// Reads look first in the writable data directory, then in the program directory;
// writes go to the program directory when it is writable, else to the user's
// data directory ($XDG_DATA_HOME/kivra_vlt), with the same relative layout.
#pragma once
#include <cstddef>

// Set the program directory (UTF-8, Linux path) and choose the write directory.
void program_dir_set(const char* dir);
const char* program_dir_get();
const char* write_dir_get();

// The Linux path of a game file for reading; a shared buffer valid until the next call.
const char* program_path(const char* name);
// The Linux path a game file is written to; a shared buffer valid until the next call.
const char* program_write_path(const char* name);

// Read exactly size bytes; false when the file does not open or is shorter than size
// (the buffer then holds what was read).
bool file_read_all(const char* name, void* buf, size_t size);
// Read up to size bytes; the count read, or -1 when the file does not open.
long file_read_some(const char* name, void* buf, size_t size);
// Write the buffer as the whole file (through a temporary file renamed over the old one).
bool file_write_all(const char* name, const void* buf, size_t size);
bool file_exists(const char* name);
