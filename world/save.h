// Saving and loading whole worlds: the scenario "new.dat", the five save slots and the
// phase snapshots. A world directory holds the five table images, system.bin and (slots
// and snapshots) turn.bin. Directory names are game paths.
#pragma once
#include <cstdint>

constexpr int SLOT_COUNT = 5;
extern const char scenario_dir[];          // "new.dat"
extern const char snapshot_dir_latest[];   // "ph_data\\ephase\\phase.dat"
// "log1.dat".."log5.dat" for slots 1..5, null otherwise.
const char* slot_dir(int slot);
// Snapshot directory of a command phase (Gunbi, Seiryaku, Sakusen), null otherwise.
const char* snapshot_dir_of_phase(int phase);

// Set by the map renderer: reads the castle and route-label positions (s__pos21.bin).
extern void (*world_positions_load_hook)();
// Set by the panels: redraws the information panels with the loaded phase highlighted.
extern void (*world_panels_redraw_hook)();

// Writes the world into the directory (created when missing), all or nothing: staged in
// "<dir>\\.new" and committed, under the slot's lock. False when the save did not complete
// (the slot then holds the previous save, or the new one once a reader has finished the
// copy).
bool world_save(const char* dir);
// Why the last world_save failed (a FileFailure of runtime/files.h), FILE_FAIL_NONE after a
// save that completed.
int world_save_failure();
// Writes the world after one of the player's command phases, each file replaced whole.
bool world_snapshot(const char* dir);
// Finishes a committed save that was interrupted while its files were being copied.
// world_load and the slot list call it before reading a slot.
void world_save_recover(const char* dir);
// The folder a slot is read from after world_save_recover: the slot itself, or its staged
// set "<dir>\\.new" when a committed save could not be put in place (a full disk); null
// when neither is whole. A slot is never read as a mixture of two saves.
const char* world_slot_source(const char* dir);
// Reads a world directory: with phase_fresh 0 a slot (its system.bin and turn.bin, the
// random state restored), with 1 the scenario (seeded from the clock). Out-of-range
// single values are repaired to "none" and listed on stderr. Refused (false, the live
// world left as it was, the reason in world_load_error and reported with world_report):
// an empty slot, a file missing or of the wrong size, a slot whose files differ from its
// integrity record (sum.bin) or whose player house does not exist, an impossible state in
// a slot with the record, a world breaking its invariants after the repair. Nothing is ever written into the directory read.
bool world_load(const char* dir);
// Whether the directory's files pass the load's rules, as a slot or as the scenario; reads
// only (an interrupted save is not finished), the live world is left as it was, the reason
// in world_load_error. The scenario checker uses it.
bool world_dir_check(const char* dir, bool slot);
// Whether world_load would take the directory as a slot; the live world is left as it was.
bool world_loadable(const char* dir);
// "DIR\\FILE: reason" of the last refused load.
const char* world_load_error();
// True once a game's world has been set up in this run (a load or a new game).
bool world_ready();
// A new game: the scenario loaded, the unused house records cleared and the fixed start
// values set (winter 1550, so the first update gives spring 1551). False when the
// scenario is refused as world_load refuses it.
bool world_new_game(bool easy);
// Byte 0 of the scenario's system.bin into scenario_mode.
void scenario_mode_read();
// Sets the completion mark in the scenario's system.bin after a victory.
bool scenario_mark_complete();
