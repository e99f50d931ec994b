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

// What is at a path: nothing, a regular file, or something else (a directory, FIFO, device),
// which is never read as data.
enum FileKind { FILE_KIND_NONE = 0, FILE_KIND_REGULAR = 1, FILE_KIND_OTHER = 2 };
int file_kind(const char* path);
// True for a regular file only.
bool file_exists(const char* path);
// Size in bytes, or -1 when the file cannot be opened.
long file_size(const char* path);
// Reads take regular files only (a FIFO or device is refused at once, like a file that
// does not open) and never more than the buffer.
// Read up to size bytes; returns the count read, or -1 when the file does not open.
long file_read(const char* path, void* buf, size_t size);
// Read up to size bytes from offset on; the count read (0 past the end), or -1 as above.
long file_read_at(const char* path, long offset, void* buf, size_t size);
// Write the whole buffer to a temporary file beside path, then rename it over path,
// so a failure never leaves a half-written file, and syncs the file and its directory.
// Creates missing parent directories. On failure file_error_last gives the errno.
bool file_write(const char* path, const void* buf, size_t size);
bool file_remove(const char* path);
// Removes "NAME.tmpPID" files that file_write left in dir (and its sub-directories one
// level down) when process PID no longer runs.
void stale_temps_remove(const char* dir);
// Takes an exclusive advisory lock on "dir/.lock" (created when missing), waiting up to
// about two seconds for another holder; the handle, or -1.
int dir_lock(const char* dir);
void dir_unlock(int handle);
// errno of the last failed write-side operation (file_write, dir_make, dir_lock; a lock
// held by another process gives EWOULDBLOCK); 0 after file_error_clear.
int file_error_last();
void file_error_clear();
// Test layer: the write-side operations of the kinds given are counted from this call on;
// the at-th fails with err, and with sticky every later one too (a process that stopped
// there). at 0 switches the layer off.
enum FaultKind : unsigned {
    FAULT_CREATE = 1, FAULT_WRITE = 2, FAULT_RENAME = 4, FAULT_MKDIR = 8, FAULT_REMOVE = 16,
    FAULT_ALL = 31
};
void file_fault_set(long at, int err, bool sticky, unsigned kinds);
// Operations counted since file_fault_set.
long file_fault_ops();
// Removes what stands at path when it is not what the caller keeps there (a directory with
// want_dir, else a regular file): a file or link in place of a folder, an empty folder or a
// link, FIFO or device in place of a file. Links are removed, never followed; a folder with
// something in it is left. True when nothing of the wrong kind is left.
bool path_clear(const char* path, bool want_dir);
// mkdir -p
bool dir_make(const char* path);
bool dir_writable(const char* path);
// Directory of the running executable (no trailing slash).
bool exe_dir(char* out, size_t out_size);
// $XDG_DATA_HOME/kivra_vlt or ~/.local/share/kivra_vlt; $XDG_CONFIG_HOME/kivra_vlt likewise.
bool user_data_dir(char* out, size_t out_size);
bool user_config_dir(char* out, size_t out_size);

}  // namespace bk
