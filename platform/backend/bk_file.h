// File system access for the game: path translation and whole-file reads and writes.
#pragma once
#include <cstddef>

namespace bk {

// Turn a game path ("BMP\\logo.BMP", Shift-JIS, relative) under dir (UTF-8, no trailing
// slash needed) into a Linux path: backslashes become '/', Shift-JIS becomes UTF-8, and
// when a component does not exist with its exact name a case-insensitive match in the
// same directory is used. Returns false when out is too small or the name cannot be
// converted; a path that does not exist is still produced (for writing).
bool path_resolve(const char* dir, const char* game_path, char* out, size_t out_size);

bool file_exists(const char* path);
// Size in bytes, or -1 when the file cannot be opened.
long file_size(const char* path);
// Read up to size bytes; returns the count read, or -1 when the file does not open.
long file_read(const char* path, void* buf, size_t size);
// Read up to size bytes from offset on; the count read (0 past the end), or -1 as above.
long file_read_at(const char* path, long offset, void* buf, size_t size);
// Write the whole buffer to a temporary file beside path, then rename it over path,
// so a failure never leaves a half-written file. Creates missing parent directories.
bool file_write(const char* path, const void* buf, size_t size);
bool file_remove(const char* path);
// Removes "NAME.tmpPID" files that file_write left in dir (and its sub-directories one
// level down) when process PID no longer runs.
void stale_temps_remove(const char* dir);
// Takes an exclusive advisory lock on "dir/.lock" (created when missing), waiting up to
// about two seconds for another holder; the handle, or -1.
int dir_lock(const char* dir);
void dir_unlock(int handle);
// mkdir -p
bool dir_make(const char* path);
bool dir_writable(const char* path);
// Directory of the running executable (no trailing slash).
bool exe_dir(char* out, size_t out_size);
// $XDG_DATA_HOME/kivra_vlt or ~/.local/share/kivra_vlt; $XDG_CONFIG_HOME/kivra_vlt likewise.
bool user_data_dir(char* out, size_t out_size);
bool user_config_dir(char* out, size_t out_size);

}  // namespace bk
