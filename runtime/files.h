// Files of the program directory. Names are game paths (Shift-JIS, backslashes).
// Writes go to the program directory when it is writable, else to the user's data
// directory ($XDG_DATA_HOME/kivra_vlt), with the same relative layout. Only the files the
// game writes itself (the slots, the phase snapshots, vlt.ini, the scenario's system.bin
// with the completion mark) are read from the data directory first; programs and every
// shipped asset come from the program directory alone, so nothing dropped into the data
// directory (a downloaded save pack, say) is ever run or shown in place of them.
#pragma once
#include <cstddef>

// Set the program directory (UTF-8, Linux path) and choose the write directory.
void program_dir_set(const char* dir);
const char* program_dir_get();
const char* write_dir_get();
// False when the game has no folder to write to (an installed game without a usable user
// data folder): then nothing is written and every write fails with FILE_FAIL_NO_FOLDER.
bool write_dir_usable();
// Both directories given outright (tests: a root user can write everywhere).
void program_dirs_set(const char* program, const char* write);
// True for the names the game writes itself (read from the data directory first).
bool game_written(const char* name);

// The Linux path of a shipped file (program directory only); a shared buffer valid until
// the next call.
const char* program_path(const char* name);
// The Linux path a game file is read from: the data directory's copy of a game-written
// file when there is one, else program_path. A save slot is read whole from one folder:
// the data directory once a save has placed the slot there, else the program directory.
const char* read_path(const char* name);
// The Linux path a game file is written to; a shared buffer valid until the next call.
const char* program_write_path(const char* name);

// Read exactly size bytes; false when the file does not open or is shorter than size
// (the buffer then holds what was read).
bool file_read_all(const char* name, void* buf, size_t size);
// Read up to size bytes; the count read, or -1 when the file does not open.
long file_read_some(const char* name, void* buf, size_t size);
// Write the buffer as the whole file (through a temporary file renamed over the old one).
bool file_write_all(const char* name, const void* buf, size_t size);
// True for a regular file only.
bool file_exists(const char* name);
// What is at the name where it would be read: FILE_ABSENT, FILE_REGULAR or FILE_NOT_REGULAR
// (a directory, FIFO or device, never read as data).
enum { FILE_ABSENT = 0, FILE_REGULAR = 1, FILE_NOT_REGULAR = 2 };
int file_kind_of(const char* name);
// Why the last write (file_write_all, dir_lock) failed, for the player.
enum FileFailure { FILE_FAIL_NONE = 0, FILE_FAIL_FULL, FILE_FAIL_DENIED, FILE_FAIL_BUSY, FILE_FAIL_NO_FOLDER,
                   FILE_FAIL_OTHER };
int file_failure();
void file_failure_clear();
// Size in bytes of a game file (where file_read_some would read it), -1 when absent.
long file_size_of(const char* name);
// Removes the temporary files ("*.tmpPID") that a writer killed in the middle left in the
// directory of the written files, when that process is gone.
void stale_temps_remove(const char* dir);
// Clears what stands at a written name when it is not a directory (want_dir) or a regular
// file: junk there (a file named like a folder, an empty folder named like a file, a link)
// would make every later write of it fail. False when it could not be cleared.
bool path_clear(const char* name, bool want_dir);
// An exclusive lock on a directory of the written files (a slot), held until released:
// two runs saving the same slot must not interleave their files. False when another
// running process holds it.
bool dir_lock(const char* dir);
void dir_unlock();
