// A world directory on disk: the five table images, and the scenario's or an empty slot's
// system.bin.
#pragma once
#include <string>

// Writes the five table files of the current world into dir (created when missing).
bool world_dir_write_tables(const std::string& dir, std::string* error);
// Writes the scenario's 22-byte system.bin: the input mode, the completion mark 0 and an
// empty province list.
bool world_dir_write_scenario_system(const std::string& dir, int scenario_mode, std::string* error);
// Writes the system.bin of an empty save slot.
bool world_dir_write_empty_slot(const std::string& dir, std::string* error);
// Reads the five table files of dir into the world tables (all must be complete).
bool world_dir_read_tables(const std::string& dir, std::string* error);
